/*
 * Turns the JSON objects of the AVWX service into AvwxMetar and AvwxTaf. The helpers in the
 * unnamed namespace pick out members and check their kind: a missing or null member becomes
 * nothing, one of the wrong kind throws. Numbers then go through integerValue or realValue, which
 * take both JSON numbers and numbers written as text. Only the altimeter is read under a handler
 * of its own; a wrong kind in another member that is read stops the whole METAR.
 */
#include "AvwxMetar.h"

#include "core/Logging.h"

#include <QJsonValue>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kHpaPerInHg = 33.8639;

// Never returns, so callers can go on after their check as if the kind were right. `expected` has
// to be Latin-1 text, as it is put into the exception's message.
[[noreturn]] void wrongKind(const QString& key, const char* expected)
{
    throw AvwxDecodeError(u"\"%1\" is not %2"_s.arg(key, QLatin1String(expected)).toStdString());
}

// A text member of at most `limit` characters; the empty text when missing or null.
QString text(const QJsonObject& json, const QString& key, qsizetype limit)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isString())
        wrongKind(key, "a text");
    QString text = value.toString();
    // A text of exactly `limit` passes. The size counts UTF-16 units, so a character outside the
    // basic plane counts as two.
    if (text.size() > limit)
        throw AvwxTooLong(u"\"%1\" is %2 characters long, over the %3 it may hold"_s.arg(key).arg(text.size()).arg(limit).toStdString());
    return text;
}

// An object member; none when missing or null.
std::optional<QJsonObject> object(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isObject())
        wrongKind(key, "an object");
    return value.toObject();
}

// The "value" inside the object `key`.
QJsonValue valueOf(const QJsonObject& json, const QString& key)
{
    const std::optional<QJsonObject> inner = object(json, key);
    // Undefined covers both a missing object and an object without "value"; integerValue and
    // realValue turn it into none.
    return inner ? inner->value(u"value"_s) : QJsonValue(QJsonValue::Undefined);
}

// The altimeter's unit: its own "unit" when it has one, else the answer's "units".
std::optional<QString> altimeterUnit(const QJsonObject& json, const QJsonObject& altimeter)
{
    const QJsonValue own = altimeter.value(u"unit"_s);
    // An own unit that is a text settles the matter, even one that toHectopascals does not know;
    // "units" is asked only when the altimeter's unit is missing or null.
    if (!own.isUndefined() && !own.isNull()) {
        if (!own.isString())
            wrongKind(u"altimeter.unit"_s, "a text");
        return own.toString();
    }
    if (const std::optional<QJsonObject> units = object(json, u"units"_s)) {
        const QJsonValue unit = units->value(u"altimeter"_s);
        if (unit.isString())
            return unit.toString();
        if (!unit.isUndefined() && !unit.isNull())
            wrongKind(u"units.altimeter"_s, "a text");
    }
    return std::nullopt;
}

} // namespace

namespace Avwx {

std::optional<double> realValue(const QJsonValue& value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (value.isDouble())
        return value.toDouble();
    if (!value.isString())
        throw AvwxDecodeError("a value is neither a number nor a text");
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    // Qt reads "inf" and "nan" too; they are no decimal numbers.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<int> integerValue(const QJsonValue& value)
{
    if (value.isString()) {
        bool ok = false;
        // The text must be a whole number by itself: " 250 " gives 250, while "VRB" and "12.5"
        // give none.
        const int number = value.toString().trimmed().toInt(&ok, 10);
        return ok ? std::optional<int>(number) : std::nullopt;
    }
    const std::optional<double> number = realValue(value);
    if (!number)
        return std::nullopt;
    // A JSON number loses its fraction towards zero: 12.9 becomes 12 and -12.9 becomes -12. The
    // range is checked while the number is still a double, since converting one that does not fit
    // an int is undefined behaviour.
    const double whole = std::trunc(*number);
    if (whole < double(std::numeric_limits<int>::min()) || whole > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(whole);
}

std::optional<double> toHectopascals(double value, const QString& unit)
{
    // The unit is matched to the letter, so "hpa" gives none. 29.92 inHg gives 29.92 * 33.8639,
    // about 1013.21 hPa.
    if (unit == u"hPa"_s)
        return value;
    if (unit == u"inHg"_s)
        return value * kHpaPerInHg;
    return std::nullopt;
}

} // namespace Avwx

AvwxMetar AvwxMetar::fromJson(const QJsonObject& json)
{
    AvwxMetar metar;
    metar.raw = text(json, u"raw"_s, Avwx::kMaxReportLength);
    metar.flightRules = text(json, u"flight_rules"_s, Avwx::kMaxFieldLength);
    metar.windDirection = Avwx::integerValue(valueOf(json, u"wind_direction"_s));
    metar.windSpeed = Avwx::integerValue(valueOf(json, u"wind_speed"_s));
    metar.temperature = Avwx::realValue(valueOf(json, u"temperature"_s));
    // An altimeter that cannot be read leaves the report without its QNH, not without the rest.
    try {
        if (const std::optional<QJsonObject> altimeter = object(json, u"altimeter"_s)) {
            const std::optional<double> value = Avwx::realValue(altimeter->value(u"value"_s));
            const std::optional<QString> unit = altimeterUnit(json, *altimeter);
            // Without a unit the pressure stays none rather than being taken for hectopascals.
            if (value && unit)
                metar.altimeterHpa = Avwx::toHectopascals(*value, *unit);
        }
    } catch (const AvwxDecodeError& e) {
        qCInfo(lcWeather).noquote() << "AVWX METAR without its altimeter:" << e.what();
    }
    return metar;
}

AvwxTaf AvwxTaf::fromJson(const QJsonObject& json)
{
    return {text(json, u"raw"_s, Avwx::kMaxReportLength)};
}
