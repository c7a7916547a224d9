#pragma once

#include <QString>

class QWidget;

// What Escape and the window's close control answer. ByDefaultButton: Escape answers as the
// Escape button that the default button gives (the cancel button with 1, the action with 2)
// and the close control answers 0. Action: both answer as the action button, for a question
// whose cancel-place button throws away what the user has: backing out never destroys.
enum class EscapeAnswer { ByDefaultButton, Action };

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
    EscapeAnswer escape = EscapeAnswer::ByDefaultButton;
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

// These three ask through the running application's presenter (app/AppServices.h) and
// raise VandrelError(NilObject) while there is none.
int MsgDialog(const QString &message, const QString &explanation, int icon, QWidget *parent,
              const QString &actionCaption, const QString &cancelCaption,
              const QString &alternateCaption, int defaultButton);
int MsgDialogNoParent(const QString &message, const QString &explanation, int icon,
                      const QString &actionCaption, const QString &cancelCaption,
                      const QString &alternateCaption, int defaultButton,
                      EscapeAnswer escape = EscapeAnswer::ByDefaultButton);
// The same questions through a presenter of the caller's.
int MsgDialog(DialogPresenter &presenter, const QString &message, const QString &explanation,
              int icon, QWidget *parent, const QString &actionCaption, const QString &cancelCaption,
              const QString &alternateCaption, int defaultButton,
              EscapeAnswer escape = EscapeAnswer::ByDefaultButton);
int MsgDialogNoParent(DialogPresenter &presenter, const QString &message, const QString &explanation,
                      int icon, const QString &actionCaption, const QString &cancelCaption,
                      const QString &alternateCaption, int defaultButton,
                      EscapeAnswer escape = EscapeAnswer::ByDefaultButton);
// The plain message box.
void ShowMessageBox(const QString &text);
