// The profile page against the local cloud: the live document, the settings it opens and the
// sign-out.
#include "AccountServices.h"
#include "QmlHarness.h"
#include "TestUsers.h"
#include "TestMain.h"
#include "screens/ProfileScreenState.h"
#include "views/MessageBar.h"
#include "views/RootNavigator.h"

#include <QCoroTask>
#include <QQuickItem>

namespace {

const QString kPassword = u"secret-pass"_qs;
const QUrl kProfile(u"qrc:/qt/qml/Skyvane/screens/ProfileScreen.qml"_qs);

} // namespace

// The local services run for the whole class, while each test gets its own harness, navigator and
// signed-up user. The account store therefore grows from test to test.
class ProfileScreenTest : public QObject, AccountServices {
    Q_OBJECT
    QTemporaryDir work;
    // A plain page at the bottom of the stack, so an opened profile sits at depth 2 and a page
    // opened from it at depth 3.
    QUrl basePage;
    std::unique_ptr<QmlHarness> harness;
    RootNavigator* nav = nullptr;
    AppUser user;
    // Numbers the e-mail addresses (profile1, profile2 and so on), since accounts of earlier tests
    // are still in the cloud.
    int users = 0;

    QString prefsPath() const { return work.filePath(u"prefs.json"_qs); }

    // Writes straight to the cloud, past the page. Its return means the write is done, not that
    // the page has heard of it, so callers wait with QTRY.
    void writeName(const QString& name)
    {
        awaitTask(CloudApp::documents().update(u"users/"_qs + user.uid, {{u"name"_qs, name}}));
    }

    QQuickItem* openProfile(const AppUser& given)
    {
        Route* route = nav->push(kProfile, {{u"user"_qs, given.toVariantMap()}});
        return route->item();
    }
    ProfileScreenState* stateOf(QQuickItem* page) { return page->findChild<ProfileScreenState*>(u"profileState"_qs); }
    // Sends the press to the window at the item's centre in scene coordinates, so Qt's own hit
    // testing decides what receives it.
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
        QFile page(work.filePath(u"Home.qml"_qs));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("import QtQuick\nRectangle { color: \"#223344\" }\n");
        page.close();
        basePage = QUrl::fromLocalFile(page.fileName());

