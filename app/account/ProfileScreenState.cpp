/*
 * Follows the user document of the uid the page was given and keeps its latest parsed form, from
 * which the page's properties are read. Listening starts once the component is complete and
 * restarts when the uid changes. Sign-out runs as a coroutine that may outlive the page, so it
 * checks a guard after waiting. Navigation errors are reported to the zone and do not reach the
 * caller.
 */
#include "ProfileScreenState.h"

#include "core/AppException.h"
#include "core/AppServices.h"
#include "core/ErrorLog.h"
#include "core/Zone.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "platform/Settings.h"
#include "ui/MessageBar.h"
#include "core/Logging.h"
#include "core/UserMessage.h"

using namespace Qt::StringLiterals;

ProfileScreenState::ProfileScreenState(QObject* parent) : QObject(parent) {}

ProfileScreenState::~ProfileScreenState() = default;

void ProfileScreenState::setUser(const QVariantMap& user)
{
    // Compared before m_given is overwritten; a new map with the same uid keeps the running
    // listener.
    const bool newUid = user.value(u"uid"_s) != m_given.value(u"uid"_s);
    m_given = user;
    emit userChanged();
    // Before completion the uid is only stored, and componentComplete starts the first listener.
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
    // A null variant reaches QML as null, which sets a missing picture apart from an empty
    // address.
    if (!m_latest || !m_latest->avatarUrl)
        return QVariant::fromValue(nullptr);
    return *m_latest->avatarUrl;
}

void ProfileScreenState::listen()
{
    // The old listener goes first, so no snapshot of the previous user can fill the page after the
    // switch.
    m_listener.reset();
    if (m_latest) {
        m_latest.reset();
        emit documentChanged();
    }
    const QString uid = m_given.value(u"uid"_s).toString();
    if (uid.isEmpty())
        return;
    try {
        m_listener = AppServices::instance()->firestore()->listenUser(uid);
    } catch (...) {
        // No cloud yet: the page keeps its progress indicator.
        return;
    }
    connect(m_listener.get(), &DocumentListener::snapshot, this, [this](const DocumentSnapshot& snapshot) {
        std::optional<AppUser> user;
        if (snapshot.exists) {
            try {
                user = AppUser::fromFirestore(snapshot);
            } catch (...) {
                ErrorLog::_logError(errorText(std::current_exception()), std::nullopt, u"ProfileScreen"_s);
            }
        }
        // A missing or unparsable document leaves user empty, so the page goes back to not loaded
        // instead of showing old data.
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
    if (m_signingOut || !ScreenGuard::of(this))
        return;
    // Set before the coroutine starts, so a second tap is refused at once.
    setSigningOut(true);
    Zone::spawn(_signOut());
}

QCoro::Task<> ProfileScreenState::_signOut()
{
    const auto alive = ScreenGuard::of(this);
    try {
        AuthService* auth = AppServices::instance()->auth();
        if (!auth)
            throw AppException(u"The account service is not ready"_s);
        co_await auth->signOut();
    } catch (...) {
        if (alive) {
            MessageBar::instance()->show(u"Échec de la déconnexion: "_s + UserMessage::of(std::current_exception(), lcAccount()));
            setSigningOut(false);
        }
        co_return;
    }
    // The sign-out itself has succeeded here; only the navigation is skipped when the page is
    // gone.
    if (!alive)
        co_return;
    try {
        if (RootNavigator* nav = ScreenGuard::navigatorOf(this))
            nav->pushAndRemoveUntil(Pages::url(Page::AuthWrapper), {}, keepNoRoute);
    } catch (...) {
        Zone::report(std::current_exception());
    }
    // Checked again because replacing the routes may have destroyed this page.
    if (alive)
        setSigningOut(false);
}

void ProfileScreenState::openSettings()
{
    // The settings page is handed the loaded user, so it cannot open before a document has
    // arrived.
    if (!m_latest)
        return;
    try {
        if (RootNavigator* nav = ScreenGuard::navigatorOf(this))
            nav->push(Pages::url(Page::Settings), {{u"user"_s, m_latest->toVariantMap()}});
    } catch (...) {
        Zone::report(std::current_exception());
    }
}

void ProfileScreenState::openPrivacyPolicy()
{
    try {
        if (RootNavigator* nav = ScreenGuard::navigatorOf(this))
            nav->push(Pages::url(Page::PrivacyPolicy), {{u"contactAddress"_s, Settings::value(u"privacy_contact"_s)}});
    } catch (...) {
        Zone::report(std::current_exception());
    }
}
