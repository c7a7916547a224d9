#include "log/QtDialogPresenter.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Tells a close through the window's close control from a pressed button: QMessageBox
// reports the former as its Escape button, which would turn a dismissed question into an
// answer (with default button 1 that is the cancel button, which callers use for
// "Defaults" and "Delete All").
class QuestionBox final : public QMessageBox
{
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;
    bool closedByWindow = false;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        closedByWindow = true;
        QMessageBox::closeEvent(event);
    }
};
} // namespace

int QtDialogPresenter::ShowMsgDialog(const MsgDialogRequest &request)
{
    QuestionBox box(request.parent);
    box.setText(request.message);
    box.setInformativeText(request.explanation);
    box.setIcon(request.icon == 1 ? QMessageBox::Warning
                 : request.icon == 0 ? QMessageBox::Information
                                     : QMessageBox::NoIcon);

    // With no default button asked for, neutral roles keep QMessageBox from
    // picking a Return or Escape button of its own.
    const bool roles = request.defaultButton == 1 || request.defaultButton == 2;
    QPushButton *action = box.addButton(
        request.actionCaption.isEmpty() ? QStringLiteral("OK") : request.actionCaption,
        roles ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
    QPushButton *cancel = nullptr;
    if (!request.cancelCaption.isEmpty())
        cancel = box.addButton(request.cancelCaption, roles ? QMessageBox::RejectRole : QMessageBox::ActionRole);
    QPushButton *alternate = nullptr;
    if (!request.alternateCaption.isEmpty())
        alternate = box.addButton(request.alternateCaption, QMessageBox::ActionRole);

    if (request.defaultButton == 1) {
        box.setDefaultButton(action);
        if (cancel)
            box.setEscapeButton(cancel);
    } else if (request.defaultButton == 2) {
        if (cancel)
            box.setDefaultButton(cancel);
        box.setEscapeButton(action);
    } else {
        // A focused button would otherwise answer Return.
        for (QAbstractButton *button : box.buttons()) {
            if (auto *push = qobject_cast<QPushButton *>(button)) {
                push->setAutoDefault(false);
                push->setDefault(false);
            }
        }
    }

    // Backing out of a question that would throw something away keeps it.
    if (request.escape == EscapeAnswer::Action)
        box.setEscapeButton(action);

    box.exec();
    const QAbstractButton *clicked = box.clickedButton();
    if (box.closedByWindow)
        return request.escape == EscapeAnswer::Action ? 1 : 0;
    if (!clicked)
        return 0;
    if (clicked == action)
        return 1;
    if (cancel && clicked == cancel)
        return 2;
    if (alternate && clicked == alternate)
        return 3;
    return 0;
}

void QtDialogPresenter::ShowMessageBox(const QString &text)
{
    QMessageBox box;
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

#include "QtDialogPresenter.moc"
