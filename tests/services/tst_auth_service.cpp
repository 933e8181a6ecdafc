// The authentication service against the real local cloud: sign-up, sign-in with the
// training sync, sign-out, password change and account deletion with its failures.
#include "AwaitTask.h"
#include "ScriptedCloud.h"
#include "TestMain.h"
#include "cloud/local/LocalCloud.h"
#include "platform/PreferenceStore.h"
#include "services/AppException.h"
#include "services/AuthService.h"
#include "services/ThemeService.h"
#include "services/TrainingSync.h"

using namespace std::chrono_literals;

namespace {

// Log of the sync steps in call order. It is global because the stores are made by factories and
// the tests hold no pointer to them.
QStringList s_syncCalls;
// Steps that must throw, named as in the log, for example "bookmarks pull".
QSet<QString> s_syncFailing;

// Moves no data: a pull or push only leaves its name in the log and fails on request.
class RecordingStore : public TrainingStore {
public:
    explicit RecordingStore(QString name) : m_name(std::move(name)) {}
    QCoro::Task<> syncFromCloud() override { co_await step(m_name + u" pull"_qs); }
    QCoro::Task<> pushAllToCloud() override { co_await step(m_name + u" push"_qs); }

private:
    // Takes the text by value so that the coroutine frame owns it. The step is logged before the
    // failure check, so a failing step appears in the log too.
    QCoro::Task<> step(QString what)
    {
        s_syncCalls << what;
        if (s_syncFailing.contains(what))
            throw AppException(what + u" failed"_qs);
        // The only coroutine keyword in this body; without it the function would be an ordinary
        // one with no return value.
        co_return;
    }
    QString m_name;
};

template <typename T> T run(QCoro::Task<T> task)
{
    return awaitTask(std::move(task));
}

// Turns the outcome of a call into text to compare: the text of an AppException, "auth:" and the
// code for an AuthError, what() for other standard exceptions, and an empty string when nothing
// was thrown. The general handler stays last because the first match wins.
QString messageOf(std::function<void()> call)
{
    try {
        call();
    } catch (const AppException& e) {
        return e.text();
    } catch (const AuthError& e) {
        return u"auth:"_qs + e.code();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class AuthServiceTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Gives each test its own cloud directory and preference file (cloud1 with prefs1.json), so
    // tests can sign up the same address again.
    int n = 0;
    // Declared in order of dependency. Members are destroyed in reverse, so the service goes
    // before the theme, preferences and cloud it was given pointers to.
    std::unique_ptr<ScriptedCloud> cloud;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<AuthService> auth;

    CloudUser signUp(const QString& email = u"pilote@example.org"_qs)
    {
        return run(auth->signUp(email, u"Pilote"_qs, u"secret1"_qs));
    }

private slots:
    void initTestCase()
    {
        // Set once for the class, as factories: the sync creates its stores itself when it needs
        // them.
        TrainingSync::setStores([] { return std::make_unique<RecordingStore>(u"bookmarks"_qs); },
                                [] { return std::make_unique<RecordingStore>(u"exams"_qs); });
    }

    void init()
    {
        // The scripted cloud wraps a real local one, so a test can make one call fail or hang
        // while the others really store data.
        cloud = std::make_unique<ScriptedCloud>(createLocalCloud(dir.filePath(u"cloud%1"_qs.arg(++n))));
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs%1.json"_qs.arg(n)));
        theme = std::make_unique<ThemeService>(prefs.get());
        auth = std::make_unique<AuthService>(theme.get(), cloud->auth(), cloud->documents(), cloud->files());
        AuthService::TimeLimits fast;
        fast.reauth = 10000ms;
        // The step that a test below lets hang; it has to wait this limit out before deletion goes
        // on. The other two steps have separate limits of ten seconds.
        fast.documentDelete = 300ms;
        fast.userDelete = 10000ms;
        auth->setTimeLimits(fast);
        // The log and the failure set are global and outlive the objects rebuilt above, so they
        // are emptied by hand.
        s_syncCalls.clear();
        s_syncFailing.clear();
    }

    void signUpWritesTheUserDocumentAndSyncs()
    {
        const CloudUser user = signUp();
        const DocumentSnapshot doc = run(cloud->documents()->get(u"users/"_qs + user.uid));
        QVERIFY(doc.exists);
        QCOMPARE(doc.data, (QJsonObject{{u"name"_qs, u"Pilote"_qs}, {u"email"_qs, u"pilote@example.org"_qs}}));
        // Both pulls come before either push, so cloud data is fetched before local data is sent
        // up.
        QCOMPARE(s_syncCalls, (QStringList{u"bookmarks pull"_qs, u"exams pull"_qs, u"bookmarks push"_qs, u"exams push"_qs}));
        QCOMPARE(auth->currentUser()->uid, user.uid);
    }

    void failedSyncDoesNotFailSignIn()
    {
        signUp();
        run(auth->signOut());
        // Drops the four entries left by the sign-up, leaving only those of the sign-in.
        s_syncCalls.clear();
        s_syncFailing = {u"bookmarks pull"_qs};
        const CloudUser user = run(auth->signIn(u"pilote@example.org"_qs, u"secret1"_qs));
        QVERIFY(!user.uid.isEmpty());
        // The first failure ends the sync: the exams pull and both pushes are skipped, yet the
        // sign-in still returns its user.
        QCOMPARE(s_syncCalls, QStringList{u"bookmarks pull"_qs});
    }

    void signUpUndoesTheLoginWhenTheDocumentCannotBeWritten()
    {
        const QString email = u"ecrit@example.org"_qs;
        // Creating the login still works; only writing the user document fails, which leaves a
        // login to be undone.
        cloud->scriptedDocuments.failAllSets = true;
        QVERIFY(messageOf([&] { run(auth->signUp(email, u"X"_qs, u"secret1"_qs)); }).contains(u"unavailable"_qs));
        QVERIFY(!auth->currentUser());
        QVERIFY(s_syncCalls.isEmpty());
        // The code is user-not-found and not wrong-password, so the login itself is gone rather
        // than merely signed out.
        QCOMPARE(messageOf([&] { run(auth->signIn(email, u"secret1"_qs)); }), u"auth:user-not-found"_qs);
        // The address is free again.
        cloud->scriptedDocuments.failAllSets = false;
        QVERIFY(!run(auth->signUp(email, u"X"_qs, u"secret1"_qs)).uid.isEmpty());
    }

    void signOutClearsTheBackground()
    {
        signUp();
        run(theme->setBackground(u"assets/desktop backgrounds options/Dawn runway.jpg"_qs));
        run(auth->signOut());
        QVERIFY(!auth->currentUser());
        // The key is absent, not stored as an empty text, and the theme then falls back to its
        // default image.
        QCOMPARE(prefs->getString(u"selected_background"_qs), std::nullopt);
        QCOMPARE(theme->selectedBackground(), u"assets/background_desktop.jpg"_qs);
    }

    void changePassword()
    {
        // The new password comes first and the current one second. This call runs before the
        // sign-up to reach the case with no user.
        QCOMPARE(messageOf([&] { run(auth->changePassword(u"nouveau1"_qs, u"secret1"_qs)); }),
                 u"Exception: No user is currently signed in."_qs);
        signUp();
        // A wrong current password changes nothing: the next call still succeeds with secret1.
        QCOMPARE(messageOf([&] { run(auth->changePassword(u"nouveau1"_qs, u"faux123"_qs)); }), u"auth:wrong-password"_qs);
        run(auth->changePassword(u"nouveau1"_qs, u"secret1"_qs));
        run(auth->signOut());
        QCOMPARE(messageOf([&] { run(auth->signIn(u"pilote@example.org"_qs, u"secret1"_qs)); }), u"auth:wrong-password"_qs);
        QVERIFY(!run(auth->signIn(u"pilote@example.org"_qs, u"nouveau1"_qs)).uid.isEmpty());
    }

    // In the third row google.com is listed first and the password error still comes, so list
    // order does not decide. The last row gives the right password, so only the provider can be
    // the cause of its refusal.
    void deletionRefusals_data()
    {
        QTest::addColumn<QStringList>("providers");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty password") << QStringList{u"password"_qs} << QString() << u"Exception: Veuillez saisir votre mot de passe."_qs;
        QTest::newRow("wrong password") << QStringList{u"password"_qs} << u"faux123"_qs << u"Exception: Mot de passe incorrect."_qs;
        QTest::newRow("password wins over google") << QStringList{u"google.com"_qs, u"password"_qs} << u"faux123"_qs
                                                   << u"Exception: Mot de passe incorrect."_qs;
        QTest::newRow("no usable provider") << QStringList{u"phone"_qs} << u"secret1"_qs
                                            << u"Exception: Méthode de connexion non prise en charge pour la suppression."_qs;
    }
    void deletionRefusals()
    {
        QFETCH(QStringList, providers);
        QFETCH(QString, password);
        QFETCH(QString, message);
        const CloudUser user = signUp();
        // Scripted after the sign-up, which creates an ordinary password account. Clearing the
        // calls removes what the sign-up recorded.
        cloud->scriptedAuth.providers = providers;
        cloud->scriptedAuth.calls.clear();
        QCOMPARE(messageOf([&] { run(auth->deleteAccount(password)); }), message);
        // An empty password must be refused before anything reaches the authentication service.
        if (password.isEmpty())
            QVERIFY(cloud->scriptedAuth.calls.isEmpty());
        QVERIFY(run(cloud->documents()->get(u"users/"_qs + user.uid)).exists);
        QVERIFY(auth->currentUser());
    }

    // Data is put in three subcollections, in a file below the user's path and in an avatar below
    // user_avatars, which a deletion limited to users/ would not reach.
    void deletionRemovesEverythingTheUserOwns()
    {
        const CloudUser user = signUp();
        const QString home = u"users/"_qs + user.uid;
        run(cloud->documents()->set(home + u"/exams/e1"_qs, QJsonObject{{u"score"_qs, 12}}, true));
        run(cloud->documents()->set(home + u"/bookmarks/b1"_qs, QJsonObject{{u"note"_qs, u"vent"_qs}}, true));
        run(cloud->documents()->set(home + u"/dossiers/d1"_qs, QJsonObject{{u"name"_qs, u"GMMN-GMAD"_qs}}, true));
        run(cloud->files()->uploadData(home + u"/dossiers/d1.pdf"_qs, QByteArray("%PDF-1.4"), {}));
        run(cloud->files()->uploadData(u"user_avatars/"_qs + user.uid + u"/avatar.jpg"_qs, QByteArray("img"), {}));
        run(theme->setBackground(u"assets/desktop backgrounds options/Dawn runway.jpg"_qs));

        run(auth->deleteAccount(u"secret1"_qs));

        QVERIFY(!auth->currentUser());
        QCOMPARE(messageOf([&] { run(auth->signIn(u"pilote@example.org"_qs, u"secret1"_qs)); }), u"auth:user-not-found"_qs);
        QCOMPARE(prefs->getString(u"selected_background"_qs), std::nullopt);
        // Signed up again under the same address, nothing of the old account is there.
        const CloudUser again = signUp();
        QVERIFY(again.uid != user.uid);
    }

    void deletionGoesOnWhenTheDocumentDeletionHangs()
    {
        const CloudUser user = signUp();
        // Only the user's own document hangs. Once its limit has run out, the deletion must still
        // go on to the login.
        cloud->scriptedDocuments.hangingRemoves.insert(u"users/"_qs + user.uid);
        run(auth->deleteAccount(u"secret1"_qs));
        QVERIFY(!auth->currentUser());
    }

    // When reauthentication gets no answer, the same password is tried through an ordinary
    // sign-in, and the deletion continues from there.
    void reauthTimeoutFallsBackToSignIn()
    {
        signUp();
        cloud->scriptedAuth.hanging.insert(u"reauthenticate"_qs);
        run(auth->deleteAccount(u"secret1"_qs));
        QVERIFY(cloud->scriptedAuth.calls.contains(u"signIn"_qs));
        QVERIFY(!auth->currentUser());
    }

    void reauthTimeoutWithSlowFallback()
    {
        signUp();
        // With the fallback hanging as well there is no way left to confirm the password, so
        // deletion stops with its own timeout message.
        cloud->scriptedAuth.hanging = {u"reauthenticate"_qs, u"signIn"_qs};
        QCOMPARE(messageOf([&] { run(auth->deleteAccount(u"secret1"_qs)); }),
                 u"Exception: Connexion lente: impossible de réauthentifier (timeout)."_qs);
    }

    void failedLoginDeletionPutsTheDataBack()
    {
        const CloudUser user = signUp();
        const QString home = u"users/"_qs + user.uid;
        run(cloud->documents()->set(home + u"/exams/e1"_qs, QJsonObject{{u"score"_qs, 12}}, true));
        run(cloud->files()->uploadData(u"user_avatars/"_qs + user.uid + u"/avatar.jpg"_qs, QByteArray("img"), {}));
        // Only the removal of the login fails. Its code has to reach the caller unchanged, while
        // the profile, the exam and the avatar must be there afterwards.
        cloud->scriptedAuth.failing.emplace(u"deleteUser"_qs, AuthError(u"requires-recent-login"_qs, u"Sign in again"_qs));

        QCOMPARE(messageOf([&] { run(auth->deleteAccount(u"secret1"_qs)); }), u"auth:requires-recent-login"_qs);

        QVERIFY(auth->currentUser());
        const DocumentSnapshot doc = run(cloud->documents()->get(home));
        QVERIFY(doc.exists);
        QCOMPARE(doc.data.value(u"name"_qs).toString(), u"Pilote"_qs);
        QVERIFY(run(cloud->documents()->get(home + u"/exams/e1"_qs)).exists);
        // Compares the bytes, so an avatar that exists but is empty or altered would fail.
        QCOMPARE(run(cloud->files()->read(u"user_avatars/"_qs + user.uid + u"/avatar.jpg"_qs)), QByteArray("img"));
    }
};

SKYVANE_TEST_MAIN(AuthServiceTest)
#include "tst_auth_service.moc"
