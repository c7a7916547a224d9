#pragma once

#include "log/Dialogs.h"

// Shows the core's questions as QMessageBox dialogs. Install one at start-up:
//     static QtDialogPresenter presenter; SetDialogPresenter(&presenter);
class QtDialogPresenter final : public DialogPresenter
{
public:
    int ShowMsgDialog(const MsgDialogRequest &request) override;
    void ShowMessageBox(const QString &text) override;
};
