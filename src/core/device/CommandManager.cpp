/*
 * Builds CommandMessage lines for page, key-value and general commands and writes each through the
 * one TextLink given at construction; every public sender ends in Send.
 */
#include "device/CommandManager.h"

#include "log/VandrelError.h"

CommandManager::CommandManager(TextLink &link) : mLink(link) {}

CommandManager::~CommandManager() = default;

void CommandManager::Send(const std::shared_ptr<CommandMessage> &msg)
{
    if (!msg)
        throw VandrelError(VandrelError::NilObject, QStringLiteral("CommandManager.Send: no message"));
    mLink.WriteText(msg->CommandLine());
}

void CommandManager::ShowPage(VD_Pages page)
{
    auto msg = std::make_shared<CommandMessage>(QString::number(qint64(VD_Commands::CmdShowPage)));
    msg->AddParam(QString::number(qint64(page)));
    // ShowPage(PageStatus) gives command "2" with parameter "6", written as "<VDM6|2|1|6>".
    Send(msg);
}

void CommandManager::SetKVP(VD_KVPs kvp, const QString &value)
{
    auto msg = std::make_shared<CommandMessage>(QString::number(qint64(VD_Commands::CmdSetKVP)));
    msg->AddParam(QString::number(qint64(kvp)));
    msg->AddParam(value);
    Send(msg);
}

void CommandManager::SendCommand(VD_Commands cmd, const QString &p1, const QString &p2, const QString &p3)
{
    auto msg = std::make_shared<CommandMessage>(QString::number(qint64(cmd)));
    // Only non-empty texts become parameters, so SendCommand(cmd, "", "x") sends "x" as the first
    // and only one, with count 1.
    for (const QString *p : {&p1, &p2, &p3}) {
        if (!p->isEmpty())
            msg->AddParam(*p);
    }
    Send(msg);
}