        startServices(work.filePath(u"cloud"_qs), prefsPath());
    }

    void cleanupTestCase() { stopServices(); }

    void init()
    {
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(nav);
        nav->push(basePage);

        user = signedUpUser(u"profile%1@example.com"_qs.arg(++users), kPassword, u"Amina Pilot"_qs);
        // The bar is a single shared instance, so one left open by an earlier test would still be
        // showing.
        MessageBar::instance()->hide();
    }

    void cleanup()
    {
        // A QML warning fails the test that caused it. The list belongs to the harness and must be
        // read before the reset.
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
    }

    void showsTheLiveDocument()
    {
        // The route argument carries a different name from the stored document, so the name
        // checked below can only come from the cloud.
        AppUser stale = user;
        stale.name = u"Name at opening"_qs;
        QQuickItem* page = openProfile(stale);
        ProfileScreenState* state = stateOf(page);
        QTRY_VERIFY(state->loaded());
        QCOMPARE(state->name(), user.name);
        QVERIFY(findText(page, user.name));
        QVERIFY(findText(page, user.email));

        writeName(u"Renamed Pilot"_qs);
        QTRY_COMPARE(state->name(), u"Renamed Pilot"_qs);
        QTRY_VERIFY(findText(page, u"Renamed Pilot"_qs));
    }

    void settingsGetTheLatestUser()
    {
        QQuickItem* page = openProfile(user);
        QTRY_VERIFY(stateOf(page)->loaded());
        writeName(u"Latest Name"_qs);
        QTRY_COMPARE(stateOf(page)->name(), u"Latest Name"_qs);
        // Waits until the page is fully opaque, so the click does not land during the fade-in.
        QTRY_VERIFY(nav->top()->item()->opacity() >= 1.0);
        click(findItem(page, u"settingsButton"_qs));
        QCOMPARE(nav->depth(), 3);
        // The local user still holds "Amina Pilot"; "Latest Name" here proves the button passes on
        // the live user, not the one the page was opened with.
        const QVariantMap given = nav->top()->item()->property("user").toMap();
        QCOMPARE(given.value(u"name"_qs).toString(), u"Latest Name"_qs);
        QCOMPARE(given.value(u"uid"_qs).toString(), user.uid);
    }

    void privacyButtonOpensThePolicy()
    {
        QQuickItem* page = openProfile(user);
        QTRY_VERIFY(stateOf(page)->loaded());
        QTRY_VERIFY(nav->top()->item()->opacity() >= 1.0);
        click(findItem(page, u"privacyButton"_qs));
        QCOMPARE(nav->depth(), 3);
        QTRY_VERIFY(findText(nav->top()->item(), u"Privacy Policy"_qs));
        QVERIFY(findText(nav->top()->item(), u"Skyvane Privacy Policy"_qs));
    }

    void signOutLeavesOnlyTheAccountGuard()
    {
        // Stores a background first, otherwise the checks that it was cleared would pass without
        // any work done.
        awaitTask(theme->setBackground(u"assets/logo.png"_qs));
        QQuickItem* page = openProfile(user);
        QTRY_VERIFY(stateOf(page)->loaded());
        QTRY_VERIFY(nav->top()->item()->opacity() >= 1.0);
        QCOMPARE(nav->depth(), 2);
        click(findItem(page, u"logoutButton"_qs));
        QTRY_COMPARE(nav->depth(), 1);
        QVERIFY(!CloudApp::auth().currentUser());
        QVERIFY(!prefs->getString(u"selected_background"_qs));
        QCOMPARE(theme->selectedBackground(), QString::fromLatin1(ThemeService::kDefaultImage));
        // The account guard is the only route: there is nothing to go back to.
        QVERIFY(nav->top()->item() != page);
        QVERIFY(!nav->maybePop());
        QVERIFY(!MessageBar::instance()->isVisible());
    }

    void secondPressWhileSigningOutIsIgnored()
    {
        QQuickItem* page = openProfile(user);
        ProfileScreenState* state = stateOf(page);
        QTRY_VERIFY(state->loaded());
        // The spies start after sign-up and loading, so they count only signals from the sign-out.
        QSignalSpy authChanges(&CloudApp::auth(), &CloudAuth::authStateChanged);
        QSignalSpy depth(nav, &RootNavigator::depthChanged);
        // Both calls run with no return to the event loop between them.
        state->signOut();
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
        // Storing a background also makes sure the preference file exists, which the removal below
        // needs to succeed.
        awaitTask(theme->setBackground(u"assets/logo.png"_qs));
        // The preference file can no longer be written: clearing the background fails.
        QVERIFY(QFile::remove(prefsPath()));
        // A directory now occupies the file's path, so it cannot be opened for writing.
        QVERIFY(QDir().mkdir(prefsPath()));
        state->signOut();
        QTRY_VERIFY(!state->signingOut());
        // Freed before the checks, because a failing check leaves the function and would keep the
        // path blocked for later tests.
        QDir().rmdir(prefsPath());
        QVERIFY(MessageBar::instance()->isVisible());
        QVERIFY2(MessageBar::instance()->text().startsWith(u"Échec de la déconnexion: Exception: Cannot write preferences"_qs),
                 qPrintable(MessageBar::instance()->text()));
        // The failed attempt leaves stack, page and session as they were, with the button ready
        // for another try.
        QCOMPARE(nav->depth(), 2);
        QCOMPARE(nav->top()->item(), page);
        QVERIFY(CloudApp::auth().currentUser());
        QVERIFY(findItem(page, u"logoutButton"_qs)->isEnabled());
    }
};

SKYVANE_TEST_MAIN(ProfileScreenTest)
#include "tst_profile_screen.moc"
