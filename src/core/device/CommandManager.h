#pragma once

#include "device/CommandMessage.h"
#include "device/Enumerations.h"
#include "device/TextLink.h"

#include <memory>

// Sends command lines over a window's link. Send is the only writer to the
// device; it never checks whether the link is open.
class CommandManager
{
public:
    explicit CommandManager(TextLink &link);
    virtual ~CommandManager();

    // Writes the message's line (UTF-8, no terminator). A null message raises
    // VandrelError(NilObject); errors of the link's write pass through.
    virtual void Send(const std::shared_ptr<CommandMessage> &msg);
    virtual void ShowPage(VD_Pages page);
    // Keeps an empty value as a parameter.
    virtual void SetKVP(VD_KVPs kvp, const QString &value);
    // Empty parameters are skipped, not kept as places.
    virtual void SendCommand(VD_Commands cmd, const QString &p1 = QString(),
                             const QString &p2 = QString(), const QString &p3 = QString());

private:
    TextLink &mLink;
};
