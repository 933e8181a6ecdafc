/*
 * Backs a page that follows one user's Firestore document and offers sign-out, settings and the
 * privacy policy. The uid comes from the given map, and listening starts once QML has completed
 * the component; a later change of uid restarts it. Snapshots replace m_latest, which stays empty
 * while loading or after a failure. Sign-out runs as a coroutine that may outlive the page, so it
 * checks that the page is still on the navigator before touching the interface.
 */
#include "ProfileScreenState.h"

#include "ErrorLog.h"
#include "Zone.h"
#include "platform/Settings.h"
#include "services/AppException.h"
#include "services/AppServices.h"
#include "views/MessageBar.h"
#include "views/RootNavigator.h"

#include <QPointer>
#include <QQuickItem>

namespace {

// Whether the page that holds `object` is still a route of the navigator.
bool isOnScreen(const QObject* object)
{
    RootNavigator* nav = RootNavigator::root();
    if (!object || !nav)
        return false;
    // The state object is not an item itself, so the search climbs its parents until one of them
    // belongs to a route. A null object counts as off screen, which covers a QPointer whose target
    // has been destroyed.
    for (QObject* o = object->parent(); o; o = o->parent())
        if (auto* item = qobject_cast<QQuickItem*>(o); item && nav->routeOf(item))
            return true;
    return false;
}

} // namespace

const QUrl ProfileScreenState::kAuthWrapper(u"qrc:/qt/qml/Skyvane/screens/AuthWrapper.qml"_qs);
const QUrl ProfileScreenState::kSettings(u"qrc:/qt/qml/Skyvane/screens/SettingsScreen.qml"_qs);
const QUrl ProfileScreenState::kPrivacyPolicy(u"qrc:/qt/qml/Skyvane/screens/PrivacyPolicyScreen.qml"_qs);

ProfileScreenState::ProfileScreenState(QObject* parent) : QObject(parent) {}

ProfileScreenState::~ProfileScreenState() = default;

void ProfileScreenState::setUser(const QVariantMap& user)
{
    // Compared before m_given is overwritten, otherwise the change of uid would go unseen.
    const bool newUid = user.value(u"uid"_qs) != m_given.value(u"uid"_qs);
    m_given = user;
    emit userChanged();
    // Before completion nothing is started here, because componentComplete() will call listen()
    // with the latest uid.
    if (newUid && m_complete)
        listen();
}

void ProfileScreenState::componentComplete()
{
    m_complete = true;
    listen();
}

QVariant ProfileScreenState::avatarUrl() const
{
    // A null pointer variant reaches QML as null, whereas an invalid QVariant would be undefined.
    if (!m_latest || !m_latest->avatarUrl)
        return QVariant::fromValue(nullptr);
    return *m_latest->avatarUrl;
}

void ProfileScreenState::listen()
{
    // The old listener goes first, so a snapshot for the previous uid cannot fill the page after
    // the switch.
    m_listener.reset();
    if (m_latest) {
        m_latest.reset();
        emit documentChanged();
    }
    const QString uid = m_given.value(u"uid"_qs).toString();
    if (uid.isEmpty())
        return;
    try {
        m_listener = AppServices::instance()->firestore()->listenUser(uid);
    } catch (...) {
        // No cloud yet: the page keeps its progress indicator.
        return;
    }
    connect(m_listener.get(), &DocumentListener::snapshot, this, [this](const DocumentSnapshot& snapshot) {
        // Stays empty when the document does not exist or cannot be parsed, and then clears the
        // previous user below.
        std::optional<AppUser> user;
        if (snapshot.exists) {
            try {
                user = AppUser::fromFirestore(snapshot);
            } catch (...) {
                ErrorLog::_logError(errorText(std::current_exception()), std::nullopt, u"ProfileScreen"_qs);
            }
        }
        m_latest = user;
        emit documentChanged();
    });
    // A failed stream carries no document: back to the progress indicator.
    connect(m_listener.get(), &DocumentListener::failed, this, [this] {
        m_latest.reset();
        emit documentChanged();
    });
}

void ProfileScreenState::setSigningOut(bool value)
{
    if (value == m_signingOut)
        return;
    m_signingOut = value;
    emit signingOutChanged();
}

void ProfileScreenState::signOut()
{
    if (m_signingOut || !isOnScreen(this))
        return;
    // Raised before the coroutine starts, so a second tap returns at the check above.
    setSigningOut(true);
    Zone::spawn(_signOut());
}

QCoro::Task<> ProfileScreenState::_signOut()
{
    // The object can be destroyed while the coroutine is suspended; this pointer then becomes
    // null.
    QPointer self(this);
    try {
        AuthService* auth = AppServices::instance()->auth();
        if (!auth)
            throw AppException(u"The account service is not ready"_qs);
        co_await auth->signOut();
    } catch (...) {
        if (isOnScreen(self)) {
            MessageBar::instance()->show(u"Échec de la déconnexion: "_qs + errorText(std::current_exception()));
            setSigningOut(false);
        }
        co_return;
    }
    if (!isOnScreen(self))
        co_return;
    try {
        RootNavigator::root()->pushAndRemoveUntil(kAuthWrapper, {}, keepNoRoute);
    } catch (...) {
        Zone::report(std::current_exception());
    }
    // Tested again because replacing the routes can destroy this page.
    if (self)
        setSigningOut(false);
}

void ProfileScreenState::openSettings()
{
    // The settings page is given the loaded document, so the button does nothing until one has
    // arrived.
    if (!m_latest)
        return;
    try {
        if (RootNavigator* nav = RootNavigator::root())
            nav->push(kSettings, {{u"user"_qs, m_latest->toVariantMap()}});
    } catch (...) {
        Zone::report(std::current_exception());
    }
}

void ProfileScreenState::openPrivacyPolicy()
{
    try {
        if (RootNavigator* nav = RootNavigator::root())
            nav->push(kPrivacyPolicy, {{u"contactAddress"_qs, Settings::value(u"privacy_contact"_qs)}});
    } catch (...) {
        Zone::report(std::current_exception());
    }
}
