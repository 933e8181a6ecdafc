#include "CheckWxAnswer.h"

#include "core/AppException.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace CheckWxAnswer {

QString reportText(const QByteArray& body)
{
    QJsonParseError parse{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse);
    if (parse.error != QJsonParseError::NoError || !document.isObject())
        throw AppException(u"FormatException: "_s
                           + (parse.error != QJsonParseError::NoError ? parse.errorString() : u"not an object"_s));
    const QJsonArray data = document.object().value(u"data"_s).toArray();
    return data.isEmpty() ? QString() : data.first().toObject().value(u"raw_text"_s).toString();
}

} // namespace CheckWxAnswer
