#pragma once
#include <QString>
#include <chrono>
#include <optional>

// The append-only error log, logs/app.log under the application-support folder.
namespace ErrorLog {

QString logPath();
// Local time, ISO-8601 without zone; microseconds only when they are not zero.
QString timestamp(std::chrono::system_clock::time_point time);
QString entry(const QString& time, const QString& context, const QString& error,
              const std::optional<QString>& stack);

// Makes sure the logs folder exists. Never fails.
void _initLogging();
// Appends one entry and flushes it to disk. Never fails and never creates the folder.
void _logError(const QString& error, const std::optional<QString>& stack, const QString& context);

} // namespace ErrorLog
