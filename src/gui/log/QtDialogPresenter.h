#pragma once

#include "app/Dialogs.h"

// Shows the core's questions as QMessageBox dialogs: the application's own, which it hands
// to every window and to the module functions (app/AppServices.h).
class QtDialogPresenter final : public DialogPresenter
{
public:
    int ShowMsgDialog(const MsgDialogRequest &request) override;
    void ShowMessageBox(const QString &text) override;
};
