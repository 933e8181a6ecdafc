#pragma once
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

#include "platform/TickSource.h"

// The splash screen's status line and its hand-over to the account guard after 5 s. The line
// shows the message of the whole seconds gone since the start on the steady clock, looked at
// once a second, so late beats never hold it back behind the hand-over.
class SplashScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY indexChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(QString authorName READ authorName CONSTANT)
    Q_PROPERTY(QUrl splashImage READ splashImage CONSTANT)
public:
    static const QStringList kMessages;

    explicit SplashScreenState(QObject* parent = nullptr);
    ~SplashScreenState() override;

    QString statusMessage() const { return kMessages.at(m_index); }
    int index() const { return m_index; }
    QString authorName() const;
    QUrl splashImage() const;

    Q_INVOKABLE void openCredit();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void indexChanged();

private:
    QCoro::Task<> _handOver();
    void onTick();
    std::unique_ptr<TickSource> m_ticker;
    std::chrono::milliseconds m_startedAt{0};
    int m_index = 0;
};
