/*
 * Runs coroutines nobody awaits and sends what they throw to stderr and the error log.
 */
#include "Zone.h"

#include "ErrorLog.h"
#include "services/AppException.h"

#include <cstdio>

namespace Zone {

void report(std::exception_ptr error)
{
    const QString text = errorText(error);
    std::fprintf(stderr, "Uncaught error: %s\n", qPrintable(text));
    ErrorLog::_logError(text, std::nullopt, u"Zone"_qs);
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
    // QCoro tasks start at once and outlive their dropped handle, so discarding the result cancels
    // nothing.
    guarded(std::move(task));
}

} // namespace Zone
