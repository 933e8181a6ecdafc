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

    // The longest values a user document holds, in UTF-16 code units: far beyond what a
    // person uses, far below what would freeze a text layout.
    static constexpr qsizetype kMaxName = 1024;
    static constexpr qsizetype kMaxEmail = 1024;
    static constexpr qsizetype kMaxAvatarUrl = 8192;

    // The snapshot must exist; a field of another type than text (or null for avatarUrl), or
    // longer than its bound above, throws AppException with a sentence.
    static AppUser fromFirestore(const DocumentSnapshot& snapshot);

    // For QML: {"uid", "name", "email", "avatarUrl" (string or null)}.
    QVariantMap toVariantMap() const;
    static AppUser fromVariantMap(const QVariantMap& map);

    bool operator==(const AppUser&) const = default;
};
