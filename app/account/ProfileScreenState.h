/*
 * Declares the state behind the profile page. QML sets the user, whose uid selects the document,
 * and the displayed values come from the latest snapshot rather than from that map. They share one
 * change signal because they change together, while the sign-out flag has its own.
 */
#pragma once
#include "AppUser.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <memory>

// A forward declaration is enough for the unique_ptr member as long as the destructor is defined
// where the type is complete.
class DocumentListener;

// The profile page: the live users/<uid> document, the pages it leads to and the sign-out.
class ProfileScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The user the page was opened with; only its uid is used.
    Q_PROPERTY(QVariantMap user READ user WRITE setUser NOTIFY userChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY documentChanged)
    Q_PROPERTY(QString uid READ uid NOTIFY documentChanged)
    Q_PROPERTY(QString name READ name NOTIFY documentChanged)
    Q_PROPERTY(QString email READ email NOTIFY documentChanged)
    Q_PROPERTY(QVariant avatarUrl READ avatarUrl NOTIFY documentChanged)
    Q_PROPERTY(bool signingOut READ signingOut NOTIFY signingOutChanged)
public:

    explicit ProfileScreenState(QObject* parent = nullptr);
    ~ProfileScreenState() override;

    QVariantMap user() const { return m_given; }
    void setUser(const QVariantMap& user);
    // False before the first snapshot, and also after a failed stream or a missing or unreadable
    // document.
    bool loaded() const { return m_latest.has_value(); }
    QString uid() const { return m_latest ? m_latest->uid : QString(); }
    QString name() const { return m_latest ? m_latest->name : QString(); }
    QString email() const { return m_latest ? m_latest->email : QString(); }
    QVariant avatarUrl() const;
    bool signingOut() const { return m_signingOut; }
    // The AppUser of the latest snapshot.
    std::optional<AppUser> latestUser() const { return m_latest; }

    Q_INVOKABLE void signOut();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openPrivacyPolicy();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void userChanged();
    void documentChanged();
    void signingOutChanged();

private:
    void listen();
    QCoro::Task<> _signOut();
    void setSigningOut(bool value);

    QVariantMap m_given;
    // Set once by componentComplete; until then setUser does not listen.
    bool m_complete = false;
    std::optional<AppUser> m_latest;
    std::unique_ptr<DocumentListener> m_listener;
    // True from the accepted tap until the sign-out has failed or the navigation has been tried.
    bool m_signingOut = false;
};
