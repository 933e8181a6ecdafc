// A newcomer's account, end to end in the whole application: sign-up, a restart that keeps the
// session, sign-out, sign-in, deletion from the settings, and the refused sign-in afterwards.
// Everything is typed and clicked in the real pages. It runs on the embedded cloud, and with
// "--firebase" on the Firebase backend that the settings point at the loopback fakes, the
// session kept in a keyring of the test's own.
//
// The steps run in their order and each starts where the one before it left the program.
#include "account/AccountScreenState.h"
#include "account/AuthCardState.h"
#include "account/AuthWrapperState.h"
#include "account/ProfileScreenState.h"
#include "account/settings/DeleteAccountDialogState.h"
#include "account/settings/SettingsScreenState.h"
#include "AwaitTask.h"
#include "cloud/AuthErrors.h"
#include "cloud/CloudApp.h"
#include "core/ErrorLog.h"
#include "FakeSecureStorage.h"
#include "FirebaseTestCloud.h"
#include "navigation/RootNavigator.h"
#include "platform/AppDirectories.h"
#include "platform/WindowManager.h"
#include "QmlHarness.h"
#include "shell/SplashScreenState.h"
#include "TestMain.h"

#include <QPointer>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

const QUrl kRoot(u"qrc:/qt/qml/Skyvane/core/SkyvaneApp.qml"_s);
// Password hashing is slow on a loaded machine; the splash alone takes 5 s.
constexpr int kSlow = 20000;

const QString kName = u"Amina Bérénice"_s;
const QString kEmail = u"amina.pilote@skyvane.test"_s;
const QString kPassword = u"Vol-de-nuit7"_s;
const QString kUserNotFound = AuthErrors::of(u"user-not-found").message();

} // namespace

class AccountRoundTripTest : public QObject {
    Q_OBJECT
    const TestBackend backend;
    // The Firebase project and the keyring that outlive the program's restarts.
    std::unique_ptr<FirebaseTestCloud> firebase;
    std::shared_ptr<FakeSecureStorage> keyring;
    std::unique_ptr<QmlHarness> harness;
    std::unique_ptr<QtWindowManager> windowManager;
    QString uid;
    // What the account guard of the latest start went through.
    QList<AuthWrapperState::Status> guardStatuses;

    static QString cloudFolder() { return AppDirectories::applicationSupport() + u"/cloud"_s; }
    RootNavigator* nav() const { return RootNavigator::root(); }
    QQuickItem* page() const { return nav() && nav()->top() ? nav()->top()->item() : nullptr; }
    // The top page has finished coming in, so a click lands where its items are drawn.
    bool settled() const { return page() && page()->opacity() >= 1.0 && page()->y() == 0.0; }
    template <typename T> T* onPage() const { return page() ? page()->findChild<T*>() : nullptr; }

    AuthWrapperState::Status guardStatus() const
    {
        auto* guard = onPage<AuthWrapperState>();
        return guard ? guard->status() : AuthWrapperState::Status::Waiting;
    }
    bool onSignInForm() const
    {
        QQuickItem* submit = page() ? findItem(page(), u"submitButton"_s) : nullptr;
        auto* account = onPage<AccountScreenState>();
        return settled() && guardStatus() == AuthWrapperState::Status::SignedOut && account && !account->signedIn()
               && findText(page(), u"Content de vous revoir"_s) && submit && submit->isVisible()
               && submit->property("text").toString() == u"Connexion"_s;
    }
    bool onHomeHub() const
    {
        QQuickItem* entry = page() ? findItem(page(), u"entry:MON COMPTE"_s) : nullptr;
        return settled() && guardStatus() == AuthWrapperState::Status::Home && entry && entry->isVisible();
    }

    bool confirmationShown() const
    {
        return nav() && nav()->depth() > 1 && settled() && findText(page(), u"Inscription réussie"_s);
    }

    // What the window shows, for the failure messages.
    QByteArray where() const
    {
        if (!page())
            return "no page";
        QQuickItem* entry = findItem(page(), u"entry:MON COMPTE"_s);
        return QByteArray(page()->metaObject()->className()) + " depth=" + QByteArray::number(nav()->depth())
               + " opacity=" + QByteArray::number(page()->opacity()) + " y=" + QByteArray::number(page()->y())
               + " guard=" + QByteArray::number(int(guardStatus())) + " hubEntry="
               + (entry ? (entry->isVisible() ? "visible" : "hidden") : "none");
    }

