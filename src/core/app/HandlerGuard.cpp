/*
 * Sends exceptions that escaped a guarded handler to the application object when it implements
 * UnhandledExceptionReport, and otherwise logs each one as a critical message.
 */
#include "app/HandlerGuard.h"

#include "log/VandrelError.h"

#include <QCoreApplication>
#include <QDebug>

void ReportUnhandledExceptions(const std::vector<std::exception_ptr> &errors)
{
    // The cast gives null both without an application object and when it does not implement the
    // report, so either case falls to logging.
    if (auto *report = dynamic_cast<UnhandledExceptionReport *>(QCoreApplication::instance())) {
        report->ReportExceptions(errors);
        return;
    }
    for (const std::exception_ptr &error : errors)
        ReportUnhandledException(error);
}

void ReportUnhandledException(std::exception_ptr error)
{
    if (auto *report = dynamic_cast<UnhandledExceptionReport *>(QCoreApplication::instance())) {
        report->ReportException(error);
        return;
    }
    // Rethrown only to recover its type: VandrelError is tried first so its number and message are
    // logged.
    try {
        std::rethrow_exception(error);
    } catch (const VandrelError &e) {
        qCritical().noquote() << "Unhandled exception" << e.number() << e.message();
    } catch (const std::exception &e) {
        qCritical().noquote() << "Unhandled exception" << e.what();
    } catch (...) {
        qCritical() << "Unhandled exception";
    }
}
