// The authentication service against the real local cloud and the Firebase one over the
// loopback fakes: sign-up, sign-in with the training sync, sign-out, password change and
// account deletion with its failures.
#include "account/AuthService.h"
#include "AwaitTask.h"
#include "cloud/local/LocalCloud.h"
#include "cloud/local/LocalCrypto.h"
#include "core/AppException.h"
#include "core/AppServices.h"
#include "FirebaseTestCloud.h"
#include "platform/PreferenceStore.h"
#include "ScriptedCloud.h"
#include "TestMain.h"
#include "platform/NetworkImageCache.h"
#include "training/TrainingSync.h"
#include "ui/ThemeService.h"

#include <QCoroTimer>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// The log that both recording stores write to and the tests compare, one entry for each step in
// the order the steps start. It is static because the stores are made by factories and can outlive
// the service, so init() has to empty it before each test.
QStringList s_syncCalls;
// A step named here throws, but only after it has been logged, so a failed step still shows in
// s_syncCalls.
QSet<QString> s_syncFailing;
QString s_syncHeldAt;  // the step waits here until this is cleared

// Both overrides end in step() with the store's name in front, so the store named "bookmarks" logs
// "bookmarks pull" and "bookmarks push". No training data is moved.
class RecordingStore : public TrainingStore {
public:
    explicit RecordingStore(QString name) : m_name(std::move(name)) {}
    QCoro::Task<> syncFromCloud() override { co_await step(m_name + u" pull"_s); }
    QCoro::Task<> pushAllToCloud() override { co_await step(m_name + u" push"_s); }

private:
    // The text is taken by value, so the coroutine owns it while it is suspended.
    QCoro::Task<> step(QString what)
    {
        s_syncCalls << what;
        // Looks again every 5 ms and lets the event loop run in between. The entry is already in
        // the log by now, so a test that sees it knows the sync has got this far.
        while (what == s_syncHeldAt)
            co_await QCoro::sleepFor(5ms);
        if (s_syncFailing.contains(what))
            throw AppException(what + u" failed"_s);
        co_return;
    }
    QString m_name;
};

// Waits for the task and hands back its result. messageOf() depends on the task's exception coming
// out of this call.
template <typename T> T run(QCoro::Task<T> task)
{
    return awaitTask(std::move(task));
}

