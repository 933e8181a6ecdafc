#pragma once
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The splash screen's status line and its hand-over to the account guard after 5 s.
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
    QTimer m_ticker;
    int m_index = 0;
};
