#pragma once
#include <QString>
#include <QVariantMap>

// One row of the airports database.
struct Airport {
    QString name;
    QString icaoCode;
    QString country;

    // "Airport{name: <name>, icaoCode: <icaoCode>, country: <country>}"
    QString toString() const;
    // For QML: {"name", "icaoCode", "country"}.
    QVariantMap toVariantMap() const;
};