    // Starts the application in a new window, as the program does on a new run.
    void start()
    {
        harness = std::make_unique<QmlHarness>();
        windowManager = std::make_unique<QtWindowManager>(&harness->view);
        WindowManager::setInstance(windowManager.get());
        guardStatuses.clear();
        // The guard appears when the splash hands over; record every state it shows from then on.
        QQuickItem* root = harness->load(kRoot);
        QVERIFY2(root, qPrintable(harness->warnings.join(u'\n')));
        QVERIFY(nav());
        connect(nav(), &RootNavigator::depthChanged, this, [this] {
            auto* guard = onPage<AuthWrapperState>();
            if (!guard || guard->property("recorded").toBool())
                return;
            guard->setProperty("recorded", true);
            guardStatuses << guard->status();
            connect(guard, &AuthWrapperState::changed, this, [this, guard] { guardStatuses << guard->status(); });
        });
        harness->view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&harness->view));
        QTRY_VERIFY_WITH_TIMEOUT(onPage<SplashScreenState>(), kSlow);
    }

    // Ends the running application: its window, then the cloud it opened.
    void stop()
    {
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        QPointer<CloudAuth> auth(&CloudApp::auth());
        WindowManager::setInstance(nullptr);
        windowManager.reset();
        harness.reset();
        CloudApp::install(nullptr);
        QVERIFY(!auth);
        QVERIFY(!CloudApp::isReady());
    }

    void click(QQuickItem* item)
    {
        // Layouts are settled by the next frame: the click goes where the item is drawn.
        QVERIFY(harness->waitForFrame());
        QVERIFY(item);
        QVERIFY(item->isVisible());
        QVERIFY(item->isEnabled());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QVERIFY(harness->view.contentItem()->contains(centre));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centre.toPoint());
    }
    void clickText(const QString& text) { click(findText(page(), text)); }

    // Clicks into the text field and types on the keyboard.
    void type(QQuickItem* field, const QString& text)
    {
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), QString());
        click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        // One key press per character, each carrying its text as a keyboard would.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, &harness->view, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        QCOMPARE(field->property("text").toString(), text);
    }
    // The text field inside one of the account form's labelled fields.
    QQuickItem* formInput(const QString& name) const
    {
        QQuickItem* field = findItem(page(), name);
        return field ? field->property("input").value<QQuickItem*>() : nullptr;
    }

    void signInWith(const QString& email, const QString& password)
    {
        QVERIFY2(onSignInForm(), where());
        type(formInput(u"emailField"_s), email);
        type(formInput(u"passwordField"_s), password);
        click(findItem(page(), u"submitButton"_s));
    }

    // From the home hub: "MON COMPTE" opens the profile of the signed-in user.
    void openProfile()
    {
        QVERIFY2(onHomeHub(), where());
        click(findItem(page(), u"entry:MON COMPTE"_s));
        QTRY_VERIFY_WITH_TIMEOUT(onPage<ProfileScreenState>() && onPage<ProfileScreenState>()->loaded() && settled(), kSlow);
        QCOMPARE(nav()->depth(), 2);
        QCOMPARE(findItem(page(), u"profileName"_s)->property("text").toString(), kName);
        QCOMPARE(findItem(page(), u"profileEmail"_s)->property("text").toString(), kEmail);
    }

    bool onFirebase() const { return backend == TestBackend::Firebase; }

public:
    explicit AccountRoundTripTest(TestBackend backend) : backend(backend) {}

