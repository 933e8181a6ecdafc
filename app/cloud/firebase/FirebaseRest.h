#pragma once
#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

// Small pieces shared by the clients of the Firebase REST services.
namespace FirebaseRest {

// `base` (scheme, host, port and perhaps a path) followed by `path` (already percent-encoded
// where needed) and `query`.
QUrl address(const QUrl& base, const QString& path, const QUrlQuery& query = {});

// The payload of a JWT (header.payload.signature, base64url); nullopt when it is not one.
// The signature is not checked: the token comes from the service itself over TLS.
std::optional<QJsonObject> jwtPayload(const QString& token);

} // namespace FirebaseRest
