/*
 * Follows the cloud's sign-in state for the account page and switches the form between login and
 * sign-up. A passage to signed-in starts a background check of the user's document; a login found
 * without one is signed out again, unless an account change is running.
 */
#include "AccountScreenState.h"

#include "cloud/CloudApp.h"
#include "core/AppServices.h"
#include "core/Logging.h"
#include "core/Zone.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "platform/Settings.h"
#include "ui/CreditLink.h"

#include <QPointer>
#include <cstdio>

using namespace Qt::StringLiterals;

AccountScreenState::AccountScreenState(QObject* parent) : QObject(parent) {}

void AccountScreenState::componentComplete()
{
    if (!CloudApp::isReady())
        return;
    connect(&CloudApp::auth(), &CloudAuth::authStateChanged, this, &AccountScreenState::onAuthState);
    // A user signed in before the connection is picked up here instead of waiting for the next
    // change.
    onAuthState();
}

void AccountScreenState::_toggleFormType()
{
    m_isLogin = !m_isLogin;
    emit changed();
}

QString AccountScreenState::creditText() const
{
    return Settings::value(u"author_credit_text"_s);
}

void AccountScreenState::openCredit()
{
    openAuthorCreditLink();
}

void AccountScreenState::onAuthState()
{
    const std::optional<CloudUser> user = CloudApp::auth().currentUser();
    const bool signedIn = user.has_value();
    // Repeated notices with the same outcome stop here, so the document is read once per passage
    // to signed-in.
    if (signedIn == m_signedIn)
        return;
    m_signedIn = signedIn;
    emit changed();
    if (signedIn)
        Zone::spawn(_checkUserDocument(user->uid));
}

QCoro::Task<> AccountScreenState::_checkUserDocument(QString uid)
{
    const auto alive = ScreenGuard::of(this);
    DocumentSnapshot snapshot;
    try {
        snapshot = co_await AppServices::instance()->firestore()->readUser(uid);
    } catch (const std::exception& e) {
        qCWarning(lcAccount, "Cannot read the user document: %s", e.what());
        // A failed read proves nothing about the document, so the login is kept.
        co_return;
    }
    // A document that exists but has no fields counts as missing.
    if (!alive || (snapshot.exists && !snapshot.data.isEmpty()))
        co_return;
    // A sign-up still writing the document, or a deletion under way, is not a broken login.
    if (AuthService* auth = AppServices::instance()->auth(); auth && auth->accountChangeRunning())
        co_return;
    // A login without its document cannot use the application: sign it out.
    try {
        co_await CloudApp::auth().signOut();
    } catch (const std::exception& e) {
        qCWarning(lcAccount, "Sign-out failed: %s", e.what());
    }
}
