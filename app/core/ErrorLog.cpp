/*
 * Turns caught errors into text and appends them to a log on disk. _initLogging makes the folder;
 * _logError then joins the results of timestamp and entry into one block and drops it when the
 * folder is absent. Both swallow what is thrown inside them, so a catch block can log without
 * raising a second error.
 */
#include "ErrorLog.h"

#include "AppException.h"
#include "platform/AppDirectories.h"

#include <QDir>
#include <QFile>
#include <ctime>
#include <unistd.h>

using namespace Qt::StringLiterals;

QString errorText(const std::exception_ptr& error)
{
    try {
        // Rethrowing lets the catch clauses sort the error by type; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const AppException& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"Unknown error"_s;
    }
}

namespace ErrorLog {

QString logPath()
{
    return AppDirectories::applicationSupport() + u"/logs/app.log"_s;
}

QString timestamp(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    long fraction = static_cast<long>(micros % 1000000);
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder: -1 µs
    // gives 0 s and -1, corrected here to -1 s and 999999.
    if (fraction < 0) {
        fraction += 1000000;
        --seconds;
    }
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    // Padding keeps the place value: 5000 µs gives ".005" and 5012 µs gives ".005012".
    QString out = QString::fromLatin1(text) + u'.' + QString::number(fraction / 1000).rightJustified(3, u'0');
    if (fraction % 1000)
        out += QString::number(fraction % 1000).rightJustified(3, u'0');
    return out;
}

QString entry(const QString& time, const QString& context, const QString& error,
              const std::optional<QString>& stack)
{
    QString out = u"=== ERROR "_s + time + u' ' + context + u" ===\n"_s + error + u'\n';
    if (stack)
        out += *stack + u'\n';
    return out + u'\n';
}

void _initLogging()
{
    try {
        const QString support = AppDirectories::applicationSupport();
        if (!support.isEmpty())
            QDir().mkpath(support + u"/logs"_s);
    } catch (...) {
    }
}

void _logError(const QString& error, const std::optional<QString>& stack, const QString& context)
{
    try {
        const QString support = AppDirectories::applicationSupport();
        // With an empty support path, logPath() would point to /logs at the root.
        if (support.isEmpty() || !QDir(support + u"/logs"_s).exists())
            return;
        // An append-only log: each entry is one write, flushed before returning.
        QFile file(logPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        file.write(entry(timestamp(std::chrono::system_clock::now()), context, error, stack).toUtf8());
        // Qt's buffer must reach the system first, or fsync would have nothing of this entry to
        // force to disk.
        file.flush();
        ::fsync(file.handle());
    } catch (...) {
    }
}

} // namespace ErrorLog
