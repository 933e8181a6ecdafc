/*
 * Tracks whether a user is signed in and signs out a login that has no user document.
 * componentComplete subscribes to the authentication state, onAuthState reduces it to a flag, and
 * a change to signed in starts _checkUserDocument.
 */
#include "AccountScreenState.h"

#include "Zone.h"
#include "cloud/CloudApp.h"
#include "platform/Settings.h"
#include "services/AppServices.h"
#include "services/CreditLink.h"
#include "views/RootNavigator.h"

#include <QPointer>
#include <cstdio>

AccountScreenState::AccountScreenState(QObject* parent) : QObject(parent) {}

void AccountScreenState::componentComplete()
{
    if (!CloudApp::isReady())
        return;
    // Connected first, then read once by hand, since the current state may have been announced
    // before this object existed.
    connect(&CloudApp::auth(), &CloudAuth::authStateChanged, this, &AccountScreenState::onAuthState);
    onAuthState();
}

void AccountScreenState::_toggleFormType()
{
    m_isLogin = !m_isLogin;
    emit changed();
}

QString AccountScreenState::creditText() const
{
    return Settings::value(u"author_credit_text"_qs);
}

void AccountScreenState::openCredit()
{
    openAuthorCreditLink();
}

void AccountScreenState::onAuthState()
{
    const std::optional<CloudUser> user = CloudApp::auth().currentUser();
    const bool signedIn = user.has_value();
    // Repeated notifications of the same state start no second check.
    if (signedIn == m_signedIn)
        return;
    m_signedIn = signedIn;
    emit changed();
    if (signedIn)
        Zone::spawn(_checkUserDocument(user->uid));
}

// The uid is taken by value: the coroutine outlives the caller's optional user.
QCoro::Task<> AccountScreenState::_checkUserDocument(QString uid)
{
    QPointer self(this);
    DocumentSnapshot snapshot;
    try {
        snapshot = co_await AppServices::instance()->firestore()->readUser(uid);
    } catch (const std::exception& e) {
        std::printf("[AccountScreen] Cannot read the user document: %s\n", e.what());
        // A failed read proves nothing about the document, so the login is kept.
        co_return;
    }
    // A document that exists but holds no data counts as missing.
    if (!stillShown(self) || (snapshot.exists && !snapshot.data.isEmpty()))
        co_return;
    // A sign-up still writing the document, or a deletion under way, is not a broken login.
    if (AuthService* auth = AppServices::instance()->auth(); auth && auth->accountChangeRunning())
        co_return;
    // A login without its document cannot use the application: sign it out.
    try {
        co_await CloudApp::auth().signOut();
    } catch (const std::exception& e) {
        std::printf("[AccountScreen] Sign-out failed: %s\n", e.what());
    }
}
