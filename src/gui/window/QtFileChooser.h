#pragma once

#include "view/WindowInterfaces.h"

class QWidget;

// The save-file dialog of the platform, shown modally over a window: the given one, or the
// active window when none is given.
class QtFileChooser final : public FileChooser
{
public:
    explicit QtFileChooser(QWidget *parent = nullptr) : mParent(parent) {}

    QString ChooseSaveFile(const QString &initialFolder, const QString &prompt,
                           const QString &suggestedName, const QString &title) override;

private:
    QWidget *mParent;
};
