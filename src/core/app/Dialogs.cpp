/*
 * Routes message dialogs to a DialogPresenter. The overloads without a presenter take the running
 * services' presenter and throw VandrelError NilObject when none is installed, then pass to the
 * presenter overload, which fills a MsgDialogRequest, warns on a default button other than 1 or 2
 * yet still asks, and narrows the answer.
 */
#include "app/Dialogs.h"

#include "app/AppServices.h"
#include "log/VandrelError.h"
#include "log/Warnings.h"

namespace {
DialogPresenter &Presenter()
{
    const AppServices *services = TheAppServices();
    if (!services || !services->dialogs)
        throw VandrelError(VandrelError::NilObject, QStringLiteral("No dialog presenter is installed"));
    return *services->dialogs;
}
} // namespace

int MsgDialog(const QString &message, const QString &explanation, int icon, QWidget *parent,
              const QString &actionCaption, const QString &cancelCaption,
              const QString &alternateCaption, int defaultButton)
{
    return MsgDialog(Presenter(), message, explanation, icon, parent, actionCaption, cancelCaption,
                     alternateCaption, defaultButton);
}

int MsgDialogNoParent(const QString &message, const QString &explanation, int icon,
                      const QString &actionCaption, const QString &cancelCaption,
                      const QString &alternateCaption, int defaultButton, EscapeAnswer escape)
{
    return MsgDialog(Presenter(), message, explanation, icon, nullptr, actionCaption, cancelCaption,
                     alternateCaption, defaultButton, escape);
}

int MsgDialog(DialogPresenter &presenter, const QString &message, const QString &explanation,
              int icon, QWidget *parent, const QString &actionCaption, const QString &cancelCaption,
              const QString &alternateCaption, int defaultButton, EscapeAnswer escape)
{
    MsgDialogRequest request;
    request.message = message;
    request.explanation = explanation;
    request.icon = icon;
    request.parent = parent;
    // An empty action caption becomes "OK", so the request always names an action button.
    request.actionCaption = actionCaption.isEmpty() ? QStringLiteral("OK") : actionCaption;
    request.cancelCaption = cancelCaption;
    request.alternateCaption = alternateCaption;
    request.defaultButton = defaultButton;
    request.escape = escape;
    // Any other value leaves Return and Escape without a button; still ask.
    if (defaultButton != 1 && defaultButton != 2)
        ShowWarning(QStringLiteral("MsgDialog: Unhandled default button"));
    const int result = presenter.ShowMsgDialog(request);
    // Answers 1 to 3 pass through; any other, such as -1 or 4, becomes 0.
    return (result >= 1 && result <= 3) ? result : 0;
}

int MsgDialogNoParent(DialogPresenter &presenter, const QString &message, const QString &explanation,
                      int icon, const QString &actionCaption, const QString &cancelCaption,
                      const QString &alternateCaption, int defaultButton, EscapeAnswer escape)
{
    // Without a parent it is the same request with a null parent.
    return MsgDialog(presenter, message, explanation, icon, nullptr, actionCaption, cancelCaption,
                     alternateCaption, defaultButton, escape);
}

void ShowMessageBox(const QString &text)
{
    // Throws like the dialogs above when no presenter is installed.
    Presenter().ShowMessageBox(text);
}