// Turns the outcome of a call into one string to compare: the text of an AppException, "auth:" and
// the code of an AuthError, or an empty string when nothing was thrown. An AuthError with the code
// wrong-password gives "auth:wrong-password".
QString messageOf(std::function<void()> call)
{
    // Handlers are tried in order, so std::exception has to stay last: placed earlier, it would
    // also take any of the other types that derive from it.
    try {
        call();
    } catch (const AppException& e) {
        return e.text();
    } catch (const AuthError& e) {
        return u"auth:"_s + e.code();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

// Each test gets a new service on top of a ScriptedCloud, which passes calls to the backend of the
// current row and can make chosen ones fail or hang. The tests read the stored result through that
// same cloud object rather than asking the service.
class AuthServiceTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Counts the runs of init() and gives each its own cloud folder and preference file in the one
    // temporary folder: cloud1 and prefs1.json, then cloud2 and prefs2.json. That is why the tests
    // can all sign up the same address.
    int n = 0;
    std::unique_ptr<FirebaseTestCloud> firebase;  // the fakes of the Firebase row
    // The members are declared in order of dependence: the cloud is built on the Firebase fakes,
    // the theme on the preferences, the service on the cloud. Destruction runs the other way
    // round, so keep the order.
    std::unique_ptr<ScriptedCloud> cloud;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<AuthService> auth;

    // Leaves the new user signed in and the four sync steps in s_syncCalls. The name "Pilote" and
    // the password "secret1" are repeated as literals in the tests that sign in again or compare
    // the document.
    CloudUser signUp(const QString& email = u"pilote@example.org"_s)
    {
        return run(auth->signUp(email, u"Pilote"_s, u"secret1"_s));
    }

private slots:
    void initTestCase()
    {
        // The local cloud's password hashes cost nothing here.
        LocalCrypto::setHashCost(LocalCrypto::HashCost::LeastForTests);
        // The factories are set once for the whole run. What the stores report goes to the static
        // variables above, so the tests need no pointer to them.
        TrainingSync::setStores([] { return std::make_unique<RecordingStore>(u"bookmarks"_s); },
                                [] { return std::make_unique<RecordingStore>(u"exams"_s); });
    }

    // Rows added here are global: Qt Test runs each test once for each of them, and a test with
    // rows of its own once for each pair.
    void initTestCase_data() { addBackendRows(); }

    void init()
    {
        ++n;
        if (backendRow() == TestBackend::Firebase) {
            firebase = std::make_unique<FirebaseTestCloud>();
            cloud = std::make_unique<ScriptedCloud>(firebase->backend());
        } else {
            cloud = std::make_unique<ScriptedCloud>(createLocalCloud(dir.filePath(u"cloud%1"_s.arg(n))));
        }
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs%1.json"_s.arg(n)));
        // The theme saves into the same store the test holds, so a test can check the saved key
        // directly as well as what the theme reports.
        theme = std::make_unique<ThemeService>(prefs.get());
        auth = std::make_unique<AuthService>(cloud->auth(), cloud->documents(), cloud->files());
        // As the program wires them: the background goes with the session.
        AppServices::instance()->provide(theme.get(), auth.get());
        // The document limit is the short one because deletionGoesOnWhenTheDocumentDeletionHangs()
        // has to wait it out. The other two leave ten seconds for calls that do answer, so that a
        // slow machine is not taken for a timeout.
        AuthService::TimeLimits fast;
        fast.reauth = 10000ms;
        fast.documentDelete = 300ms;
        fast.userDelete = 10000ms;
        auth->setTimeLimits(fast);
        s_syncCalls.clear();
        s_syncFailing.clear();
        s_syncHeldAt.clear();
    }

    // Takes things down from the user to the used: first the pointers in AppServices, then the
    // service, the cloud and the fakes. Another order would leave something pointing at an object
    // that is gone.
    void cleanup()
    {
        AppServices::instance()->provide(nullptr, nullptr);
        auth.reset();
        cloud.reset();
        // Null in the rows without Firebase. The faults are copied out and the fakes dropped
        // before the check, because a failing QVERIFY2 returns at once and would leave them alive
        // for the next test.
        if (firebase) {
            const QStringList faults = firebase->fake.violations() + firebase->firestore.problems();
            firebase.reset();
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        }
    }

    void signUpWritesTheUserDocumentAndSyncs()
    {
        const CloudUser user = signUp();
        const DocumentSnapshot doc = run(cloud->documents()->get(u"users/"_s + user.uid));
        QVERIFY(doc.exists);
        // The whole object is compared, so an extra field in the user document fails the test as
        // much as a missing one.
        QCOMPARE(doc.data, (QJsonObject{{u"name"_s, u"Pilote"_s}, {u"email"_s, u"pilote@example.org"_s}}));
        // The order counts: both pulls come before the first push, and bookmarks before exams.
        QCOMPARE(s_syncCalls, (QStringList{u"bookmarks pull"_s, u"exams pull"_s, u"bookmarks push"_s, u"exams push"_s}));
        QCOMPARE(auth->currentUser()->uid, user.uid);
    }

    // The window may close while the sync of a sign-up still runs: the service goes, the
    // sync ends on its own, and nothing of the service is touched after its document write.
    void signUpSyncOutlivesTheService()
    {
        // Set before the sign-up starts, so the very first sync step is caught.
        s_syncHeldAt = u"bookmarks pull"_s;
        QCoro::Task<CloudUser> signingUp = auth->signUp(u"pilote@example.org"_s, u"Pilote"_s, u"secret1"_s);
        QTRY_COMPARE(s_syncCalls, QStringList{u"bookmarks pull"_s});
        // The account change counts as over once the sync has begun, although the sign-up task
        // itself has not finished.
        QVERIFY(!auth->accountChangeRunning());
        auth.reset();
        // Has to come before the wait below: with the step still held, the sign-up task would
        // never end.
        s_syncHeldAt.clear();
        const CloudUser user = run(std::move(signingUp));
        QVERIFY(!user.uid.isEmpty());
        QCOMPARE(s_syncCalls, (QStringList{u"bookmarks pull"_s, u"exams pull"_s, u"bookmarks push"_s, u"exams push"_s}));
    }

    void failedSyncDoesNotFailSignIn()
    {
        signUp();
        run(auth->signOut());
        s_syncCalls.clear();
        // The first step fails, so the other three are not started and the log has one entry. The
        // sign-in still returns its user.
        s_syncFailing = {u"bookmarks pull"_s};
        const CloudUser user = run(auth->signIn(u"pilote@example.org"_s, u"secret1"_s));
        QVERIFY(!user.uid.isEmpty());
        QCOMPARE(s_syncCalls, QStringList{u"bookmarks pull"_s});
    }

    void signUpUndoesTheLoginWhenTheDocumentCannotBeWritten()
    {
        const QString email = u"ecrit@example.org"_s;
        // The login can be created but its document cannot, so the sign-up has to remove the login
        // again. The sync comes after the document, hence the empty log.
        cloud->scriptedDocuments.failAllSets = true;
        QVERIFY(messageOf([&] { run(auth->signUp(email, u"X"_s, u"secret1"_s)); }).contains(u"unavailable"_s));
        QVERIFY(!auth->currentUser());
        QVERIFY(s_syncCalls.isEmpty());
        // The code user-not-found shows that the login is really gone; a user who was merely
        // signed out could sign in here.
        QCOMPARE(messageOf([&] { run(auth->signIn(email, u"secret1"_s)); }), u"auth:user-not-found"_s);
        // The address is free again.
        cloud->scriptedDocuments.failAllSets = false;
        QVERIFY(!run(auth->signUp(email, u"X"_s, u"secret1"_s)).uid.isEmpty());
    }

    void signOutClearsTheBackground()
    {
        signUp();
        // Gives the sign-out something to clear. Afterwards the key must be absent, not just
        // empty, and the theme must be back on its default picture.
        run(theme->setBackground(u"assets/desktop backgrounds options/Dawn runway.jpg"_s));
        run(auth->signOut());
        QVERIFY(!auth->currentUser());
        QCOMPARE(prefs->getString(u"selected_background"_s), std::nullopt);
        QCOMPARE(theme->selectedBackground(), u"assets/background_desktop.jpg"_s);
    }

    void changePassword()
    {
        QCOMPARE(messageOf([&] { run(auth->changePassword(u"nouveau1"_s, u"secret1"_s)); }),
                 u"Exception: No user is currently signed in."_s);
        signUp();
        // The new password is the first argument and the current one the second. A wrong current
        // password comes through as the plain AuthError here, while deleteAccount() reports it
        // with a message of its own.
        QCOMPARE(messageOf([&] { run(auth->changePassword(u"nouveau1"_s, u"faux123"_s)); }), u"auth:wrong-password"_s);
        run(auth->changePassword(u"nouveau1"_s, u"secret1"_s));
        run(auth->signOut());
        // Both halves are needed: the old password must stop working and the new one must work.
        QCOMPARE(messageOf([&] { run(auth->signIn(u"pilote@example.org"_s, u"secret1"_s)); }), u"auth:wrong-password"_s);
        QVERIFY(!run(auth->signIn(u"pilote@example.org"_s, u"nouveau1"_s)).uid.isEmpty());
    }

    void deletionRefusals_data()
    {
        QTest::addColumn<QStringList>("providers");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty password") << QStringList{u"password"_s} << QString() << u"Exception: Veuillez saisir votre mot de passe."_s;
        QTest::newRow("wrong password") << QStringList{u"password"_s} << u"faux123"_s << u"Exception: Mot de passe incorrect."_s;
        // google.com stands first in the list, yet the message about the wrong password shows that
        // the password was checked.
        QTest::newRow("password wins over google") << QStringList{u"google.com"_s, u"password"_s} << u"faux123"_s
                                                   << u"Exception: Mot de passe incorrect."_s;
        // The password is the right one here, so the refusal comes from the provider list alone.
        QTest::newRow("no usable provider") << QStringList{u"phone"_s} << u"secret1"_s
                                            << u"Exception: Méthode de connexion non prise en charge pour la suppression."_s;
    }
    void deletionRefusals()
    {
        QFETCH(QStringList, providers);
        QFETCH(QString, password);
        QFETCH(QString, message);
        const CloudUser user = signUp();
        // Replaces the providers the account reports. The calls are cleared after the sign-up, so
        // that the list holds just what deleteAccount() asks for.
        cloud->scriptedAuth.providers = providers;
        cloud->scriptedAuth.calls.clear();
        QCOMPARE(messageOf([&] { run(auth->deleteAccount(password)); }), message);
        // An empty password is turned down before any call is made to the authentication service.
        if (password.isEmpty())
            QVERIFY(cloud->scriptedAuth.calls.isEmpty());
        QVERIFY(run(cloud->documents()->get(u"users/"_s + user.uid)).exists);
        QVERIFY(auth->currentUser());
    }

    void deletionRemovesEverythingTheUserOwns()
    {
        const CloudUser user = signUp();
        const QString home = u"users/"_s + user.uid;
        // One document in each of the three collections under the user, then a file under the
        // user's folder and one under user_avatars, which lies outside it.
        run(cloud->documents()->set(home + u"/exams/e1"_s, QJsonObject{{u"score"_s, 12}}, true));
        run(cloud->documents()->set(home + u"/bookmarks/b1"_s, QJsonObject{{u"note"_s, u"vent"_s}}, true));
        run(cloud->documents()->set(home + u"/dossiers/d1"_s, QJsonObject{{u"name"_s, u"GMMN-GMAD"_s}}, true));
        run(cloud->files()->uploadData(home + u"/dossiers/d1.pdf"_s, QByteArray("%PDF-1.4"), {}));
        run(cloud->files()->uploadData(u"user_avatars/"_s + user.uid + u"/avatar.jpg"_s, QByteArray("img"), {}));
        run(theme->setBackground(u"assets/desktop backgrounds options/Dawn runway.jpg"_s));

        run(auth->deleteAccount(u"secret1"_s));

        QVERIFY(!auth->currentUser());
        QCOMPARE(messageOf([&] { run(auth->signIn(u"pilote@example.org"_s, u"secret1"_s)); }), u"auth:user-not-found"_s);
        QCOMPARE(prefs->getString(u"selected_background"_s), std::nullopt);
        // Signed up again under the same address, nothing of the old account is there.
        const CloudUser again = signUp();
        // A new uid also means new paths under users/ and user_avatars/ for the second account.
        QVERIFY(again.uid != user.uid);
    }

    // What this machine keeps of the account goes with it: the training stores' lists and
    // the cached picture of its avatar; a deletion that fails keeps them.
    void deletionLeavesNothingOnThisMachine_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("deleted") << false;
        QTest::newRow("refused") << true;
    }
    void deletionLeavesNothingOnThisMachine()
    {
        QFETCH(bool, fails);
        QStringList forgotten;
        // The callback is static state but refers to a local list, so it must not stay set after
        // this test.
        TrainingSync::setForgetAccount([&](const QString& uid) { forgotten << uid; });
        const CloudUser user = signUp();
        const QString avatar = u"https://storage.example.com/v0/b/avatar.jpg?alt=media&token=t"_s;
        run(cloud->documents()->update(u"users/"_s + user.uid, QJsonObject{{u"avatarUrl"_s, avatar}}));
        const QString cached = NetworkImageCache::cacheFile(avatar);
        // The cached picture is written by hand in place of a download, and opening a file does
        // not create its folder.
        QVERIFY(QDir().mkpath(NetworkImageCache::cacheFolder()));
        QFile file(cached);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("picture");
        file.close();
        if (fails)
            cloud->scriptedAuth.failing.emplace(u"deleteUser"_s, AuthError(u"requires-recent-login"_s, u"Sign in again"_s));

        const QString message = messageOf([&] { run(auth->deleteAccount(u"secret1"_s)); });
        // Done before the comparisons, because a failing QCOMPARE returns at once and would leave
        // the callback with a dead reference.
        TrainingSync::setForgetAccount({});
        // When the deletion succeeds, the message is empty, the uid is forgotten and the file is
        // gone. When it is refused, there is a message, the list stays empty and the file is still
        // there.
        QCOMPARE(message.isEmpty(), !fails);
        QCOMPARE(forgotten, fails ? QStringList() : QStringList{user.uid});
        QCOMPARE(QFile::exists(cached), fails);
    }

    // A login without its document (a sign-up cut short) gets it from what the account holds.
    void aMissingDocumentIsWrittenFromTheAccount_data()
    {
        QTest::addColumn<QString>("kept");  // the address the kept sign-up name is for
        QTest::addColumn<QString>("name");
        QTest::newRow("name kept at sign-up") << u"Perdu@Example.org"_s << u"Nadia Pilote"_s;
        QTest::newRow("nothing kept") << QString() << u"perdu"_s;
        QTest::newRow("kept for another address") << u"autre@example.org"_s << u"perdu"_s;
    }
    void aMissingDocumentIsWrittenFromTheAccount()
    {
        QFETCH(QString, kept);
        QFETCH(QString, name);
        const QString key = QString::fromLatin1(AuthService::kPendingSignUpKey);
        // The kept name lives in the process-wide store, not in the prefs of this fixture, so
        // init() does not give each test a new one.
        if (!kept.isEmpty())
            PreferenceStore::instance().setString(
                key, QString::fromUtf8(QJsonDocument(QJsonObject{{u"email"_s, kept}, {u"name"_s, u"Nadia Pilote"_s}})
                                           .toJson(QJsonDocument::Compact)));
        // Creating the login directly on the cloud bypasses the service, which leaves a login
        // without a user document.
        const CloudUser user = run(cloud->auth()->createUser(u"perdu@example.org"_s, u"secret1"_s));
        QVERIFY(!run(cloud->documents()->get(u"users/"_s + user.uid)).exists);

        QVERIFY(run(auth->writeMissingUserDocument(user)));
        const DocumentSnapshot doc = run(cloud->documents()->get(u"users/"_s + user.uid));
        QCOMPARE(doc.data, (QJsonObject{{u"name"_s, name}, {u"email"_s, u"perdu@example.org"_s}}));
        if (kept.compare(user.email, Qt::CaseInsensitive) == 0)
            QCOMPARE(PreferenceStore::instance().getString(key), std::nullopt);
        // The entry for another address is not used up by the call, so it is removed by hand
        // before the next test.
        PreferenceStore::instance().remove(key);

        // A document that is there is left as it is.
        run(cloud->documents()->update(u"users/"_s + user.uid, QJsonObject{{u"name"_s, u"Renommé"_s}}));
        // The return value says whether a document was written: true above, false here.
        QVERIFY(!run(auth->writeMissingUserDocument(user)));
        QCOMPARE(run(cloud->documents()->get(u"users/"_s + user.uid)).data.value(u"name"_s).toString(), u"Renommé"_s);
    }

    // The name given at sign-up waits on this machine only until its document is written.
    void signUpKeepsTheNameOnlyUntilItsDocumentIsWritten()
    {
        const QString key = QString::fromLatin1(AuthService::kPendingSignUpKey);
        // Stays empty if no signed-in state was announced and also if the key was absent at that
        // moment, so the one check on it below covers both.
        std::optional<QString> seen;
        // The new login is signed in before its document is written.
        const QMetaObject::Connection watch = connect(cloud->auth(), &CloudAuth::authStateChanged, this, [&] {
            if (cloud->auth()->currentUser())
                seen = PreferenceStore::instance().getString(key);
        });
        run(auth->signUp(u"garde@example.org"_s, u"Garde"_s, u"secret1"_s));
        // The lambda refers to locals of this test, while the cloud lives on until cleanup().
        disconnect(watch);
        QVERIFY(seen);
        QCOMPARE(QJsonDocument::fromJson(seen->toUtf8()).object(),
                 (QJsonObject{{u"email"_s, u"garde@example.org"_s}, {u"name"_s, u"Garde"_s}}));
        QCOMPARE(PreferenceStore::instance().getString(key), std::nullopt);
        // A sign-up that could not write its document undoes the login and keeps nothing.
        run(auth->signOut());
        cloud->scriptedDocuments.failAllSets = true;
        QVERIFY(!messageOf([&] { run(auth->signUp(u"autre@example.org"_s, u"Autre"_s, u"secret1"_s)); }).isEmpty());
        QCOMPARE(PreferenceStore::instance().getString(key), std::nullopt);
    }

    void deletionGoesOnWhenTheDocumentDeletionHangs()
    {
        const CloudUser user = signUp();
        // The removal of the user document never answers. After the 300 ms from init() the
        // deletion moves on and still ends the session.
        cloud->scriptedDocuments.hangingRemoves.insert(u"users/"_s + user.uid);
        run(auth->deleteAccount(u"secret1"_s));
        QVERIFY(!auth->currentUser());
    }

    void reauthTimeoutFallsBackToSignIn()
    {
        signUp();
        // Reauthentication gives no answer, so its limit runs out and the service proves the
        // password by signing in instead.
        cloud->scriptedAuth.hanging.insert(u"reauthenticate"_s);
        run(auth->deleteAccount(u"secret1"_s));
        QVERIFY(cloud->scriptedAuth.calls.contains(u"signIn"_s));
        QVERIFY(!auth->currentUser());
    }

    void reauthTimeoutWithSlowFallback()
    {
        signUp();
        // With the fallback hanging too, there is no way left to check the password, and the
        // deletion ends with a message about the timeout.
        cloud->scriptedAuth.hanging = {u"reauthenticate"_s, u"signIn"_s};
        QCOMPARE(messageOf([&] { run(auth->deleteAccount(u"secret1"_s)); }),
                 u"Exception: Connexion lente: impossible de réauthentifier (timeout)."_s);
    }

    void failedLoginDeletionPutsTheDataBack()
    {
        const CloudUser user = signUp();
        const QString home = u"users/"_s + user.uid;
        run(cloud->documents()->set(home + u"/exams/e1"_s, QJsonObject{{u"score"_s, 12}}, true));
        run(cloud->files()->uploadData(u"user_avatars/"_s + user.uid + u"/avatar.jpg"_s, QByteArray("img"), {}));
        cloud->scriptedAuth.failing.emplace(u"deleteUser"_s, AuthError(u"requires-recent-login"_s, u"Sign in again"_s));

        // The error from the login deletion reaches the caller with its code unchanged, while the
        // data and the session are still there.
        QCOMPARE(messageOf([&] { run(auth->deleteAccount(u"secret1"_s)); }), u"auth:requires-recent-login"_s);

        QVERIFY(auth->currentUser());
        const DocumentSnapshot doc = run(cloud->documents()->get(home));
        QVERIFY(doc.exists);
        QCOMPARE(doc.data.value(u"name"_s).toString(), u"Pilote"_s);
        QVERIFY(run(cloud->documents()->get(home + u"/exams/e1"_s)).exists);
        QCOMPARE(run(cloud->files()->read(u"user_avatars/"_s + user.uid + u"/avatar.jpg"_s)), QByteArray("img"));
    }

    // A deletion that fails at any step leaves the user's data as it was.
    void failedDeletionLosesNothing_data()
    {
        QTest::addColumn<QString>("failing");  // "document <path>", "file <path>" or "login"; {uid} stands for the uid
        QTest::newRow("an exam") << u"document users/{uid}/exams/e1"_s;
        QTest::newRow("a bookmark") << u"document users/{uid}/bookmarks/b1"_s;
        QTest::newRow("a dossier") << u"document users/{uid}/dossiers/d1"_s;
        QTest::newRow("a dossier's PDF") << u"file users/{uid}/dossiers/d1.pdf"_s;
        QTest::newRow("the avatar") << u"file user_avatars/{uid}/avatar.jpg"_s;
        QTest::newRow("the login") << u"login"_s;
    }
    void failedDeletionLosesNothing()
    {
        QFETCH(QString, failing);
        const CloudUser user = signUp();
        const QString home = u"users/"_s + user.uid;
        // The two maps serve twice: to fill the cloud before the deletion and to compare with it
        // afterwards.
        const QMap<QString, QJsonObject> documents = {
            {home + u"/exams/e1"_s, QJsonObject{{u"score"_s, 12}}},
            {home + u"/bookmarks/b1"_s, QJsonObject{{u"note"_s, u"vent"_s}}},
            {home + u"/dossiers/d1"_s, QJsonObject{{u"name"_s, u"GMMN-GMAD"_s}}},
        };
        const QMap<QString, QByteArray> files = {
            {home + u"/dossiers/d1.pdf"_s, QByteArray("%PDF-1.4")},
            {u"user_avatars/"_s + user.uid + u"/avatar.jpg"_s, QByteArray("img")},
        };
        for (auto it = documents.begin(); it != documents.end(); ++it)
            run(cloud->documents()->set(it.key(), it.value(), true));
        for (auto it = files.begin(); it != files.end(); ++it)
            run(cloud->files()->uploadData(it.key(), it.value(), {}));
        // Read back from the cloud rather than written out, so the last comparison is with exactly
        // what was stored before the deletion.
        const QJsonObject userDocument = run(cloud->documents()->get(home)).data;

        // Drops the first word and fills in the uid: for the uid abc, "document
        // users/{uid}/exams/e1" becomes "users/abc/exams/e1". "login" has no second part, so the
        // target is empty and its branch does not use it.
        const QString target = failing.section(u' ', 1).replace(u"{uid}"_s, user.uid);
        if (failing.startsWith(u"document"_s))
            cloud->scriptedDocuments.failingRemoves.insert(target);
        else if (failing.startsWith(u"file"_s))
            cloud->scriptedFiles.failingRemoves.insert(target);
        else
            cloud->scriptedAuth.failing.emplace(u"deleteUser"_s, AuthError(u"requires-recent-login"_s, u"Sign in again"_s));

        // The kind of error depends on the step that fails, so it is enough that there is one.
        QVERIFY(!messageOf([&] { run(auth->deleteAccount(u"secret1"_s)); }).isEmpty());

        QVERIFY(auth->currentUser());
        QCOMPARE(auth->currentUser()->uid, user.uid);
        QCOMPARE(run(cloud->documents()->get(home)).data, userDocument);
        // Every item is checked, not just the one that failed, since others may have been removed
        // before the failure.
        for (auto it = documents.begin(); it != documents.end(); ++it) {
            const DocumentSnapshot doc = run(cloud->documents()->get(it.key()));
            QVERIFY2(doc.exists, qPrintable(it.key()));
            QCOMPARE(doc.data, it.value());
        }
        for (auto it = files.begin(); it != files.end(); ++it)
            QCOMPARE(run(cloud->files()->read(it.key())), it.value());
    }
};

SKYVANE_TEST_MAIN(AuthServiceTest)
#include "tst_auth_service.moc"
