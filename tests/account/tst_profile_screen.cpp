// The profile page against the local cloud: the live document, the settings it opens and the
// sign-out.
#include "account/ProfileScreenState.h"
#include "AccountServices.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "ui/MessageBar.h"

#include <QCoroTask>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

const QString kPassword = u"secret-pass"_s;
const QUrl kProfile = Pages::url(Page::Profile);

} // namespace

// The services come from AccountServices and run from the first test to the last, while the
// window, the navigator and the user are new for each test. The base page makes depth 1 and the
// profile page depth 2, the numbers the tests count from.
class ProfileScreenTest : public QObject, AccountServices {
    Q_OBJECT
    QTemporaryDir work;
    QUrl basePage;
    std::unique_ptr<QmlHarness> harness;
    RootNavigator* nav = nullptr;
    AppUser user;
    int users = 0;

    QString prefsPath() const { return work.filePath(u"prefs.json"_s); }

    // Writes straight to the cloud, so the page can learn of the new name only from the live
    // document.
    void writeName(const QString& name)
    {
        awaitTask(CloudApp::documents().update(u"users/"_s + user.uid, {{u"name"_s, name}}));
    }

    // The user given here is just the route's argument and may differ from the stored document.
    QQuickItem* openProfile(const AppUser& given)
    {
        Route* route = nav->push(kProfile, {{u"user"_s, given.toVariantMap()}});
        return route->item();
    }
    ProfileScreenState* stateOf(QQuickItem* page) { return page->findChild<ProfileScreenState*>(u"profileState"_s); }
    // Sends a real mouse click to the middle of the item, in scene coordinates. A failing check
    // leaves this helper only: the test is marked as failed but carries on.
    void click(QQuickItem* item)
    {
        QVERIFY(item && item->isVisible());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centre.toPoint());
    }
    QString topPage() const
    {
        return nav->top() ? QString::fromUtf8(nav->top()->item()->metaObject()->className()) : QString();
    }

