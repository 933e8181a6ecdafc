// The settings page against the local cloud: name, password and deletion dialogs, the
// background strip and the page of a missing document.
#include "account/settings/ChangePasswordDialogState.h"
#include "account/settings/DeleteAccountDialogState.h"
#include "account/settings/SettingsScreenState.h"
#include "AccountServices.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "TestUsers.h"
#include "TextContrast.h"
#include "ui/MessageBar.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// Each test signs its user up with this password, and several tests type it as the current one or
// sign in with it. At eleven characters it passes the six-character rule for a new password.
const QString kPassword = u"secret-pass"_s;
const QUrl kSettings = Pages::url(Page::Settings);
// The manifest entries, the expected strip and the drawing warnings that cleanup() tolerates are
// all built from this prefix, so a change here moves them together. The closing slash matters
// because file names are appended as they are.
const QString kOptions = u"assets/desktop backgrounds options/"_s;

// Maps each picture's path to an array holding that same path, as JSON bytes. Two names go in, so
// the strip is expected to show three tiles: the default image and these two.
QByteArray manifest()
{
    QJsonObject o;
    for (const QString& name : {u"Alps.jpg"_s, u"Night.png"_s})
        o.insert(kOptions + name, QJsonArray{kOptions + name});
    return QJsonDocument(o).toJson();
}

} // namespace

// Every test starts from a new window and a newly signed-up user, while the cloud, the preferences
// and the theme last for the whole run. The tests drive the page by clicks and then check three
// places: the navigator, the state objects found by object name, and the stored document.
// Navigator depth tells what is open: 1 is the plain base page, 2 the settings page, 3 a dialog
// over it. A dialog that closes must bring the depth to exactly 2.
class SettingsScreenTest : public QObject, AccountServices {
    Q_OBJECT
    QTemporaryDir work;
    // A plain page written to disk by initTestCase(). It lies at the bottom of the stack, so that
    // closing the settings page leaves something to land on.
    QUrl basePage;
    std::unique_ptr<QmlHarness> harness;
    RootNavigator* nav = nullptr;
    // Replaced by init() for each test and each data row. Its uid names the stored document, and
    // its name is the value the name tests expect to find unchanged.
    AppUser user;
    int users = 0;

    // Reads the stored document anew on every call, so a check sees what was really written and
    // not what the page displays.
    QJsonObject document() { return awaitTask(CloudApp::documents().get(u"users/"_s + user.uid)).data; }

    // Waits for the page to be fully opaque and then for its data, since a click during the
    // transition or before the data is there would test nothing. The QTRY macros leave the
    // enclosing function with a bare return, which a function returning a pointer cannot have, so
    // each sits in its own lambda. After a timeout the test is marked failed, but the page is
    // still returned.
    QQuickItem* openSettings()
    {
        QQuickItem* page = nav->push(kSettings, {{u"user"_s, user.toVariantMap()}})->item();
        [&] { QTRY_VERIFY(page->opacity() >= 1.0); }();
        [&] { QTRY_COMPARE(stateOf(page)->status(), SettingsScreenState::Status::Ready); }();
        return page;
    }
    SettingsScreenState* stateOf(QQuickItem* page) { return page->findChild<SettingsScreenState*>(u"settingsState"_s); }
    // Whatever is on top of the navigator, which is a dialog only while one is open. Once it has
    // closed, the same call gives the settings page, so a test must not use it for dialog items
    // after that.
    QQuickItem* dialog() { return nav->top()->item(); }
    template <typename T>
    T* dialogState(const QString& name)
    {
        return dialog()->findChild<T*>(name);
    }
    // The mouse event goes to the window, so the item's centre is mapped to scene coordinates
    // first. A failed check leaves only this helper: the calling test is marked failed but runs
    // on.
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        QVERIFY(item->isVisible());
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centre.toPoint());
    }
    void clickAt(QPoint point) { QTest::mouseClick(&harness->view, Qt::LeftButton, {}, point); }
    // Sets the property instead of sending keys: the whole text is replaced at once, whether or
    // not the field has focus, and an empty string clears it.
    void type(QQuickItem* field, const QString& text)
    {
        QVERIFY(field);
        field->setProperty("text", text);
    }
    // The depth is compared right after the click, so the dialog must be pushed within the click
    // itself. The wait for a frame then lets the dialog be drawn before anything in it is clicked.
    void openDialogFrom(QQuickItem* page, const QString& row)
    {
        const int depth = nav->depth();
        click(findItem(page, row));
        QCOMPARE(nav->depth(), depth + 1);
        QVERIFY(harness->waitForFrame());
    }

