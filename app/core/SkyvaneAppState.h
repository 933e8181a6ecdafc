#pragma once
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include "account/AuthService.h"
#include "navigation/RootNavigator.h"

#include <memory>

class ThemeService;

// The root application: creates the shared services, starts the cloud app and, once it is
// ready, opens the splash screen as the first route and schedules the update check.
class SkyvaneAppState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(RootNavigator* navigator MEMBER m_navigator)
public:
    enum class Status { Initializing, Failed, Ready };
    Q_ENUM(Status)

    explicit SkyvaneAppState(QObject* parent = nullptr);
    ~SkyvaneAppState() override;

    Status status() const { return m_status; }
    QString title() const { return QStringLiteral("Skyvane : All You Need To Fly"); }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void statusChanged();

private:
    QCoro::Task<> _initCloud();
    void onReady();

    ThemeService* _themeService;
    std::unique_ptr<AuthService> m_authService;
    QPointer<RootNavigator> m_navigator;
    Status m_status = Status::Initializing;
    bool m_updateScheduled = false;
};
