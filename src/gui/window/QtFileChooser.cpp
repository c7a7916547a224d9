#include "window/QtFileChooser.h"

#include <QApplication>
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
    // The bare name in the folder: a path here would be shown, and saved, as typed
    // relative to wherever the dialog fell back to when the folder is missing.
    dialog.setDirectory(initialFolder);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
