/*
 * Warnings go only to the trace, as plain rows under mask 0x40.
 */
#include "log/Warnings.h"

#include "log/Trace.h"

void ShowWarning(const QString &text)
{
    LogMsg(QStringLiteral("** Warning ** ") + text, 0x40);
}
