/*
 * Turns two live sources, the sign-in state and the account's user document, into one status and
 * user map. A sign-in starts a document listener, and its snapshots then decide between the home
 * hub and the account screen. m_uid records whose document is followed, and late answers are
 * checked against it. A document found missing by the first snapshot is written from the account
 * before the guard gives up.
 */
#include "AuthWrapperState.h"

#include "AppUser.h"
#include "AuthService.h"
#include "cloud/CloudApp.h"
#include "core/AppException.h"
#include "core/AppServices.h"
#include "core/Console.h"
#include "core/ErrorLog.h"
#include "core/Zone.h"

#include <QPointer>
#include <QTimer>
#include <utility>

using namespace Qt::StringLiterals;

using Console::say;

AuthWrapperState::AuthWrapperState(QObject* parent) : QObject(parent) {}

AuthWrapperState::~AuthWrapperState() = default;

void AuthWrapperState::componentComplete()
{
    if (!CloudApp::isReady()) {
        set(Status::SignedOut);
        return;
    }
    connect(&CloudApp::auth(), &CloudAuth::authStateChanged, this, &AuthWrapperState::onAuthState);
    // The stream gives the present state when listened to, a moment later.
    QTimer::singleShot(0, this, &AuthWrapperState::onAuthState);
}

void AuthWrapperState::onAuthState()
{
    const std::optional<CloudUser> user = CloudApp::auth().currentUser();
    if (!user) {
        // Forgetting the uid lets the same account pass the check below when it signs in again,
        // and makes a document write still under way drop its result.
        m_uid.clear();
        m_listener.reset();
        set(Status::SignedOut);
        return;
    }
    // The signal and the timer can both report the same user; the second report must not restart
    // the listener.
    if (user->uid == m_uid && m_status != Status::Waiting)
        return;
    m_uid = user->uid;
    m_firstSnapshot = true;
    say(u"[AuthWrapper] authState: user=%1 email=%2"_s.arg(user->uid, user->email));
    set(Status::DocumentPending);
    m_listener = AppServices::instance()->firestore()->listenUser(user->uid);
    connect(m_listener.get(), &DocumentListener::snapshot, this, &AuthWrapperState::onSnapshot);
    connect(m_listener.get(), &DocumentListener::failed, this, [this](const QString& code, const QString& message) {
        say(u"[AuthWrapper] Firestore user error: "_s + DocumentError(code, message).what());
        set(Status::SignedOut);
    });
}

void AuthWrapperState::onSnapshot(const DocumentSnapshot& snapshot)
{
    // Read and cleared in one step, so a document deleted later in the session is not taken for an
    // unfinished sign-up.
    const bool first = std::exchange(m_firstSnapshot, false);
    if (!snapshot.exists) {
        AuthService* auth = AppServices::instance()->auth();
        // A sign-up of this program is writing the document: it comes with the next snapshot.
        if (first && auth && auth->accountChangeRunning()) {
            // Put back, so that if the document is still missing once the sign-up has ended, the
            // next snapshot starts the repair.
            m_firstSnapshot = true;
            return;
        }
        // Found missing as the account signs in or the program starts: a sign-up cut short
        // before its document was written. Without it the address would be locked out.
        if (first && auth) {
            if (const std::optional<CloudUser> user = CloudApp::auth().currentUser(); user && user->uid == m_uid) {
                say(u"[AuthWrapper] Firestore user doc missing; writing it from the account"_s);
                Zone::spawn(_writeMissingDocument(auth, *user));
                return;
            }
        }
        say(u"[AuthWrapper] Firestore user doc missing; routing to AccountScreen"_s);
        set(Status::SignedOut);
        return;
    }
    try {
        set(Status::Home, AppUser::fromFirestore(snapshot).toVariantMap());
    } catch (const AppException& e) {
        ErrorLog::_logError(e.text(), std::nullopt, u"ViewError"_s);
        set(Status::SignedOut);
    }
}

QCoro::Task<> AuthWrapperState::_writeMissingDocument(AuthService* auth, CloudUser user)
{
    // The object can be destroyed during the wait, so members are touched only after this pointer
    // is checked.
    QPointer<AuthWrapperState> self(this);
    try {
        co_await auth->writeMissingUserDocument(user);
        // The live snapshot that follows shows the home hub.
        co_return;
    } catch (const std::exception& e) {
        say(u"[AuthWrapper] The missing user document cannot be written: "_s + QString::fromUtf8(e.what()));
    }
    // After a sign-out or a change of account the uid differs, and this failure must not overwrite
    // the newer status.
    if (!self || self->m_uid != user.uid)
        co_return;
    say(u"[AuthWrapper] Firestore user doc missing; routing to AccountScreen"_s);
    self->set(Status::SignedOut);
}

void AuthWrapperState::set(Status status, QVariantMap user)
{
    // Comparing the map too lets an edited document reach the view while the status stays Home.
    // Callers that pass no user empty it.
    if (status == m_status && user == m_user)
        return;
    m_status = status;
    m_user = std::move(user);
    emit changed();
}
