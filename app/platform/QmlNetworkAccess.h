#pragma once
#include <QQmlNetworkAccessManagerFactory>

// The network access of the QML engine (a plain Image with an address and the like) under the
// HTTP client's rules (https only, http to this machine alone, redirects checked the same way),
// and only to the hosts the settings name.
class QmlNetworkAccess : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override;

    // The one factory engines are given; it lives as long as the process.
    static QmlNetworkAccess* instance();
};
