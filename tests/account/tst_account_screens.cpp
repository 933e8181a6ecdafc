// The account guard, the sign-in card and the home hub, on the real local cloud.
#include "account/AuthCardState.h"
#include "account/AuthWrapperState.h"
#include "AccountServices.h"
#include "AwaitTask.h"
#include "navigation/Navigation.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "platform/ProcessControl.h"
#include "QmlHarness.h"
#include "shell/HomeScreenState.h"
#include "TestMain.h"
#include "TextContrast.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {
// Takes the place of the real process control, so that the home screen's exit entry leaves its
// code in a list and the test program keeps running.
class RecordingExit : public ProcessControl {
public:
    // Exit codes in the order of the calls; the length shows how often an exit was asked for.
    QList<int> exits;
    void exit(int code) override { exits << code; }
    bool start(const QString&) override { return false; }
};
} // namespace

// Qt Test runs the slots in their declared order, in one process and one temporary folder. Each
// test gets its own cloud and preferences, but whatever is written directly under dir stays for
// the tests after it.
class AccountScreensTest : public QObject, AccountServices {
    Q_OBJECT
    QTemporaryDir dir;
    // Counts the calls of init(), which Qt Test makes before every data row as well as before
    // every plain test. The three guard tests take 1 to 3, and the seven rows of cardRules take 4
    // to 10.
    int n = 0;

private slots:
    void cleanupTestCase() { stopServices(); }

    void init()
    {
        // Raised before use: the first test works on cloud1 and prefs1.json, and no later one
        // finds accounts or settings that an earlier one stored.
        ++n;
        startServices(dir.filePath(u"cloud%1"_s.arg(n)), dir.filePath(u"prefs%1.json"_s.arg(n)));
    }

    void guardFollowsTheAccountAndItsDocument()
    {
        AuthWrapperState guard;
        // No QML engine builds this guard, so the test makes the call an engine makes once an
        // object's properties are set. The status is still Waiting when the call returns; it
        // changes while QTRY_COMPARE runs the event loop.
        guard.componentComplete();
        QCOMPARE(guard.status(), AuthWrapperState::Status::Waiting);
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::SignedOut);

