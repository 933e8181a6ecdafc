#pragma once
#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The header of the administrator panel: "Me donner admin" for the configured administrator.
class AdminHomeScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool configuredAdmin READ configuredAdmin CONSTANT)
public:
    explicit AdminHomeScreenState(QObject* parent = nullptr);
    bool configuredAdmin() const { return m_configuredAdmin; }

    // Grants the signed-in user the administrator role.
    Q_INVOKABLE void grantSelfAdmin();

private:
    QCoro::Task<> _grantSelfAdmin();
    bool m_configuredAdmin;
};

// The entry to the panel, for the configured administrator only.
class AdminEntryState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown CONSTANT)
public:
    explicit AdminEntryState(QObject* parent = nullptr);
    bool shown() const { return m_shown; }
    Q_INVOKABLE void openPanel();

private:
    bool m_shown;
};
