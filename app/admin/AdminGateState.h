#pragma once
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// Whether the signed-in user may see the administrator panel: the configured administrator
// address at once, anybody else by the claim roles.admin of a fresh ID token.
class AdminGateState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool admin READ admin NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
public:
    explicit AdminGateState(QObject* parent = nullptr);

    bool loading() const { return m_loading; }
    bool admin() const { return m_admin; }
    QString error() const { return m_error.value_or(QString()); }
    bool hasError() const { return m_error.has_value(); }
    QString email() const { return m_email; }

    Q_INVOKABLE void loadClaims();

    void classBegin() override {}
    void componentComplete() override { loadClaims(); }

signals:
    void changed();

private:
    QCoro::Task<> _loadClaims();
    void settle(bool admin, std::optional<QString> error = std::nullopt);

    bool m_loading = true;
    bool m_admin = false;
    std::optional<QString> m_error;
    QString m_email;
};
