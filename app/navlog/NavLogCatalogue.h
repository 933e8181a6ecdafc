#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The built-in pre-filled navigation logs: per destination, per direction, the asset paths of
// its models, all in catalogue order.
struct NavLogDirection {
    QString name;         // "ALLER"
    QStringList models;   // "assets/Logs/GMFF/ALLER/LOG.pdf"
};

struct NavLogDestination {
    QString name;                       // "GMFF"
    QList<NavLogDirection> directions;
};

namespace NavLogCatalogue {

const QList<NavLogDestination>& predefinedLogs();

// The last path segment ("LOG.pdf") and the same without ".pdf" ("LOG").
QString fileName(const QString& assetPath);
QString modelLabel(const QString& assetPath);

} // namespace NavLogCatalogue
