// The administrator gate and panel on the local cloud: who gets in, the user list and its
// search, the role changes and deletions, "Me donner admin" and the entry to the panel.
#include "AccountServices.h"
#include "admin/AdminGateState.h"
#include "admin/AdminHomeScreenState.h"
#include "admin/AdminUsersScreenState.h"
#include "cloud/local/LocalCloudAdmin.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "QmlHarness.h"
#include "TextContrast.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "ui/MessageBar.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {
// One password serves every account made here, which lets signIn() take nothing but the user.
const QString kPassword = u"secret-pass"_s;
} // namespace

// Runs the real pages and states against one cloud folder that lasts for the whole class, while
// init() gives each test a new window and the chief's session. Qt Test runs the slots in the order
// they are declared, and that order matters: listsAndSearches() counts exactly three users, so it
// stands before the tests that sign up more, and the test that adds bulk documents stands at the
// end. A test that changes a role or an account which later ones rely on has to put it back.
class AdminPanelTest : public QObject, AccountServices {
    Q_OBJECT
    QTemporaryDir work;
    // Given both to startServices() and to LocalCloudAdmin, so a role set through the latter
    // reaches the store that the pages read.
    QString folder;
    std::unique_ptr<QmlHarness> harness;
    RootNavigator* nav = nullptr;
    AppUser chief;  // an administrator by claim
    AppUser alice;  // no role in her document
    AppUser bob;    // roles {"admin": false}

    // Replaces whoever was signed in and waits for the answer, so the next statement already acts
    // as the new user.
    void signIn(const AppUser& user) { awaitTask(CloudApp::auth().signIn(user.email, kPassword)); }
    QQuickItem* openPanel() { return nav->push(Pages::url(Page::AdminHome))->item(); }
    AdminGateState* gateOf(QQuickItem* page) { return page->findChild<AdminGateState*>(u"gateState"_s); }
    // Null as long as the page holds no user list. The tests take that null as the sign that the
    // gate has not let the user through.
    AdminUsersScreenState* usersOf(QQuickItem* page) { return page->findChild<AdminUsersScreenState*>(u"usersState"_s); }
    QStringList emails(AdminUsersScreenState* list)
    {
        QStringList out;
        for (const AdminUserList::Row& row : list->users()->rows())
            out << row.email;
        return out;
    }
    // Empty when the list does not show the uid. Inside a polling wait, test the result before
    // reading it, because the row can come or go between two polls.
    std::optional<AdminUserList::Row> rowOf(AdminUsersScreenState* list, const QString& uid)
    {
        for (const AdminUserList::Row& row : list->users()->rows())
            if (row.uid == uid)
                return row;
        return std::nullopt;
    }
    // The list of the panel, once read and with every role known.
    AdminUsersScreenState* settledList(QQuickItem* page)
    {
        AdminUsersScreenState* list = nullptr;
        // The lambda stores what it finds in list, so a successful wait leaves the pointer ready
        // for the second wait.
        if (!QTest::qWaitFor([&] { return (list = usersOf(page)) != nullptr; }, 5000))
            return nullptr;
        // The list is read first and the role of a row can arrive later, hence both loading flags.
        // A list without rows counts as settled.
        const bool settled = QTest::qWaitFor([list] {
            if (list->loading())
                return false;
            for (const AdminUserList::Row& row : list->users()->rows())
                if (row.loading)
                    return false;
            return true;
        }, 5000);
        // Null on a timeout of either wait, so callers check the result with QVERIFY before using
        // it.
        return settled ? list : nullptr;
    }
    // Setting the text and starting the search are two calls, in this order, and the wait lets the
    // caller read the new rows at once. A timeout is recorded as a failure but returns from this
    // helper alone, not from the calling test.
    void search(AdminUsersScreenState* list, const QString& text)
    {
        list->setSearchText(text);
        list->search();
        QTRY_VERIFY(!list->loading());
    }

private slots:
    void initTestCase()
    {
        folder = work.filePath(u"cloud"_s);
        startServices(folder, work.filePath(u"prefs.json"_s));
        chief = signedUpUser(u"chief@example.com"_s, kPassword, u"Chief"_s);
        alice = signedUpUser(u"alice@example.com"_s, kPassword, u"Alice"_s);
        bob = signedUpUser(u"bob@example.com"_s, kPassword, u"Bob"_s);
        // Chief gets the role and Bob an explicit refusal, while Alice is left without any entry.
        // The list has to tell the first from the other two.
        LocalCloudAdmin::setAdmin(folder, chief.uid, true);
        LocalCloudAdmin::setAdmin(folder, bob.uid, false);
    }
    void cleanupTestCase() { stopServices(); }
    void init()
    {
        // Tests set this variable and do not clear it themselves. Without this line the address of
        // one test would still be the configured administrator in the next.
        qunsetenv("SKYVANE_ADMIN_EMAIL");
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        nav->push(Pages::url(Page::Upcoming), {{u"title"_s, u"Base"_s}});
        // The message bar is one instance shared by all tests, so what the previous test showed is
        // put away first.
        MessageBar::instance()->hide();
        // The previous test may have ended signed out or as another user. A test that needs
        // someone else signs in again after this.
        signIn(chief);
    }
    void cleanup()
    {
        // A warning from QML fails the test even when all its own checks passed.
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
    }

