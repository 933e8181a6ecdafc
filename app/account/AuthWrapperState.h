#pragma once
#include "cloud/CloudAuth.h"
#include "cloud/CloudDocuments.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <memory>

class AuthService;

// The account guard: follows the sign-in state and the live users/<uid> document, and says
// whether the account screen or the home hub shows.
class AuthWrapperState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QVariantMap user READ user NOTIFY changed)
public:
    enum class Status { Waiting, SignedOut, DocumentPending, Home };
    Q_ENUM(Status)

    explicit AuthWrapperState(QObject* parent = nullptr);
    ~AuthWrapperState() override;

    Status status() const { return m_status; }
    QVariantMap user() const { return m_user; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();

private:
    void onAuthState();
    void onSnapshot(const DocumentSnapshot& snapshot);
    void set(Status status, QVariantMap user = {});
    QCoro::Task<> _writeMissingDocument(AuthService* auth, CloudUser user);

    Status m_status = Status::Waiting;
    QVariantMap m_user;
    QString m_uid;
    bool m_firstSnapshot = false;  // the next snapshot is the first since the sign-in
    std::unique_ptr<DocumentListener> m_listener;
};
