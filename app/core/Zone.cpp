/*
 * Sends an error that nobody else handles to both the log and the error log, and runs unawaited
 * tasks so that whatever they throw ends there.
 */
#include "Zone.h"

#include "AppException.h"
#include "ErrorLog.h"
#include "Logging.h"

using namespace Qt::StringLiterals;

namespace Zone {

void report(std::exception_ptr error)
{
    const QString text = errorText(error);
    qCCritical(lcApp, "Uncaught error: %s", qPrintable(text));
    ErrorLog::_logError(text, std::nullopt, u"Zone"_s);
}

namespace {
QCoro::Task<> guarded(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        report(std::current_exception());
    }
}
} // namespace

void spawn(QCoro::Task<> task)
{
    // Dropping the returned task does not stop it: a QCoro coroutine runs on to its end.
    guarded(std::move(task));
}

} // namespace Zone
