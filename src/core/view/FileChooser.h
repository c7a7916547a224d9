#pragma once

#include <QString>

// The modal save-file dialog, seen from the logic that asks for a file name.
class FileChooser
{
public:
    virtual ~FileChooser() = default;
    // Shows the dialog (no file-type filter) and returns the chosen path, or an
    // empty string when the user cancels.
    virtual QString ChooseSaveFile(const QString &initialFolder, const QString &prompt,
                                   const QString &suggestedName, const QString &title) = 0;
};