private slots:
    void initTestCase()
    {
        // A plain page to lie under the profile, so that there is something to go back to before
        // the sign-out.
        QFile page(work.filePath(u"Home.qml"_s));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("import QtQuick\nRectangle { color: \"#223344\" }\n");
        page.close();
        basePage = QUrl::fromLocalFile(page.fileName());

        startServices(work.filePath(u"cloud"_s), prefsPath());
    }

    void cleanupTestCase() { stopServices(); }

    void init()
    {
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(nav);
        nav->push(basePage);

        user = signedUpUser(u"profile%1@example.com"_s.arg(++users), kPassword, u"Amina Pilot"_s);
        // The bar is a single instance that outlives the window, so a message from an earlier test
        // could still be showing.
        MessageBar::instance()->hide();
    }

    void cleanup()
    {
        // Any QML warning fails the test, and the list has to be read before the harness goes.
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
    }

    void showsTheLiveDocument()
    {
        // The page opens with a name that is not the stored one, so finding user.name proves that
        // it was read from the document.
        AppUser stale = user;
        stale.name = u"Name at opening"_s;
        QQuickItem* page = openProfile(stale);
        ProfileScreenState* state = stateOf(page);
        QTRY_VERIFY(state->loaded());
        QCOMPARE(state->name(), user.name);
        QVERIFY(findText(page, user.name));
        QVERIFY(findText(page, user.email));

        writeName(u"Renamed Pilot"_s);
        QTRY_COMPARE(state->name(), u"Renamed Pilot"_s);
        QTRY_VERIFY(findText(page, u"Renamed Pilot"_s));
    }

    void settingsGetTheLatestUser()
    {
        QQuickItem* page = openProfile(user);
        QTRY_VERIFY(stateOf(page)->loaded());
        writeName(u"Latest Name"_s);
        QTRY_COMPARE(stateOf(page)->name(), u"Latest Name"_s);
        // Waits until the page is fully opaque, so the click does not fall into the opening
        // transition.
        QTRY_VERIFY(nav->top()->item()->opacity() >= 1.0);
        click(findItem(page, u"settingsButton"_s));
        QCOMPARE(nav->depth(), 3);
        // The page was opened with the old name; the settings must get the one written since.
        const QVariantMap given = nav->top()->item()->property("user").toMap();
        QCOMPARE(given.value(u"name"_s).toString(), u"Latest Name"_s);
        QCOMPARE(given.value(u"uid"_s).toString(), user.uid);
    }

    void privacyButtonOpensThePolicy()
    {
        QQuickItem* page = openProfile(user);
        QTRY_VERIFY(stateOf(page)->loaded());
        QTRY_VERIFY(nav->top()->item()->opacity() >= 1.0);
        click(findItem(page, u"privacyButton"_s));
        QCOMPARE(nav->depth(), 3);
        QTRY_VERIFY(findText(nav->top()->item(), u"Privacy Policy"_s));
        QVERIFY(findText(nav->top()->item(), u"Skyvane Privacy Policy"_s));
    }

    void signOutLeavesOnlyTheAccountGuard()
    {
        // Sets a background first, so that its clearing at sign-out can be seen.
        awaitTask(theme->setBackground(u"assets/logo.png"_s));
        QQuickItem* page = openProfile(user);
        QTRY_VERIFY(stateOf(page)->loaded());
        QTRY_VERIFY(nav->top()->item()->opacity() >= 1.0);
        QCOMPARE(nav->depth(), 2);
        click(findItem(page, u"logoutButton"_s));
        QTRY_COMPARE(nav->depth(), 1);
        QVERIFY(!CloudApp::auth().currentUser());
        QVERIFY(!prefs->getString(u"selected_background"_s));
        QCOMPARE(theme->selectedBackground(), QString::fromLatin1(ThemeService::kDefaultImage));
        // The account guard is the only route: there is nothing to go back to.
        QVERIFY(nav->top()->item() != page);
        // With a single route left there is nothing to pop.
        QVERIFY(!nav->maybePop());
        QVERIFY(!MessageBar::instance()->isVisible());
    }

    void secondPressWhileSigningOutIsIgnored()
    {
        QQuickItem* page = openProfile(user);
        ProfileScreenState* state = stateOf(page);
        QTRY_VERIFY(state->loaded());
        // The spies start after the page has loaded, so they count just the signals of the
        // sign-out.
        QSignalSpy authChanges(&CloudApp::auth(), &CloudAuth::authStateChanged);
        QSignalSpy depth(nav, &RootNavigator::depthChanged);
        state->signOut();
        // The event loop does not run between the two calls, so the second arrives before the
        // first can have been followed by any queued work.
        state->signOut();
        QTRY_COMPARE(nav->depth(), 1);
        QCOMPARE(authChanges.count(), 1);
        // One replacement of the stack, not two.
        QCOMPARE(depth.count(), 1);
    }

    void failedSignOutShowsTheBar()
    {
        QQuickItem* page = openProfile(user);
        ProfileScreenState* state = stateOf(page);
        QTRY_VERIFY(state->loaded());
        // Also makes sure that the preference file exists, which the removal below needs.
        awaitTask(theme->setBackground(u"assets/logo.png"_s));
        // The preference file can no longer be written: clearing the background fails.
        QVERIFY(QFile::remove(prefsPath()));
        // A folder now stands where the file should be, so saving fails whatever rights the test
        // runs with.
        QVERIFY(QDir().mkdir(prefsPath()));
        state->signOut();
        QTRY_VERIFY(!state->signingOut());
        // Put right before the checks: a failing one returns at once, and the folder would block
        // the preferences for later tests.
        QDir().rmdir(prefsPath());
        QVERIFY(MessageBar::instance()->isVisible());
        QCOMPARE(MessageBar::instance()->text(),
                 u"Échec de la déconnexion: Les modifications n'ont pas pu être enregistrées sur cet appareil."_s);
        QCOMPARE(nav->depth(), 2);
        QCOMPARE(nav->top()->item(), page);
        // The failed clearing keeps the session: the user is still signed in, the page stays on
        // top and the button can be pressed again.
        QVERIFY(CloudApp::auth().currentUser());
        QVERIFY(findItem(page, u"logoutButton"_s)->isEnabled());
    }
};

// The test class is declared in a .cpp file, so the moc include that follows is needed to build
// its meta-object code.
SKYVANE_TEST_MAIN(ProfileScreenTest)
#include "tst_profile_screen.moc"
