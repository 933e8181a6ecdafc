#pragma once
// Who a request to the loopback Firebase fakes comes from, as their token check sees it.
#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

struct FakeCaller {
    QString uid;
    QString email;
    bool admin = false;  // the token carries the administrator claim
};

// Reads an Authorization header ("Bearer <id token>" or "Firebase <id token>"); nullopt when the
// token is missing, unknown or expired.
using FakeTokenVerifier = std::function<std::optional<FakeCaller>(const QByteArray& authorization)>;
