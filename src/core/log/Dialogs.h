#pragma once

#include <QString>

class QWidget;

// One question for MsgDialog. Result codes: 1 action, 2 cancel, 3 alternate, 0 otherwise.
struct MsgDialogRequest
{
    QString message;
    QString explanation;
    int icon = 0; // 0 note, 1 caution
    QString actionCaption; // never empty: MsgDialog puts "OK" for an empty one
    QString cancelCaption;
    QString alternateCaption;
    int defaultButton = 1;
    QWidget *parent = nullptr;
};

// Modal dialogs the core asks for: the application's real ones, or a test's fakes.
class DialogPresenter
{
public:
    virtual ~DialogPresenter() = default;
    // Shows the question modally and returns the result code.
    virtual int ShowMsgDialog(const MsgDialogRequest &request) = 0;
    // A plain modal message box with one text and one button.
    virtual void ShowMessageBox(const QString &text) = 0;
};

// These three ask through the running application's presenter (log/AppServices.h) and
// raise VandrelError(NilObject) while there is none.
int MsgDialog(const QString &message, const QString &explanation, int icon, QWidget *parent,
              const QString &actionCaption, const QString &cancelCaption,
              const QString &alternateCaption, int defaultButton);
int MsgDialogNoParent(const QString &message, const QString &explanation, int icon,
                      const QString &actionCaption, const QString &cancelCaption,
                      const QString &alternateCaption, int defaultButton);
// The same questions through a presenter of the caller's.
int MsgDialog(DialogPresenter &presenter, const QString &message, const QString &explanation,
              int icon, QWidget *parent, const QString &actionCaption, const QString &cancelCaption,
              const QString &alternateCaption, int defaultButton);
int MsgDialogNoParent(DialogPresenter &presenter, const QString &message, const QString &explanation,
                      int icon, const QString &actionCaption, const QString &cancelCaption,
                      const QString &alternateCaption, int defaultButton);
// The plain message box.
void ShowMessageBox(const QString &text);