private slots:
    void initTestCase()
    {
        if (!onFirebase())
            return;
        firebase = std::make_unique<FirebaseTestCloud>();
        firebase->useSettings();
        keyring = std::make_shared<FakeSecureStorage>();
        SecureStorage::setInstance(keyring);
    }

    // Nothing the program sent was a request the services would refuse.
    void cleanup()
    {
        if (!firebase)
            return;
        QVERIFY2(firebase->fake.violations().isEmpty(), qPrintable(firebase->fake.violations().join(u'\n')));
        QVERIFY2(firebase->firestore.problems().isEmpty(), qPrintable(firebase->firestore.problems().join(u'\n')));
    }

    void cleanupTestCase()
    {
        if (harness)
            stop();
        SecureStorage::setInstance(nullptr);
        if (firebase)
            firebase->clearSettings();
    }

    void freshMachineShowsTheSignInForm()
    {
        QVERIFY(!QFileInfo::exists(cloudFolder()));
        start();
        QTRY_VERIFY2_WITH_TIMEOUT(onSignInForm(), where(), kSlow);
        // The embedded cloud opens its database; the real one keeps nothing on the machine.
        QCOMPARE(QFileInfo::exists(cloudFolder() + u"/cloud.db"_s), !onFirebase());
        QVERIFY(!CloudApp::auth().currentUser());
        QCOMPARE(nav()->depth(), 1);
    }

    void signUpLandsOnTheHomeHub()
    {
        clickText(u"Pas de compte ? S'inscrire"_s);
        QTRY_VERIFY(findText(page(), u"Créer un compte"_s));
        QCOMPARE(findItem(page(), u"submitButton"_s)->property("text").toString(), u"S'inscrire"_s);
        type(formInput(u"nameField"_s), kName);
        type(formInput(u"emailField"_s), kEmail);
        type(formInput(u"passwordField"_s), kPassword);
        type(formInput(u"confirmPasswordField"_s), kPassword);
        QPointer<AuthCardState> card(onPage<AuthCardState>());
        QVERIFY(card);
        click(findItem(page(), u"submitButton"_s));

        // The guard replaces the page as soon as the account exists: no confirmation shows,
        // and the new account stays signed in while its document is written.
        QTRY_VERIFY2_WITH_TIMEOUT(onHomeHub() || confirmationShown(), where(), kSlow);
        QVERIFY2(!confirmationShown(), "the sign-up confirmation showed over the guard");
        // The submission has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!card || !card->loading(), kSlow);
        QVERIFY2(CloudApp::auth().currentUser(), "the new account was signed out");
        QTRY_VERIFY2_WITH_TIMEOUT(onHomeHub(), where(), kSlow);
        const std::optional<CloudUser> user = CloudApp::auth().currentUser();
        QVERIFY(user);
        QCOMPARE(user->email, kEmail);
        uid = user->uid;
        QCOMPARE(onPage<AuthWrapperState>()->user().value(u"uid"_s).toString(), uid);
        QCOMPARE(onPage<AuthWrapperState>()->user().value(u"name"_s).toString(), kName);
        const DocumentSnapshot document = awaitTask(CloudApp::documents().get(u"users/"_s + uid));
        QVERIFY(document.exists);
        QCOMPARE(document.data.value(u"name"_s).toString(), kName);
        QCOMPARE(document.data.value(u"email"_s).toString(), kEmail);
        QCOMPARE(nav()->depth(), 1);
        if (onFirebase()) {
            QVERIFY(firebase->fake.hasAccount(uid));
            QCOMPARE(firebase->firestore.document(u"users/"_s + uid)->value(u"name"_s).toString(), kName);
            QCOMPARE(keyring->secrets.size(), 1);
        }
    }

    void restartKeepsTheSession()
    {
        const qsizetype before = firebase ? firebase->fake.requests().size() : 0;
        stop();
        start();
        QTRY_VERIFY2_WITH_TIMEOUT(onHomeHub(), where(), kSlow);
        QCOMPARE(CloudApp::auth().currentUser()->uid, uid);
        QCOMPARE(onPage<AuthWrapperState>()->user().value(u"name"_s).toString(), kName);
        QCOMPARE(nav()->depth(), 1);
        QVERIFY(nav()->top()->isFirst());
        // Straight from the splash to the hub: the sign-in form never showed.
        QVERIFY(!guardStatuses.isEmpty());
        QVERIFY2(!guardStatuses.contains(AuthWrapperState::Status::SignedOut),
                 "the sign-in form showed after the restart");
        if (onFirebase()) {
            // The session came back from the keyring: no sign-in was sent, a token was refreshed.
            const QList<HttpFixtureServer::Request> requests = firebase->fake.requests().mid(before);
            QVERIFY(std::none_of(requests.begin(), requests.end(), [](const HttpFixtureServer::Request& r) {
                return r.path.endsWith(u"accounts:signInWithPassword"_s);
            }));
            QVERIFY(std::any_of(requests.begin(), requests.end(), [](const HttpFixtureServer::Request& r) {
                return r.path.endsWith(u"/token"_s);
            }));
        }
    }

    void signOutLandsOnTheSignInForm()
    {
        openProfile();
        click(findItem(page(), u"logoutButton"_s));
        QTRY_VERIFY2_WITH_TIMEOUT(onSignInForm(), where(), kSlow);
        // Nothing to go back to: the navigator holds only the account guard.
        QCOMPARE(nav()->depth(), 1);
        QVERIFY(!CloudApp::auth().currentUser());
        if (onFirebase())
            QVERIFY(keyring->secrets.isEmpty());
    }

    void signInAgainLandsOnTheHomeHub()
    {
        signInWith(kEmail, kPassword);
        QTRY_VERIFY2_WITH_TIMEOUT(onHomeHub(), where(), kSlow);
        QCOMPARE(CloudApp::auth().currentUser()->uid, uid);
        QCOMPARE(nav()->depth(), 1);
    }

    void deletionFromTheSettingsLandsOnTheSignInForm()
    {
        openProfile();
        click(findItem(page(), u"settingsButton"_s));
        QTRY_VERIFY_WITH_TIMEOUT(onPage<SettingsScreenState>()
                                     && onPage<SettingsScreenState>()->status() == SettingsScreenState::Status::Ready
                                     && settled(),
                                 kSlow);
        QCOMPARE(nav()->depth(), 3);

        click(findItem(page(), u"deleteRow"_s));
        QTRY_VERIFY(onPage<DeleteAccountDialogState>() && settled());
        QCOMPARE(nav()->depth(), 4);
        QQuickItem* remove = findItem(page(), u"deleteButton"_s);
        QVERIFY(remove);
        QVERIFY(!remove->isEnabled());
        type(findItem(page(), u"deletePasswordField"_s), kPassword);
        QVERIFY(!remove->isEnabled());
        click(findItem(page(), u"confirmBox"_s));
        QTRY_VERIFY(remove->isEnabled());
        click(remove);

        QTRY_VERIFY2_WITH_TIMEOUT(onSignInForm(), where(), kSlow);
        QCOMPARE(nav()->depth(), 1);
        QVERIFY(!CloudApp::auth().currentUser());
        if (onFirebase()) {
            QVERIFY(!firebase->fake.hasAccount(uid));
            QVERIFY(!firebase->firestore.document(u"users/"_s + uid));
            QVERIFY(keyring->secrets.isEmpty());
        }
    }

    void oldPasswordIsRefusedAfterTheDeletion()
    {
        signInWith(kEmail, kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(findText(page(), kUserNotFound), kSlow);
        auto* card = onPage<AuthCardState>();
        QVERIFY(card);
        QTRY_VERIFY(!card->loading());
        QVERIFY2(onSignInForm(), where());
        QVERIFY(!CloudApp::auth().currentUser());
        // The account's end was the cloud's refusal, not an error of the program.
        QVERIFY2(!QFileInfo::exists(ErrorLog::logPath()), "the error log was written");
    }
};

// "--firebase" (taken before the test's own arguments): the walk on the Firebase backend.
int main(int argc, char** argv)
{
    QTemporaryDir home;
    useTemporaryHome(home);
    std::vector<char*> args(argv, argv + argc);
    const auto flag = std::find_if(args.begin(), args.end(), [](const char* a) { return qstrcmp(a, "--firebase") == 0; });
    const TestBackend backend = flag == args.end() ? TestBackend::Local : TestBackend::Firebase;
    if (flag != args.end())
        args.erase(flag);
    int count = int(args.size());
    QGuiApplication app(count, args.data());
    app.setApplicationName(u"Skyvane"_s);
    AccountRoundTripTest test(backend);
    QTEST_SET_MAIN_SOURCE_PATH
    const int code = QTest::qExec(&test, count, args.data());
    CloudApp::install(nullptr);
    return code;
}
#include "tst_account_round_trip.moc"