private slots:
    void initTestCase()
    {
        QFile page(work.filePath(u"Home.qml"_s));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("import QtQuick\nRectangle { color: \"#223344\" }\n");
        page.close();
        basePage = QUrl::fromLocalFile(page.fileName());

        // The cloud's data and the preferences go into the temporary directory, so a run leaves no
        // trace for the next one. The lambda supplies the asset manifest from memory.
        startServices(work.filePath(u"cloud"_s), work.filePath(u"prefs.json"_s), [] { return manifest(); });
    }

    void cleanupTestCase() { stopServices(); }

    void init()
    {
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(nav);
        nav->push(basePage);
        // The theme outlives a test, so a background chosen by the previous one is dropped before
        // the settings page is opened.
        awaitTask(theme->clearBackground());

        // The counter goes into the address because the cloud is shared by all the tests: a second
        // sign-up with the same address would meet an existing account.
        user = signedUpUser(u"settings%1@example.com"_s.arg(++users), kPassword, u"Amina Pilot"_s);
        // The bar is a single shared instance. A message left over from the previous test would
        // satisfy a wait for visibility, or break a check that nothing is shown.
        MessageBar::instance()->hide();
    }

    // Runs after every test and data row, so an unexpected QML warning fails a test whose own
    // checks all passed.
    void cleanup()
    {
        // Only the chosen test backgrounds, which are not real assets, may fail to draw.
        for (const QString& warning : std::as_const(harness->warnings))
            QVERIFY2(warning.contains(u"image://blurred/"_s + kOptions),
                     qPrintable(warning));
        harness.reset();
    }

    // The rows separate a changed name from one that must not be written. "Amina Pilot  " is 13
    // characters against 11 and must be stored with both spaces, so the comparison with the old
    // name and the write both work on the untrimmed text.
    void nameDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");   // "save" or "outside"
        QTest::addColumn<QString>("stored");   // the name afterwards
        QTest::addColumn<bool>("written");
        QTest::newRow("new name") << u"Yasmine Captain"_s << u"save"_s << u"Yasmine Captain"_s << true;
        QTest::newRow("trailing spaces kept") << u"Amina Pilot  "_s << u"save"_s << u"Amina Pilot  "_s << true;
        QTest::newRow("unchanged") << u"Amina Pilot"_s << u"save"_s << u"Amina Pilot"_s << false;
        QTest::newRow("empty") << QString() << u"save"_s << u"Amina Pilot"_s << false;
        QTest::newRow("tap outside") << u"Other Name"_s << u"outside"_s << u"Amina Pilot"_s << false;
    }
    // For the rows without a write, reading the name back is not enough: writing "Amina Pilot"
    // over itself would look the same. The listener tells them apart, because it would report a
    // write as a snapshot.
    void nameDialog()
    {
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QString, stored);
        QFETCH(bool, written);
        QQuickItem* page = openSettings();
        std::unique_ptr<DocumentListener> listener = CloudApp::documents().listenDocument(u"users/"_s + user.uid);
        QSignalSpy snapshots(listener.get(), &DocumentListener::snapshot);
        // The first snapshot only reports the document as it stands. It is awaited and cleared, so
        // that any later one comes from the dialog.
        QVERIFY(snapshots.wait());
        snapshots.clear();

        openDialogFrom(page, u"nameRow"_s);
        QQuickItem* field = findItem(dialog(), u"nameField"_s);
        QCOMPARE(field->property("text").toString(), user.name);
        QVERIFY(field->hasActiveFocus());
        type(field, typed);
        if (action == u"save"_s)
            click(findItem(dialog(), u"saveButton"_s));
        else
            clickAt(QPoint(10, harness->view.height() - 10));
        // Compared without waiting: the dialog closes within the click, in both the save and the
        // outside case, and does not stay open until the write is done.
        QCOMPARE(nav->depth(), 2);
        if (written) {
            // The write finishes after the dialog is gone, so both checks poll: first the stored
            // name, then the page, which has to follow the document without being opened again.
            QTRY_COMPARE(document().value(u"name"_s).toString(), stored);
            QTRY_COMPARE(stateOf(page)->name(), stored);
        } else {
            // Something that must not happen cannot be polled for, so a late write gets 150 ms to
            // show itself before the count is taken.
            QTest::qWait(150);
            QCOMPARE(snapshots.count(), 0);
            QCOMPARE(document().value(u"name"_s).toString(), stored);
        }
        QVERIFY(!MessageBar::instance()->isVisible());
    }

    // Length is counted in UTF-16 code units, as QString does. Each emoji takes two, so three of
    // them make six and pass, while "abcde" makes five and fails. The "both" row shows that one
    // failing field does not hide the other's message.
    void passwordRules_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("currentError");
        QTest::addColumn<QString>("nextError");
        QTest::newRow("empty current password") << QString() << u"abcdefgh"_s << u"Champ requis"_s << QString();
        QTest::newRow("five characters") << kPassword << u"abcde"_s << QString() << u"6 caractères minimum"_s;
        QTest::newRow("both") << QString() << QString() << u"Champ requis"_s << u"6 caractères minimum"_s;
        QTest::newRow("three emoji are six code units") << kPassword << u"😀😀😀"_s << QString() << QString();
        QTest::newRow("six characters") << kPassword << u"abcdef"_s << QString() << QString();
    }
    void passwordRules()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        QFETCH(QString, currentError);
        QFETCH(QString, nextError);
        QQuickItem* page = openSettings();
        openDialogFrom(page, u"passwordRow"_s);
        auto* state = dialogState<ChangePasswordDialogState>(u"passwordState"_s);
        QVERIFY(state);
        type(findItem(dialog(), u"currentPasswordField"_s), current);
        type(findItem(dialog(), u"newPasswordField"_s), next);
        click(findItem(dialog(), u"saveButton"_s));
        // The rules are applied within the click, so the errors can be read at once. An empty
        // expected error means that the field passed and there is no message to look for.
        QCOMPARE(state->currentPasswordError(), currentError);
        QCOMPARE(state->newPasswordError(), nextError);
        if (!currentError.isEmpty())
            QVERIFY(findText(dialog(), currentError));
        if (!nextError.isEmpty())
            QVERIFY(findText(dialog(), nextError));

        const bool valid = currentError.isEmpty() && nextError.isEmpty();
        if (!valid) {
            // A broken rule keeps the dialog open at depth 3 and starts no request. The rest of
            // the test is for accepted passwords only.
            QCOMPARE(nav->depth(), 3);
            QVERIFY(!state->running());
            return;
        }
        QTRY_VERIFY(MessageBar::instance()->isVisible());
        QCOMPARE(MessageBar::instance()->text(), u"Mot de passe changé avec succès."_s);
        QCOMPARE(MessageBar::instance()->color(), QColor(0x4C, 0xAF, 0x50));
        QCOMPARE(nav->depth(), 2);
        // Depth alone would not show that the same page is back, so the item itself is compared
        // with the one opened at the start.
        QCOMPARE(nav->top()->item(), page);
        // The new password is the account's password now.
        awaitTask(CloudApp::auth().signOut());
        // Signing out first makes this a real sign-in, which succeeds only if the service took the
        // new password. The uid shows that it is still the same account.
        QCOMPARE(awaitTask(CloudApp::auth().signIn(user.email, next)).uid, user.uid);
    }

    // The rules' messages read on the dialog over every background (4.5:1 at least).
    void ruleMessagesReadOverEveryBackground()
    {
        // With a single entry the loop would prove little, so the list must hold more than one
        // background before anything is measured.
        const QStringList backgrounds = TextContrast::everyBackground();
        QVERIFY(backgrounds.size() > 1);
        QQuickItem* page = openSettings();
        openDialogFrom(page, u"passwordRow"_s);
        // One click brings up both messages: the current password is left empty, and "abc" is
        // three units short of six.
        type(findItem(dialog(), u"newPasswordField"_s), u"abc"_s);
        click(findItem(dialog(), u"saveButton"_s));
        for (const QString& background : backgrounds) {
            // The background is changed beneath the open dialog, so both messages stay up and are
            // measured again for each picture.
            awaitTask(theme->setBackground(background));
            for (const QString& message : {u"Champ requis"_s, u"6 caractères minimum"_s}) {
                QQuickItem* text = findText(dialog(), message);
                QVERIFY2(text && text->isVisible(), qPrintable(message));
                const TextContrast::Measure m = TextContrast::of(*harness, text);
                QVERIFY2(m.ratio >= 4.5, qPrintable(message + u" over "_s + background + u": "_s + TextContrast::describe(m)));
            }
        }
    }

    // The service refuses the change, so the dialog must stay with what was typed still in it,
    // ready for correction. The sign-in at the end uses the old password, to show that the refused
    // attempt did not replace it.
    void wrongCurrentPasswordKeepsTheDialog()
    {
        QQuickItem* page = openSettings();
        openDialogFrom(page, u"passwordRow"_s);
        auto* state = dialogState<ChangePasswordDialogState>(u"passwordState"_s);
        type(findItem(dialog(), u"currentPasswordField"_s), u"not-the-password"_s);
        type(findItem(dialog(), u"newPasswordField"_s), u"brand-new-pass"_s);
        click(findItem(dialog(), u"saveButton"_s));
        QTRY_VERIFY(MessageBar::instance()->isVisible());
        // A sentence, not the service's code.
        QCOMPARE(MessageBar::instance()->text(), u"Erreur: Mot de passe incorrect."_s);
        QCOMPARE(MessageBar::instance()->color(), QColor(Qt::red));
        // Polled separately, since the bar may become visible before the state has finished its
        // request.
        QTRY_VERIFY(!state->running());
        QCOMPARE(nav->depth(), 3);
        QCOMPARE(findItem(dialog(), u"currentPasswordField"_s)->property("text").toString(), u"not-the-password"_s);
        awaitTask(CloudApp::auth().signOut());
        QCOMPARE(awaitTask(CloudApp::auth().signIn(user.email, kPassword)).uid, user.uid);
    }

    // Two clicks on the save button may lead to one close only. A second pop would take the
    // settings page as well and leave the depth at 1.
    void secondSaveWhileChangingClosesOnce()
    {
        QQuickItem* page = openSettings();
        openDialogFrom(page, u"passwordRow"_s);
        auto* state = dialogState<ChangePasswordDialogState>(u"passwordState"_s);
        type(findItem(dialog(), u"currentPasswordField"_s), kPassword);
        type(findItem(dialog(), u"newPasswordField"_s), u"brand-new-pass"_s);
        QQuickItem* save = findItem(dialog(), u"saveButton"_s);
        click(save);
        QVERIFY(state->running());
        // The button stays enabled during the change, so the second click really lands on it, and
        // the single close cannot be put down to a disabled button.
        QVERIFY(save->isEnabled());
        click(save);
        QTRY_VERIFY(MessageBar::instance()->isVisible());
        QCOMPARE(MessageBar::instance()->text(), u"Mot de passe changé avec succès."_s);
        // Leaves time for a second completion to pop another page before the depth is checked.
        QTest::qWait(200);
        // Only the dialog went: the settings page is still there.
        QCOMPARE(nav->depth(), 2);
        QCOMPARE(nav->top()->item(), page);
    }

    // Goes through the combinations: neither, box alone, box and password, password alone, and box
    // with the password erased. Only box and password together enable the button. The single
    // letter "x" is enough, so no minimum length applies here.
    void deletionButtonNeedsBoxAndPassword()
    {
        QQuickItem* page = openSettings();
        openDialogFrom(page, u"deleteRow"_s);
        auto* state = dialogState<DeleteAccountDialogState>(u"deleteState"_s);
        QQuickItem* remove = findItem(dialog(), u"deleteButton"_s);
        QQuickItem* field = findItem(dialog(), u"deletePasswordField"_s);
        QVERIFY(!remove->isEnabled());
        QCOMPARE(field->property("echoMode").toInt(), 2);  // TextInput.Password
        click(findItem(dialog(), u"eyeButton"_s));
        // Mode 0 is TextInput.Normal: the eye button shows the password as plain text.
        QCOMPARE(field->property("echoMode").toInt(), 0);
        QVERIFY(!state->passwordHidden());

        click(findItem(dialog(), u"confirmBox"_s));
        QVERIFY(state->confirmed());
        QVERIFY(!remove->isEnabled());
        type(field, u"x"_s);
        QVERIFY(remove->isEnabled());
        click(findItem(dialog(), u"confirmBox"_s));
        QVERIFY(!remove->isEnabled());
        // Ticks the box again, so that erasing the password is the one thing left that can disable
        // the button.
        click(findItem(dialog(), u"confirmBox"_s));
        type(field, QString());
        QVERIFY(!remove->isEnabled());

        // A tap outside does not close it; "Annuler" does.
        clickAt(QPoint(10, harness->view.height() - 10));
        QCOMPARE(nav->depth(), 3);
        click(findItem(dialog(), u"cancelButton"_s));
        QCOMPARE(nav->depth(), 2);
    }

    // A successful deletion removes the dialog and the settings page together, from depth 3 to 1,
    // signs the user out and shows no message.
    void deletionLeavesOnlyTheAccountGuard()
    {
        QQuickItem* page = openSettings();
        QVERIFY(harness->waitForFrame());
        openDialogFrom(page, u"deleteRow"_s);
        click(findItem(dialog(), u"confirmBox"_s));
        type(findItem(dialog(), u"deletePasswordField"_s), kPassword);
        click(findItem(dialog(), u"deleteButton"_s));
        // Read directly after the click: the deletion is already marked as running, and "Annuler"
        // is disabled, so the dialog cannot be cancelled halfway.
        QVERIFY(dialogState<DeleteAccountDialogState>(u"deleteState"_s)->deleting());
        QVERIFY(!findItem(dialog(), u"cancelButton"_s)->isEnabled());
        QTRY_COMPARE(nav->depth(), 1);
        // The base page is the last one, and a request to go back must be refused there instead of
        // emptying the navigator.
        QVERIFY(!nav->maybePop());
        QVERIFY(!CloudApp::auth().currentUser());
        QVERIFY(!MessageBar::instance()->isVisible());
        // The sign-in has to be refused with AuthError. If it succeeds, QFAIL ends the test; an
        // exception of another type is not caught here.
        try {
            awaitTask(CloudApp::auth().signIn(user.email, kPassword));
            QFAIL("the account still exists");
        } catch (const AuthError&) {
        }
    }

    // With a wrong password the dialog stays open and the button enabled, which means that box and
    // text are kept and the user can try again. The document still holding its name shows that the
    // user's data is not removed ahead of the password check.
    void failedDeletionShowsTheMessageOnly()
    {
        QQuickItem* page = openSettings();
        openDialogFrom(page, u"deleteRow"_s);
        auto* state = dialogState<DeleteAccountDialogState>(u"deleteState"_s);
        click(findItem(dialog(), u"confirmBox"_s));
        type(findItem(dialog(), u"deletePasswordField"_s), u"wrong password"_s);
        click(findItem(dialog(), u"deleteButton"_s));
        QTRY_VERIFY(!state->deleting());
        QCOMPARE(MessageBar::instance()->text(), u"Erreur: Mot de passe incorrect."_s);
        QCOMPARE(MessageBar::instance()->color(), QColor(Qt::red));
        QCOMPARE(nav->depth(), 3);
        QVERIFY(findItem(dialog(), u"deleteButton"_s)->isEnabled());
        QCOMPARE(document().value(u"name"_s).toString(), user.name);
    }

    // The bar's text is "Erreur: " followed by the error without a leading "Exception: ". From
    // "Exception: a Exception: b" only the first is cut, giving "Erreur: a Exception: b"; an error
    // without the prefix is kept whole.
    void failureTextLosesItsFirstPrefix_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("bar");
        QTest::newRow("service message") << u"Exception: Mot de passe incorrect."_s << u"Erreur: Mot de passe incorrect."_s;
        QTest::newRow("other error") << u"[internal-error] boom"_s << u"Erreur: [internal-error] boom"_s;
        QTest::newRow("only the first") << u"Exception: a Exception: b"_s << u"Erreur: a Exception: b"_s;
    }
    void failureTextLosesItsFirstPrefix()
    {
        QFETCH(QString, error);
        QFETCH(QString, bar);
        // The function is static, so the rows need neither a dialog nor a failing service.
        QCOMPARE(DeleteAccountDialogState::failureText(error), bar);
    }

    void backgroundStripMovesTheBorder()
    {
        harness->view.resize(1280, 1100);  // the whole list in view
        QQuickItem* page = openSettings();
        // The default image comes first, then the manifest's pictures. QJsonObject keeps its keys
        // sorted, so Alps stands before Night whatever the order of insertion.
        const QStringList expected{QString::fromLatin1(ThemeService::kDefaultImage), kOptions + u"Alps.jpg"_s,
                                   kOptions + u"Night.png"_s};
        QCOMPARE(stateOf(page)->backgrounds(), expected);
        // Looks the tile up again on every call and gives null while it has not been created,
        // which is why the first use below polls.
        auto border = [&](const QString& path) {
            QQuickItem* tile = findItem(page, u"background:"_s + path);
            return tile ? findItem(tile, u"selectionBorder"_s) : nullptr;
        };
        QTRY_VERIFY(border(expected[2]));
        QVERIFY(border(expected[0])->isVisible());
        QVERIFY(!border(expected[1])->isVisible());
        // The border of a Rectangle is a grouped property, an object of its own, so its colour is
        // read in two steps.
        QCOMPARE(border(expected[0])->property("border").value<QObject*>()->property("color").value<QColor>(),
                 QColor(0x50, 0xE3, 0xC2));

        click(findItem(page, u"background:"_s + expected[2]));
        // One click must reach the theme, the saved preference and the border, all without
        // waiting. The border has to leave the old tile as well, so that only one is marked.
        QCOMPARE(theme->selectedBackground(), expected[2]);
        QCOMPARE(prefs->getString(u"selected_background"_s), std::optional<QString>(expected[2]));
        QVERIFY(border(expected[2])->isVisible());
        QVERIFY(!border(expected[0])->isVisible());

        // A change made elsewhere moves it too.
        awaitTask(theme->setBackground(expected[1]));
        QVERIFY(border(expected[1])->isVisible());
        QVERIFY(!border(expected[2])->isVisible());
        // With no background chosen, the default image counts as the selected one again.
        awaitTask(theme->clearBackground());
        QVERIFY(border(expected[0])->isVisible());
    }

    // The header row scrolls away with the rest: the page is one list.
    void headerScrollsWithTheList()
    {
        // A low window makes the content taller than the view. Without that there would be nothing
        // to scroll, and the check of contentHeight below would fail.
        harness->view.resize(1280, 480);
        QQuickItem* page = openSettings();
        QQuickItem* header = findItem(page, u"settingsHeader"_s);
        QQuickItem* deleteRow = findItem(page, u"deleteRow"_s);
        QVERIFY(header && deleteRow);
        // Climbs the parents to the nearest Flickable, which ListView also derives from, and gives
        // null when there is none. Header and last row must arrive at the same one.
        auto flickableOf = [](QQuickItem* item) {
            while (item && !item->inherits("QQuickFlickable"))
                item = item->parentItem();
            return item;
        };
        QQuickItem* list = flickableOf(header);
        QVERIFY(list);
        QCOMPARE(flickableOf(deleteRow), list);
        QVERIFY(list->property("contentHeight").toReal() > list->height());
        const qreal top = header->mapToScene({0, 0}).y();
        // The largest scroll position is the content height less the visible height: 900 of
        // content in a view of 480 would give 420.
        list->setProperty("contentY", list->property("contentHeight").toReal() - list->height());
        QVERIFY(harness->waitForFrame());
        // Moving up by more than its own height shows that the header went with the content and is
        // not pinned to the top.
        QVERIFY(header->mapToScene({0, 0}).y() < top - header->height());
    }

    // The document is removed while the page is already open and Ready, so the page must notice
    // the loss by itself and turn to the error page.
    void removedDocumentShowsTheErrorPage()
    {
        QQuickItem* page = openSettings();
        awaitTask(CloudApp::documents().remove(u"users/"_s + user.uid));
        QTRY_COMPARE(stateOf(page)->status(), SettingsScreenState::Status::Error);
        QQuickItem* errorPage = findItem(page, u"errorPage"_s);
        QVERIFY(errorPage->isVisible());
        QVERIFY(findText(errorPage, u"Error loading user data."_s));
        // The page keeps the title bar and a way back.
        QVERIFY(findText(errorPage, u"Paramètres"_s));
        click(findItem(errorPage, u"backButton"_s));
        QCOMPARE(nav->depth(), 1);
    }
};

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included below it, or the
// build lacks the class's meta-object code.
SKYVANE_TEST_MAIN(SettingsScreenTest)
#include "tst_settings_screen.moc"
