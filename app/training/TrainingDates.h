#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

// Dates of the training records: local time, written with microseconds and no zone
// ("2024-03-05T14:07:09.123000"); read with 0 to 9 fraction digits, with or without "Z" or
// an offset (then turned into local time).
namespace TrainingDates {
QString format(const QDateTime& date);
std::optional<QDateTime> parse(const QString& text);
} // namespace TrainingDates

// Percentages of a score, halves rounded away from zero; 0 when the total is below 1.
// Whole: 1 of 8 is "13". One decimal: 1 of 16 is "6.3", 2 of 3 is "66.7".
QString percentWhole(int score, int total);
QString percentOneDecimal(int score, int total);