    void gate_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("nobody") << "nobody" << false;
        QTest::newRow("a user") << "alice" << false;
        QTest::newRow("an administrator by claim") << "chief" << true;
        QTest::newRow("the configured address, without claim") << "configured" << true;
    }
    // Chief needs no step of his own, since init() has signed him in. The "configured" case is
    // Alice again, this time with her address in the environment, so the address alone makes the
    // difference between the two rows.
    void gate()
    {
        QFETCH(QString, who);
        QFETCH(bool, admitted);
        if (who == u"nobody"_s)
            awaitTask(CloudApp::auth().signOut());
        if (who == u"alice"_s || who == u"configured"_s)
            signIn(alice);
        // Set before the page is opened, so the gate finds the address at its first check.
        if (who == u"configured"_s)
            qputenv("SKYVANE_ADMIN_EMAIL", "alice@example.com");
        QQuickItem* page = openPanel();
        AdminGateState* gate = gateOf(page);
        QTRY_VERIFY(!gate->loading());
        QCOMPARE(gate->admin(), admitted);
        QVERIFY(!gate->hasError());
        if (admitted) {
            // The list is awaited because it appears after the gate has decided.
            QTRY_VERIFY(usersOf(page));
            QVERIFY(findText(page, u"Panneau d'administration"_s));
        } else {
            QVERIFY(!usersOf(page));  // the list is never read
            QVERIFY(findText(page, u"Accès administrateur requis"_s));
            QVERIFY(findText(page, who == u"nobody"_s ? u"Connecté en tant que: —"_s : u"Connecté en tant que: alice@example.com"_s));
        }
        if (who == u"configured"_s) {
            // The panel admits the address, the cloud does not: the list is refused.
            AdminUsersScreenState* list = usersOf(page);
            QTRY_VERIFY(!list->loading());
            QVERIFY(list->hasError());
            QCOMPARE(list->error(), u"Accès refusé : ce compte n'a pas les droits nécessaires."_s);
            QVERIFY(findText(page, u"Erreur: "_s + list->error()));
        }
    }

    // The refusal of the list reads over every background (4.5:1 at least).
    void refusalReadsOverEveryBackground()
    {
        signIn(alice);
        qputenv("SKYVANE_ADMIN_EMAIL", "alice@example.com");
        QQuickItem* page = openPanel();
        QTRY_VERIFY(usersOf(page));
        AdminUsersScreenState* list = usersOf(page);
        QTRY_VERIFY(!list->loading());
        QVERIFY(list->hasError());
        // The page must have finished sliding and fading in. Measured earlier, the text would
        // still be mixed with what lies behind it.
        QTRY_VERIFY(page->opacity() >= 1.0 && page->y() == 0);
        for (const QString& background : TextContrast::everyBackground()) {
            awaitTask(theme->setBackground(background));
            // Looked up again for each background, so the measure does not depend on an item found
            // before the change.
            QQuickItem* text = findText(page, u"Erreur: "_s + list->error());
            QVERIFY(text && text->isVisible());
            const TextContrast::Measure m = TextContrast::of(*harness, text);
            QVERIFY2(m.ratio >= 4.5, qPrintable(background + u": "_s + TextContrast::describe(m)));
        }
    }

    // The role is given in the store while the refusal is on screen, and a click on the button
    // must then open the panel without leaving the page.
    void recheckAfterTheRoleIsGiven()
    {
        signIn(alice);
        QQuickItem* page = openPanel();
        AdminGateState* gate = gateOf(page);
        QTRY_VERIFY(!gate->loading());
        QVERIFY(!gate->admin());
        LocalCloudAdmin::setAdmin(folder, alice.uid, true);
        // The click goes to the centre of the button, so the button has to be wholly on screen
        // first.
        QTRY_VERIFY(shownInFull(findItem(page, u"recheckButton"_s)));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(findItem(page, u"recheckButton"_s)));
        QTRY_VERIFY(gate->admin());
        QTRY_VERIFY(usersOf(page));
        // The next tests count on Alice being an ordinary user.
        LocalCloudAdmin::setAdmin(folder, alice.uid, false);
    }

    void listsAndSearches()
    {
        AdminUsersScreenState* list = settledList(openPanel());
        QVERIFY(list);
        QCOMPARE(emails(list).size(), 3);
        QVERIFY(emails(list).contains(u"alice@example.com"_s));
        QCOMPARE(rowOf(list, chief.uid)->isAdmin, true);
        QCOMPARE(rowOf(list, alice.uid)->isAdmin, false);  // asked of the server
        QCOMPARE(rowOf(list, bob.uid)->isAdmin, false);

        search(list, u"ali"_s);
        QCOMPARE(emails(list), QStringList{u"alice@example.com"_s});
        // Blanks around the text are dropped, so "  bob@ " searches for "bob@".
        search(list, u"  bob@ "_s);
        QCOMPARE(emails(list), QStringList{u"bob@example.com"_s});
        search(list, u"ALICE"_s);  // the match keeps letter case
        QVERIFY(emails(list).isEmpty());
        QTRY_VERIFY(findText(nav->top()->item(), u"Aucun utilisateur trouvé"_s));
        // Blanks alone come down to an empty search, which brings back all three users.
        search(list, u"   "_s);
        QCOMPARE(emails(list).size(), 3);
    }

    // Goes through a grant, a withdrawal and a failed grant in one session of the list, checking
    // the message and the row after each of the first two.
    void grantsAndWithdrawsTheRole()
    {
        AdminUsersScreenState* list = settledList(openPanel());
        QVERIFY(list);
        list->toggleAdmin(alice.uid, true);
        QTRY_COMPARE(MessageBar::instance()->text(), u"Admin accordé"_s);
        QTRY_VERIFY(!list->loading() && rowOf(list, alice.uid) && rowOf(list, alice.uid)->isAdmin);
        // The claims are those of the signed-in user, so Alice has to sign in for her new role to
        // be read. Chief then returns to withdraw it.
        signIn(alice);
        QCOMPARE(awaitTask(CloudApp::auth().idTokenClaims()).value(u"roles"_s).toObject().value(u"admin"_s), QJsonValue(true));
        signIn(chief);
        list->toggleAdmin(alice.uid, false);
        QTRY_COMPARE(MessageBar::instance()->text(), u"Admin retiré"_s);
        QTRY_VERIFY(!list->loading() && rowOf(list, alice.uid) && !rowOf(list, alice.uid)->isAdmin);

        // A failure is shown as a sentence, not the answer's status and body; the list stays.
        const int rows = list->users()->rowCount();
        list->toggleAdmin(u"nobody"_s, true);
        QTRY_COMPARE(MessageBar::instance()->text(), u"Erreur: L'élément demandé est introuvable."_s);
        QCOMPARE(MessageBar::instance()->color(), QColor(Qt::red));
        QCOMPARE(list->users()->rowCount(), rows);
    }

    void deletesAfterConfirmation()
    {
        const AppUser carol = signedUpUser(u"carol@example.com"_s, kPassword, u"Carol"_s);
        // Signing Carol up also changed the session, so the administrator signs in again before
        // the panel is opened.
        signIn(chief);
        QQuickItem* page = openPanel();
        AdminUsersScreenState* list = settledList(page);
        QVERIFY(list);
        // The confirmation is a page on the navigator, so depth + 1 means it is open and an
        // unchanged depth means it was never asked for.
        const int depth = nav->depth();

        // One's own card: refused before any dialog.
        list->confirmDeleteUser(chief.uid, chief.email);
        QTRY_COMPARE(MessageBar::instance()->text(), u"Vous ne pouvez pas supprimer votre propre compte."_s);
        QCOMPARE(nav->depth(), depth);

        // "Annuler" keeps the user.
        list->confirmDeleteUser(carol.uid, carol.email);
        QTRY_COMPARE(nav->depth(), depth + 1);
        QVERIFY(findText(nav->top()->item(), u"Confirmer la suppression"_s));
        QVERIFY(findText(nav->top()->item(), u"Supprimer définitivement l'utilisateur\ncarol@example.com?"_s));
        // The value given to pop() is the answer of the dialog: false keeps the user, true
        // deletes.
        nav->pop(false);
        // That nothing happens cannot be polled for. The pause gives an unwanted deletion time to
        // show before the row and the document are checked.
        QTest::qWait(100);
        QVERIFY(rowOf(list, carol.uid));
        QVERIFY(awaitTask(CloudApp::documents().get(u"users/"_s + carol.uid)).exists);

        // "Supprimer" deletes the account and its document, and the list is read again.
        list->confirmDeleteUser(carol.uid, carol.email);
        QTRY_COMPARE(nav->depth(), depth + 1);
        nav->pop(true);
        QTRY_COMPARE(MessageBar::instance()->text(), u"Utilisateur supprimé"_s);
        QTRY_VERIFY(!list->loading() && !rowOf(list, carol.uid));
        QVERIFY(!awaitTask(CloudApp::documents().get(u"users/"_s + carol.uid)).exists);
        // Deleting another account must leave the administrator's own session as it was.
        QVERIFY(CloudApp::auth().currentUser());
        QCOMPARE(CloudApp::auth().currentUser()->uid, chief.uid);
    }

    void giveMyselfTheRole_data()
    {
        QTest::addColumn<bool>("verified");
        QTest::newRow("verified address") << true;
        QTest::newRow("address not verified") << false;
    }
    void giveMyselfTheRole()
    {
        QFETCH(bool, verified);
        // The account of the first row stays in the store, so the second row needs an address of
        // its own.
        const QString email = verified ? u"owner1@example.com"_s : u"owner2@example.com"_s;
        // Signing up leaves the owner signed in, so the panel opens for him and not for the chief
        // of init().
        const AppUser owner = signedUpUser(email, kPassword, u"Owner"_s);
        if (verified)
            LocalCloudAdmin::setEmailVerified(folder, owner.uid);
        qputenv("SKYVANE_ADMIN_EMAIL", email.toUtf8());
        QQuickItem* page = openPanel();
        QTRY_VERIFY(gateOf(page) && !gateOf(page)->loading());
        AdminHomeScreenState* panel = page->findChild<AdminHomeScreenState*>(u"panelState"_s);
        QVERIFY(panel->configuredAdmin());
        QTRY_VERIFY(findItem(page, u"grantSelfButton"_s) && findItem(page, u"grantSelfButton"_s)->isVisible());
        panel->grantSelfAdmin();
        if (verified) {
            QTRY_COMPARE(MessageBar::instance()->text(), u"Admin claim accordé. Veuillez vous déconnecter/reconnecter."_s);
            // This claim stands at the top level of the token, while the role given from the list
            // was read under "roles".
            QCOMPARE(awaitTask(CloudApp::auth().idTokenClaims()).value(u"admin"_s), QJsonValue(true));
        } else {
            QTRY_COMPARE(MessageBar::instance()->text(), u"Erreur: Accès refusé : ce compte n'a pas les droits nécessaires."_s);
            // The refused claim is expected to be present and false. A missing one would compare
            // as undefined and fail.
            QCOMPARE(awaitTask(CloudApp::auth().idTokenClaims()).value(u"admin"_s), QJsonValue(false));
        }
    }

    void theEntryIsForTheConfiguredAddress_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::newRow("configured address") << true;
        QTest::newRow("administrator by claim only") << false;
    }
    // Chief is an administrator by claim in both rows. The button on his profile follows the
    // configured address alone, so it stays hidden in the second row.
    void theEntryIsForTheConfiguredAddress()
    {
        QFETCH(bool, configured);
        if (configured)
            qputenv("SKYVANE_ADMIN_EMAIL", "chief@example.com");
        QQuickItem* profile = nav->push(Pages::url(Page::Profile), {{u"user"_s, chief.toVariantMap()}})->item();
        QQuickItem* entry = findItem(profile, u"adminEntryButton"_s);
        QVERIFY(entry);
        QTRY_COMPARE(entry->isVisible(), configured);
        if (!configured)
            return;
        QTRY_VERIFY(shownInFull(entry));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(entry));
        QTRY_COMPARE(urlOf(nav->top()->item()), Pages::url(Page::AdminHome));
    }

    // Last: the bulk documents stay in the store.
    void showsAtMostFifty()
    {
        // The number is padded to two digits, so 7 gives "bulk07" and the ids run from bulk00 to
        // bulk54. With the accounts already there, the store holds well over fifty documents.
        for (int i = 0; i < 55; ++i)
            LocalCloudAdmin::setAdmin(folder, u"bulk%1"_s.arg(i, 2, 10, QChar(u'0')), false);
        AdminUsersScreenState* list = settledList(openPanel());
        QVERIFY(list);
        QCOMPARE(list->users()->rowCount(), 50);
        // Documents without an e-mail show their id.
        QVERIFY(emails(list).contains(u"bulk00"_s));
    }
};

SKYVANE_TEST_MAIN(AdminPanelTest)
#include "tst_admin_panel.moc"
