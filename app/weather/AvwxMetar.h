#pragma once
#include <QJsonObject>
#include <QString>
#include <optional>
#include <stdexcept>

// An AVWX answer whose members are of the wrong kind (an object where a text belongs, ...).
class AvwxDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An AVWX answer with a text longer than a report holds.
class AvwxTooLong : public AvwxDecodeError {
public:
    using AvwxDecodeError::AvwxDecodeError;
};

// A decoded METAR. Every optional field is none when the answer lacks it or cannot be read.
struct AvwxMetar {
    QString raw;
    QString flightRules;           // VFR, MVFR, IFR, LIFR, or as the service sends it
    std::optional<int> windDirection;  // degrees
    std::optional<int> windSpeed;      // knots
    std::optional<double> temperature; // °C
    std::optional<double> altimeterHpa;

    // Throws AvwxDecodeError for a member of the wrong kind, AvwxTooLong for a text longer than
    // Avwx::kMaxReportLength (the report) or Avwx::kMaxFieldLength (the flight rules).
    static AvwxMetar fromJson(const QJsonObject& json);
};

// A decoded TAF.
struct AvwxTaf {
    QString raw;

    // Throws AvwxDecodeError for a member of the wrong kind, AvwxTooLong for a report longer
    // than Avwx::kMaxReportLength.
    static AvwxTaf fromJson(const QJsonObject& json);
};

namespace Avwx {

// The longest raw METAR or TAF read, in characters: about ten times the longest real TAF (a
// long TAF with its amendments runs to about 2,000). A screen wraps a text without a break in
// the square of its length, so a megabyte would hold the board still for a minute.
constexpr qsizetype kMaxReportLength = 20000;
// The longest other text read (the flight rules).
constexpr qsizetype kMaxFieldLength = 200;

// A value as the service gives it: a number, or a text holding one; none when missing, null,
// unreadable or out of range. A value of another kind throws AvwxDecodeError.
std::optional<int> integerValue(const QJsonValue& value);
std::optional<double> realValue(const QJsonValue& value);

// Hectopascals from an altimeter value in `unit` ("hPa" or "inHg"); none for another unit.
std::optional<double> toHectopascals(double value, const QString& unit);

} // namespace Avwx
