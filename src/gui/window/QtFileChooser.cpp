#include "window/QtFileChooser.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

QString QtFileChooser::ChooseSaveFile(const QString &initialFolder, const QString &prompt,
                                      const QString &suggestedName, const QString &title)
{
    // Without a window of its own, over the window the user is working in.
    QFileDialog dialog(mParent ? mParent : QApplication::activeWindow(), title, initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The prompt stands by the name field; a native dialog may not show it.
    dialog.setLabelText(QFileDialog::FileName, prompt);
    dialog.selectFile(QDir(initialFolder).filePath(suggestedName));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
