/*
 * Turns dates into their stored text and back, and scores into percentage text; both percentage
 * functions share one integer rounding helper, so no floating-point error can shift a half.
 */
#include "TrainingDates.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace TrainingDates {

QString format(const QDateTime& date)
{
    return date.toLocalTime().toString(u"yyyy-MM-ddTHH:mm:ss.zzz"_s) + u"000"_s;
}

std::optional<QDateTime> parse(const QString& text)
{
    static const QRegularExpression pattern(
        uR"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d{1,9}))?)?(Z|z|[+-]\d{2}(?::?\d{2})?)?$)"_s);
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Pads or cuts to milliseconds: "5" becomes "500", "123456" becomes "123" and a missing
    // fraction becomes "000".
    const QString fraction = (m.captured(7) + u"000"_s).left(3);
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), fraction.toInt());
    // The pattern checks only the digit counts, so a date such as 2024-02-30 is turned down here.
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return QDateTime(day, time);
    int offset = 0;
    if (zone.compare(u"Z"_s, Qt::CaseInsensitive) != 0) {
        const QString digits = zone.mid(1).remove(u':');
        // "+05:30" leaves "0530", so (5 * 60 + 30) * 60 = 19800 seconds; "+05" has no minute
        // digits, which count as 0.
        offset = (digits.left(2).toInt() * 60 + digits.mid(2).toInt()) * 60;
        if (zone.startsWith(u'-'))
            offset = -offset;
    }
    return QDateTime(day, time, QTimeZone(offset)).toLocalTime();
}

} // namespace TrainingDates

namespace {
// round(score / total * 10^digits * 100), halves away from zero, in whole units.
qint64 scaled(int score, int total, int factor)
{
    const qint64 numerator = qint64(score) * 100 * factor;
    // Adding half the divisor rounds the half up: 1 of 16 with factor 10 is (2000 + 16) / 32 = 63
    // tenths.
    const qint64 magnitude = (std::abs(numerator) * 2 + total) / (2 * qint64(total));
    return numerator < 0 ? -magnitude : magnitude;
}
} // namespace

QString percentWhole(int score, int total)
{
    if (total < 1)
        return u"0"_s;
    return QString::number(scaled(score, total, 1));
}

QString percentOneDecimal(int score, int total)
{
    if (total < 1)
        return u"0.0"_s;
    const qint64 tenths = scaled(score, total, 10);
    const qint64 whole = std::abs(tenths) / 10;
    // The sign is written apart because a whole part of 0 would lose it: -1 of 200 is -5 tenths,
    // "-0.5".
    return (tenths < 0 ? u"-"_s : QString()) + QString::number(whole) + u'.' + QString::number(std::abs(tenths) % 10);
}
