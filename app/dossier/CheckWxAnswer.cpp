/*
 * Takes the first report's raw text out of a JSON answer, treating a body that is no JSON object,
 * or a text over the limit, as an error.
 */
#include "CheckWxAnswer.h"

#include "core/AppException.h"
#include "weather/AvwxMetar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace CheckWxAnswer {

QString reportText(const QByteArray& body)
{
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    // A body such as [] parses without error, yet is refused here as "not an object".
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        throw AppException(u"FormatException: "_s
                           + (parse.error != QJsonParseError::NoError ? parse.errorString() : u"not an object"_s));
    // Missing or mistyped parts turn into empty values, so {"data": []} gives an empty text rather
    // than an exception.
    const QJsonArray data = document.object().value(u"data"_s).toArray();
    const QString raw = data.isEmpty() ? QString() : data.first().toObject().value(u"raw_text"_s).toString();
    // Laid out on a page, a megabyte without a break would hold the dossier still.
    if (raw.size() > Avwx::kMaxReportLength)
        throw AppException(u"The report is %1 characters long, over the %2 it may hold."_s.arg(raw.size()).arg(Avwx::kMaxReportLength));
    return raw;
}

} // namespace CheckWxAnswer
