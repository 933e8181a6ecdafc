/*
 * Joins service addresses from a base and a path, and reads the payload of a token. The two
 * functions are independent and keep no state.
 */
#include "FirebaseRest.h"

#include <QJsonDocument>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace FirebaseRest {

QUrl address(const QUrl& base, const QString& path, const QUrlQuery& query)
{
    QString root = base.toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment);
    // A base ending in a slash before a path starting with one would otherwise give a double
    // slash.
    while (root.endsWith(u'/'))
        root.chop(1);
    QUrl url(root + path, QUrl::StrictMode);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

std::optional<QJsonObject> jwtPayload(const QString& token)
{
    const QStringList parts = token.split(u'.');
    if (parts.size() != 3)
        return std::nullopt;
    // Without the abort flag Qt skips characters outside the alphabet and would decode a damaged
    // payload anyway.
    const auto decoded = QByteArray::fromBase64Encoding(parts.at(1).toLatin1(),
                                                        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*decoded);
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace FirebaseRest