        const CloudUser user = awaitTask(auth->signUp(u"a@b.co"_s, u"Amina"_s, u"secret1"_s));
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::Home);
        QCOMPARE(guard.user().value(u"name"_s).toString(), u"Amina"_s);
        QCOMPARE(guard.user().value(u"uid"_s).toString(), user.uid);

        // Written straight to the document store, past the auth service: the guard has to follow
        // the document itself, without a new sign-in.
        awaitTask(CloudApp::documents().update(u"users/"_s + user.uid, QJsonObject{{u"name"_s, u"Amina B."_s}}));
        QTRY_COMPARE(guard.user().value(u"name"_s).toString(), u"Amina B."_s);

        // The document removed on the cloud side: back to the account screen.
        awaitTask(CloudApp::documents().remove(u"users/"_s + user.uid));
        // The login is still signed in at this point, so SignedOut here comes from the missing
        // document alone.
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::SignedOut);

        awaitTask(auth->signOut());
        // The guard already shows SignedOut; ending the login must leave it there.
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::SignedOut);
    }

    // A login found without its document as it signs in (a sign-up cut short) gets it from
    // what the account holds, and reaches the home hub; a document removed later still leads
    // to the account screen.
    void guardWritesTheDocumentALoginLacks()
    {
        AuthWrapperState guard;
        guard.componentComplete();
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::SignedOut);
        QList<AuthWrapperState::Status> seen;
        // Recording starts after the guard has settled on SignedOut. Connected any earlier, the
        // list would hold that first state and the check below would fail.
        connect(&guard, &AuthWrapperState::changed, this, [&] { seen << guard.status(); });
        // createUser on the cloud makes the login alone, whereas the auth service's signUp also
        // gives it a user document. This is how the test gets a sign-up cut short.
        const CloudUser user = awaitTask(CloudApp::auth().createUser(u"coupe@b.co"_s, u"secret1"_s));
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::Home);
        QCOMPARE(guard.user().value(u"name"_s).toString(), u"coupe"_s);
        QCOMPARE(guard.user().value(u"email"_s).toString(), u"coupe@b.co"_s);
        QCOMPARE(guard.user().value(u"uid"_s).toString(), user.uid);
        // The sign-in card never showed on the way.
        QVERIFY2(!seen.contains(AuthWrapperState::Status::SignedOut), qPrintable(QString::number(seen.size())));

        awaitTask(CloudApp::documents().remove(u"users/"_s + user.uid));
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::SignedOut);
        // The guard must not write the document again after a later removal. The pause lets the
        // event loop run for 50 ms, so that such a write would have time to show in the read
        // below.
        QTest::qWait(50);
        QVERIFY(!awaitTask(CloudApp::documents().get(u"users/"_s + user.uid)).exists);
        awaitTask(auth->signOut());
    }

    // A user document over the bounds is set aside with a sentence, never laid out.
    void guardSetsAsideADocumentOverTheBounds()
    {
        AuthWrapperState guard;
        guard.componentComplete();
        const CloudUser user = awaitTask(auth->signUp(u"long@b.co"_s, u"Long"_s, u"secret1"_s));
        // Home is reached with an ordinary document first. Otherwise the SignedOut awaited below
        // could be the guard's state from before the sign-up.
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::Home);
        // A name of 5 x 1024 x 1024 = 5,242,880 characters, sent directly to the document store so
        // that no form rule stands in the way.
        awaitTask(CloudApp::documents().update(u"users/"_s + user.uid, QJsonObject{{u"name"_s, QString(5 * 1024 * 1024, u'x')}}));
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::SignedOut);
        // The earlier, valid user data must go too: the guard keeps neither the old name nor the
        // oversized one.
        QVERIFY(guard.user().isEmpty());
        awaitTask(auth->signOut());
    }

    // Each row gives the mode, the four inputs and the four messages expected for them, in the
    // same order; {} is an empty string. The login rows leave the name and the confirmation empty
    // and expect no message for either.
    void cardRules_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<QStringList>("fields");  // name, email, password, confirmation
        QTest::addColumn<QStringList>("errors");  // name, email, password, confirmation
        const QString shortPw = u"Entrez un mot de passe de 6 caractères ou plus"_s;
        // This row and the next stand on both sides of the limit: five characters are refused, six
        // pass.
        QTest::newRow("5 characters") << true << QStringList{{}, u"a@b.co"_s, u"12345"_s, {}} << QStringList{{}, {}, shortPw, {}};
        QTest::newRow("6 characters") << true << QStringList{{}, u"a@b.co"_s, u"123456"_s, {}} << QStringList{{}, {}, {}, {}};
        QTest::newRow("empty e-mail") << true << QStringList{{}, {}, u"123456"_s, {}} << QStringList{{}, u"Entrez un email"_s, {}, {}};
        // The confirmation is compared with its letter case: "Secret1" and "secret1" differ.
        QTest::newRow("letter case differs")
            << false << QStringList{u"N"_s, u"a@b.co"_s, u"Secret1"_s, u"secret1"_s}
            << QStringList{{}, {}, {}, u"Les mots de passe ne correspondent pas"_s};
        // The name is not trimmed before the check for emptiness, so three spaces pass where the
        // empty name of the next row is refused.
        QTest::newRow("spaces are a name") << false << QStringList{u"   "_s, u"a@b.co"_s, u"secret1"_s, u"secret1"_s}
                                           << QStringList{{}, {}, {}, {}};
        QTest::newRow("no name") << false << QStringList{{}, u"a@b.co"_s, u"secret1"_s, u"secret1"_s}
                                 << QStringList{u"Entrez votre nom"_s, {}, {}, {}};
        // The length is counted in UTF-16 code units. The last character lies beyond U+FFFF and
        // takes two, so 4 + 2 = 6 reaches the minimum although only five characters are seen.
        QTest::newRow("two code units") << true << QStringList{{}, u"a@b.co"_s, u"1234\U0001F6EB"_s, {}} << QStringList{{}, {}, {}, {}};
    }
    void cardRules()
    {
        QFETCH(bool, login);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, errors);
        AuthCardState card;
        card.setIsLogin(login);
        const bool sent = card.submit(fields[0], fields[1], fields[2], fields[3]);
        // The extra parentheses keep the commas inside the braces from being read as separators of
        // the macro's arguments.
        QCOMPARE((QStringList{card.nameError(), card.emailError(), card.passwordError(), card.confirmError()}), errors);
        // submit() tells whether the form was sent, which must be so exactly when the row expects
        // no message. "5 characters" joins to the password message, so sent must be false there.
        QCOMPARE(sent, errors.join(QString()).isEmpty());
        // The card is a local object, so a running submission is awaited before it is destroyed.
        // Its outcome does not matter here: the rows test the form's own rules.
        if (sent)
            QTRY_VERIFY(!card.loading());
    }

    void refusalShowsTheServiceMessage()
    {
        AuthCardState card;
        // The input meets the form's rules, so submit() returns true; the refusal arrives later
        // from the cloud, which has no such account.
        QVERIFY(card.submit({}, u"nobody@b.co"_s, u"secret1"_s, {}));
        QTRY_VERIFY(!card.loading());
        QVERIFY(!card.errorMessage().isEmpty());
        // Switching the mode empties everything.
        QSignalSpy reset(&card, &AuthCardState::formReset);
        // A new card is in login mode, as the submission above passed without a name or a
        // confirmation. This call is therefore a real change of mode, and it must signal the reset
        // exactly once.
        card.setIsLogin(false);
        QCOMPARE(reset.count(), 1);
        QVERIFY(card.errorMessage().isEmpty());
    }

    void resetAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << u"a@b.co"_s << true;
        // Spaces around an address do not make it invalid.
        QTest::newRow("spaces around") << u"  a@b.co  "_s << true;
        QTest::newRow("no dot after the at") << u"a@bco"_s << false;
        QTest::newRow("nothing before the at") << u"@b.co"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void resetAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        AuthCardState card;
        card.setResetEmail(address);
        card.doSend();
        QTRY_VERIFY(!card.sending());
        // Compares two truth values: the format message must be there for a refused address and
        // absent for an accepted one.
        QCOMPARE(card.resetError() == u"Entrez un email valide"_s, !accepted);
        // An accepted address goes to the cloud, which knows no such account and answers as
        // for a known one: whether an address has an account is not told.
        if (accepted)
            QCOMPARE(card.resetError(), QString());
    }

    void resetWritesTheMessageAndPrefillsOnlyAfterAValidSubmission()
    {
        awaitTask(auth->signUp(u"reset@b.co"_s, u"R"_s, u"secret1"_s));
        awaitTask(auth->signOut());
        QmlHarness harness;
        auto* nav = harness.showNavigator();
        AuthCardState card;
        // "123" breaks the password rule, so the form is not sent and its address is not kept for
        // the dialog: the field opens empty.
        card.submit({}, u"reset@b.co"_s, u"123"_s, {});
        card._showResetPasswordDialog();
        QCOMPARE(card.resetEmail(), QString());
        nav->pop();
        // "wrongpw" is long enough for the form, so this submission counts as valid although the
        // cloud refuses it. That is enough for the address to be filled in when the dialog opens
        // again.
        QVERIFY(card.submit({}, u"reset@b.co"_s, u"wrongpw"_s, {}));
        QTRY_VERIFY(!card.loading());
        card._showResetPasswordDialog();
        QCOMPARE(card.resetEmail(), u"reset@b.co"_s);
        card.doSend();
        card.doSend();  // a second send while one runs does nothing
        QTRY_VERIFY(findText(nav, u"Email envoyé"_s));
        // The outbox lies directly under dir, beside the numbered cloud folders, so init() does
        // not renew it. The count of 1 relies on the earlier tests sending to no existing account;
        // resetDialogIcons, which does send to one, is declared later.
        const QDir outbox(dir.filePath(u"outbox"_s));
        QCOMPARE(outbox.entryList(QDir::Files).size(), 1);
        Navigation().popRoute();
        QTRY_VERIFY(!card.sending());
        // The test pops one route, the confirmation. The reset dialog was on the navigator as
        // well, so depth 0 shows that the card closed it by itself.
        QCOMPARE(nav->depth(), 0);

        // An address without an account gets the same answer, and nothing is written for it.
        QTRY_VERIFY(!findText(nav, u"Email envoyé"_s));
        // The text of the first confirmation has gone by now, so the one found below belongs to
        // this second send. No reset dialog is open this time, and the depth of 1 is the
        // confirmation alone.
        card.setResetEmail(u"nobody@b.co"_s);
        card.doSend();
        QTRY_COMPARE(nav->depth(), 1);
        QTRY_VERIFY(findText(nav, u"Email envoyé"_s));
        QCOMPARE(card.resetError(), QString());
        // Still the single message of the first send.
        QCOMPARE(outbox.entryList(QDir::Files).size(), 1);
        Navigation().popRoute();
        QTRY_VERIFY(!card.sending());
    }

    // The reset dialog, opened from the card's button (which held the focus), takes the keys
    // in its field at once, so Enter sends; after a refused send the field has them again.
    void resetFieldTakesTheKeysWhenTheDialogOpens()
    {
        QmlHarness harness;
        auto* nav = harness.showNavigator();
        harness.view.requestActivate();
        // Key events and the active focus need an active window.
        QVERIFY(QTest::qWaitForWindowActive(&harness.view));
        nav->push(Pages::url(Page::Account));
        QQuickItem* page = nav->top()->item();
        QTRY_VERIFY(findText(page, u"Mot de passe oublié ?"_s) && findText(page, u"Mot de passe oublié ?"_s)->isVisible());
        QVERIFY(harness.waitForFrame());
        QQuickItem* forgot = findText(page, u"Mot de passe oublié ?"_s);
        // The search finds the text item, while the focus and the click belong to the button
        // around it; the loop climbs to that button or ends on null.
        while (forgot && !forgot->inherits("QQuickAbstractButton"))
            forgot = forgot->parentItem();
        QVERIFY(forgot);
        // Gives the button the focus on purpose, so that the dialog has to take it over.
        forgot->forceActiveFocus();
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, centreOf(forgot));
        QTRY_COMPARE(nav->depth(), 2);
        QVERIFY(harness.waitForFrame());
        // The dialog exposes the card it works for; reading the address there shows that the typed
        // keys reached the card and not just the field.
        auto* card = qobject_cast<AuthCardState*>(nav->top()->item()->property("card").value<QObject*>());
        QVERIFY(card);
        QQuickItem* focused = harness.view.activeFocusItem();
        QVERIFY(focused);
        QCOMPARE(focused->property("placeholderText").toString(), u"Email"_s);
        for (const char c : QByteArray("not-an-address"))
            QTest::keyClick(&harness.view, c);
        QCOMPARE(card->resetEmail(), u"not-an-address"_s);
        QTest::keyClick(&harness.view, Qt::Key_Return);
        // Compared at once, without waiting: an address of the wrong form is refused before
        // anything is sent to the cloud.
        QCOMPARE(card->resetError(), u"Entrez un email valide"_s);
        QVERIFY(harness.waitForFrame());
        // No click comes before this key. It must land at the end of the text already typed, which
        // shows that the field has both its focus and its content after the refusal.
        QTest::keyClick(&harness.view, 'x');
        QCOMPARE(card->resetEmail(), u"not-an-addressx"_s);
        nav->pop();
    }

    // In a window of 1280 x 720, both forms and the credit line under them show whole, without
    // scrolling: the credit line lies inside the page's view, below the card.
    void creditLineShowsWholeUnderEitherForm()
    {
        qputenv("SKYVANE_AUTHOR_CREDIT_TEXT", "Conçu par Skyvane Aviation");
        QmlHarness harness;
        QCOMPARE(harness.view.size(), QSize(1280, 720));
        auto* nav = harness.showNavigator();
        nav->push(Pages::url(Page::Account));
        QQuickItem* page = nav->top()->item();
        QTRY_VERIFY(findText(page, u"Conçu par Skyvane Aviation"_s));
        QQuickItem* credit = findText(page, u"Conçu par Skyvane Aviation"_s);
        // Climbs from the credit line to the scrolling area around it, whose rectangle is the part
        // of the page that can be seen.
        QQuickItem* view = credit;
        while (view && !view->inherits("QQuickFlickable"))
            view = view->parentItem();
        QVERIFY(view);
        // The items have different parents, so their rectangles are compared in scene coordinates.
        const auto box = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        for (const QString& form : {u"Content de vous revoir"_s, u"Créer un compte"_s}) {
            // The page opens on the sign-in form, so the first pass finds its title and does not
            // click; the second pass clicks the link that switches to the sign-up form.
            if (!findText(page, form) || !findText(page, form)->isVisible())
                QTest::mouseClick(&harness.view, Qt::LeftButton, {}, centreOf(findText(page, u"Pas de compte ? S'inscrire"_s)));
            QTRY_VERIFY(findText(page, form) && findText(page, form)->isVisible());
            QVERIFY(harness.waitForFrame());
            QQuickItem* card = findText(page, form);
            while (card && !card->inherits("GlassPanel"))
                card = card->parentItem();
            QVERIFY(card);
            const QRectF shown = box(view);
            QVERIFY2(shown.contains(box(credit)), qPrintable(form + u": the credit line from %1 to %2, the view ends at %3"_s
                                                                  .arg(box(credit).top()).arg(box(credit).bottom()).arg(shown.bottom())));
            QVERIFY(box(card).bottom() <= box(credit).top());
            // The position 0 shows that the line is in view without the page having been scrolled
            // to it.
            QCOMPARE(view->property("contentY").toReal(), 0.0);
        }
        // The variable belongs to the whole process, which goes on to run the tests below.
        qunsetenv("SKYVANE_AUTHOR_CREDIT_TEXT");
    }

    // The card's refusal and its fields' messages read over every background (4.5:1 at least).
    void cardMessagesReadOverEveryBackground()
    {
        // The account has to exist for the second half, where the cloud refuses its wrong
        // password.
        awaitTask(auth->signUp(u"contrast@b.co"_s, u"C"_s, u"secret1"_s));
        awaitTask(auth->signOut());
        QmlHarness harness;
        auto* nav = harness.showNavigator();
        nav->push(Pages::url(Page::Account));
        QQuickItem* page = nav->top()->item();
        AuthCardState* card = nullptr;
        // The assignment stands inside the macro so that each try searches again, and the card
        // found stays available afterwards.
        QTRY_VERIFY((card = page->findChild<AuthCardState*>()) != nullptr);
        const auto everyBackground = [&](const QStringList& messages) {
            for (const QString& background : TextContrast::everyBackground()) {
                awaitTask(theme->setBackground(background));
                for (const QString& message : messages) {
                    QQuickItem* text = findText(page, message);
                    QVERIFY2(text && text->isVisible(), qPrintable(message));
                    const TextContrast::Measure m = TextContrast::of(harness, text);
                    QVERIFY2(m.ratio >= 4.5, qPrintable(message + u" over "_s + background + u": "_s + TextContrast::describe(m)));
                }
            }
        };
        // An empty address and a three-character password raise two field messages in one
        // submission.
        QVERIFY(!card->submit({}, {}, u"123"_s, {}));
        everyBackground({card->emailError(), card->passwordError()});
        // A failed check inside the lambda returns from the lambda alone, so the test has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(card->submit({}, u"contrast@b.co"_s, u"wrong-password"_s, {}));
        QTRY_VERIFY(!card->loading());
        QVERIFY(!card->errorMessage().isEmpty());
        everyBackground({card->errorMessage()});
    }

    // "Envoyer" carries its send icon, which a spinner replaces while the send runs; the
    // confirmation's check icon stands in its title row, above the message.
    void resetDialogIcons()
    {
        awaitTask(auth->signUp(u"icons@b.co"_s, u"I"_s, u"secret1"_s));
        awaitTask(auth->signOut());
        QmlHarness harness;
        auto* nav = harness.showNavigator();
        AuthCardState card;
        card._showResetPasswordDialog();
        QVERIFY(harness.waitForFrame());
        QQuickItem* dialog = nav->top()->item();
        QQuickItem* icon = findItem(dialog, u"sendIcon"_s);
        QQuickItem* spinner = findItem(dialog, u"sendSpinner"_s);
        QVERIFY(icon && spinner);
        QVERIFY(icon->isVisible() && !spinner->isVisible());
        QVERIFY(findText(findItem(dialog, u"sendButton"_s), u"Envoyer"_s));
        card.setResetEmail(u"icons@b.co"_s);
        card.doSend();
        // Checked right after the call, before the event loop runs: the card must report the send
        // at once. Waiting here could miss the spinner, as the send may be over by then.
        QVERIFY(!icon->isVisible() && spinner->isVisible());
        QVERIFY(findText(findItem(dialog, u"sendButton"_s), u"Envoi..."_s));

        QTRY_VERIFY(findText(nav, u"Email envoyé"_s));
        QVERIFY(harness.waitForFrame());
        QQuickItem* title = findText(nav, u"Email envoyé"_s);
        // The icon is a character from Unicode's private use area, so it can be searched for like
        // any other text.
        QQuickItem* check = findText(nav, u"\uf058"_s);
        QQuickItem* message = findText(nav->top()->item()->childItems().last(), u"Un email de réinitialisation a été envoyé à icons@b.co. "
                                             u"Vérifiez votre boîte de réception et suivez les instructions."_s);
        QVERIFY(title && check && message);
        const QRectF titleBox = title->mapRectToScene(title->boundingRect());
        const QRectF checkBox = check->mapRectToScene(check->boundingRect());
        const QRectF messageBox = message->mapRectToScene(message->boundingRect());
        // The icon ends before the title begins, its centre lies within the title's height, and
        // its lower edge is not below the top of the message.
        QVERIFY(checkBox.right() <= titleBox.left());
        QVERIFY(checkBox.center().y() > titleBox.top() && checkBox.center().y() < titleBox.bottom());
        QVERIFY(checkBox.bottom() <= messageBox.top());
        Navigation().popRoute();
        QTRY_VERIFY(!card.sending());
    }

    void homeLayoutSwitchesAt800_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The wide layout starts above 800, not at it: 800 still shows the tiles, 801 the entries.
        QTest::newRow("800") << 800 << false;
        QTest::newRow("801") << 801 << true;
    }
    void homeLayoutSwitchesAt800()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QmlHarness harness;
        harness.view.resize(width, 720);
        QQuickItem* home = harness.load(Pages::url(Page::Home),
                                        {{u"user"_s, QVariantMap{{u"uid"_s, u"u"_s}}}});
        QVERIFY(home);
        QVERIFY(harness.waitForFrame());
        QCOMPARE(home->property("wide").toBool(), wide);
        // The two layouts name the same destination differently, so finding the right name shows
        // which of them was built.
        QQuickItem* entry = findItem(home, wide ? u"entry:DOCUMENTS"_s : u"tile:Documents"_s);
        QVERIFY(entry && entry->isVisible());
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    void homeEntries()
    {
        QmlHarness harness;
        auto* nav = harness.showNavigator();
        RecordingExit exits;
        // The instance is a local object, so it is withdrawn at the end of the test, before it is
        // destroyed.
        ProcessControl::setInstance(&exits);
        HomeScreenState home;
        home.setProperty("user", QVariantMap{{u"uid"_s, u"u1"_s}, {u"name"_s, u"N"_s}});
        // Nobody signed in: "MON COMPTE" opens the account screen.
        home.open(8);
        QVERIFY(QByteArray(nav->top()->item()->metaObject()->className()).startsWith("AccountScreen"));
        // An entry whose screen is not there yet opens the plain page with its title.
        home.open(6);
        // The class name of a QML type carries a generated ending, so only its beginning is
        // compared.
        const QByteArray className = nav->top()->item()->metaObject()->className();
        if (className.startsWith("UpcomingScreen"))
            QCOMPARE(nav->top()->item()->property("title").toString(), u"ENGLISH L4"_s);
        else
            QVERIFY(className.startsWith("EnglishL4Screen"));
        home.open(9);
        // One exit with code 0, and none from the two entries opened before.
        QCOMPARE(exits.exits, QList<int>{0});
        ProcessControl::setInstance(nullptr);
    }
};

SKYVANE_TEST_MAIN(AccountScreensTest)
#include "tst_account_screens.moc"
