#pragma once
#include "cloud/CloudDocuments.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// The signed-in user as read from users/<uid>.
struct AppUser {
    QString uid;
    QString name;
    QString email;
    std::optional<QString> avatarUrl;

    // The snapshot must exist; a field of another type than text (or null for avatarUrl)
    // throws AppException.
    static AppUser fromFirestore(const DocumentSnapshot& snapshot);

    // For QML: {"uid", "name", "email", "avatarUrl" (string or null)}.
    QVariantMap toVariantMap() const;
    static AppUser fromVariantMap(const QVariantMap& map);

    bool operator==(const AppUser&) const = default;
};
