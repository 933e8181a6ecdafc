// The account guard, the sign-in card and the home hub, on the real local cloud.
#include "AccountServices.h"
#include "AwaitTask.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "platform/ProcessControl.h"
#include "screens/AuthCardState.h"
#include "screens/AuthWrapperState.h"
#include "screens/HomeScreenState.h"
#include "views/RootNavigator.h"

#include <QQuickItem>

namespace {
// Exercises the account guard, the sign-in card and the home hub against a cloud started in its
// own numbered folder before each test and data row. Tests change accounts and documents through
// auth and CloudApp, then poll the screen states with QTRY macros, because answers arrive through
// the event loop. The card is driven without its QML, by calling submit(), doSend() and the dialog
// opener directly. The home hub is tested as a loaded page and as a bare state whose exit request
// lands in a recorder.
class RecordingExit : public ProcessControl {
public:
    QList<int> exits;
    void exit(int code) override { exits << code; }
    bool start(const QString&) override { return false; }
};
} // namespace

class AccountScreensTest : public QObject, AccountServices {
    Q_OBJECT
    QTemporaryDir dir;
    // Raised before each test and each data row, so cloud1 with prefs1.json, then cloud2 with
    // prefs2.json, keep the accounts and settings of one run out of the next.
    int n = 0;

private slots:
    void cleanupTestCase() { stopServices(); }

    void init()
    {
        ++n;
        startServices(dir.filePath(u"cloud%1"_qs.arg(n)), dir.filePath(u"prefs%1.json"_qs.arg(n)));
    }

    void guardFollowsTheAccountAndItsDocument()
    {
        AuthWrapperState guard;
        // The guard is built here in C++, so no QML engine calls componentComplete() and the test
        // has to.
        guard.componentComplete();
        QCOMPARE(guard.status(), AuthWrapperState::Status::Waiting);
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::SignedOut);

        const CloudUser user = awaitTask(auth->signUp(u"a@b.co"_qs, u"Amina"_qs, u"secret1"_qs));
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::Home);
        QCOMPARE(guard.user().value(u"name"_qs).toString(), u"Amina"_qs);
        QCOMPARE(guard.user().value(u"uid"_qs).toString(), user.uid);

        // Nothing tells the guard about this write; the new name has to reach it from the cloud
        // while QTRY polls.
        awaitTask(CloudApp::documents().update(u"users/"_qs + user.uid, QJsonObject{{u"name"_qs, u"Amina B."_qs}}));
        QTRY_COMPARE(guard.user().value(u"name"_qs).toString(), u"Amina B."_qs);

        // The document removed on the cloud side: back to the account screen.
        awaitTask(CloudApp::documents().remove(u"users/"_qs + user.uid));
        // The account is still signed in at this point, so the status comes from the missing
        // document alone.
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::SignedOut);

        awaitTask(auth->signOut());
        QTRY_COMPARE(guard.status(), AuthWrapperState::Status::SignedOut);
    }

    void cardRules_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<QStringList>("fields");  // name, email, password, confirmation
        QTest::addColumn<QStringList>("errors");  // name, email, password, confirmation
        const QString shortPw = u"Entrez un mot de passe de 6 caractères ou plus"_qs;
        QTest::newRow("5 characters") << true << QStringList{{}, u"a@b.co"_qs, u"12345"_qs, {}} << QStringList{{}, {}, shortPw, {}};
        QTest::newRow("6 characters") << true << QStringList{{}, u"a@b.co"_qs, u"123456"_qs, {}} << QStringList{{}, {}, {}, {}};
        QTest::newRow("empty e-mail") << true << QStringList{{}, {}, u"123456"_qs, {}} << QStringList{{}, u"Entrez un email"_qs, {}, {}};
        QTest::newRow("letter case differs")
            << false << QStringList{u"N"_qs, u"a@b.co"_qs, u"Secret1"_qs, u"secret1"_qs}
            << QStringList{{}, {}, {}, u"Les mots de passe ne correspondent pas"_qs};
        // Three blanks pass, so the name is not trimmed before the empty check.
        QTest::newRow("spaces are a name") << false << QStringList{u"   "_qs, u"a@b.co"_qs, u"secret1"_qs, u"secret1"_qs}
                                           << QStringList{{}, {}, {}, {}};
        QTest::newRow("no name") << false << QStringList{{}, u"a@b.co"_qs, u"secret1"_qs, u"secret1"_qs}
                                 << QStringList{u"Entrez votre nom"_qs, {}, {}, {}};
        // Length is counted in UTF-16 units: four digits plus one character outside the basic
        // plane, which takes two, make 6 and pass.
        QTest::newRow("two code units") << true << QStringList{{}, u"a@b.co"_qs, u"1234\U0001F6EB"_qs, {}} << QStringList{{}, {}, {}, {}};
    }
    void cardRules()
    {
        QFETCH(bool, login);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, errors);
        AuthCardState card;
        card.setIsLogin(login);
        const bool sent = card.submit(fields[0], fields[1], fields[2], fields[3]);
        QCOMPARE((QStringList{card.nameError(), card.emailError(), card.passwordError(), card.confirmError()}), errors);
        // Joining with an empty separator gives an empty text just when all four messages are
        // empty, so submit() must return true exactly when it raised no error.
        QCOMPARE(sent, errors.join(QString()).isEmpty());
        // The card is a local object, so an accepted row waits for its request to end before the
        // card goes out of scope.
        if (sent)
            QTRY_VERIFY(!card.loading());
    }

    void refusalShowsTheServiceMessage()
    {
        AuthCardState card;
        // Accepted without a name or confirmation, since a new card starts in login mode. The
        // address has no account, so the refusal comes from the service and not from the field
        // checks.
        QVERIFY(card.submit({}, u"nobody@b.co"_qs, u"secret1"_qs, {}));
        QTRY_VERIFY(!card.loading());
        QVERIFY(!card.errorMessage().isEmpty());
        // Switching the mode empties everything.
        QSignalSpy reset(&card, &AuthCardState::formReset);
        card.setIsLogin(false);
        QCOMPARE(reset.count(), 1);
        QVERIFY(card.errorMessage().isEmpty());
    }

    void resetAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << u"a@b.co"_qs << true;
        QTest::newRow("spaces around") << u"  a@b.co  "_qs << true;
        QTest::newRow("no dot after the at") << u"a@bco"_qs << false;
        QTest::newRow("nothing before the at") << u"@b.co"_qs << false;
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
        // The format message must appear exactly for the refused rows; an accepted address ends
        // with a different message, checked below.
        QCOMPARE(card.resetError() == u"Entrez un email valide"_qs, !accepted);
        // An accepted address goes to the cloud, which knows no such account.
        if (accepted)
            QVERIFY(!card.resetError().isEmpty());
    }

    void resetWritesTheMessageAndPrefillsOnlyAfterAValidSubmission()
    {
        awaitTask(auth->signUp(u"reset@b.co"_qs, u"R"_qs, u"secret1"_qs));
        awaitTask(auth->signOut());
        QmlHarness harness;
        auto* nav = harness.showNavigator();
        AuthCardState card;
        // Three characters are fewer than the required 6, so this submission stops at the field
        // checks and its address must not be remembered for the dialog.
        card.submit({}, u"reset@b.co"_qs, u"123"_qs, {});
        card._showResetPasswordDialog();
        QCOMPARE(card.resetEmail(), QString());
        nav->pop();
        // Valid in form, so it is sent. The service refuses the password, yet the address is now
        // kept for the dialog.
        QVERIFY(card.submit({}, u"reset@b.co"_qs, u"wrongpw"_qs, {}));
        QTRY_VERIFY(!card.loading());
        card._showResetPasswordDialog();
        QCOMPARE(card.resetEmail(), u"reset@b.co"_qs);
        card.doSend();
        card.doSend();  // a second send while one runs does nothing
        QTRY_VERIFY(findText(nav, u"Email envoyé"_qs));
        const QDir outbox(dir.filePath(u"outbox"_qs));
        // The folder lies directly in dir and not under a numbered cloud, so another test here
        // that gets a message sent would raise this count.
        QCOMPARE(outbox.entryList(QDir::Files).size(), 1);
        Navigation().popRoute();
        QTRY_VERIFY(!card.sending());
        QCOMPARE(nav->depth(), 0);
    }

    void homeLayoutSwitchesAt800_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("800") << 800 << false;
        QTest::newRow("801") << 801 << true;
    }
    void homeLayoutSwitchesAt800()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QmlHarness harness;
        harness.view.resize(width, 720);
        QQuickItem* home = harness.load(QUrl(u"qrc:/qt/qml/Skyvane/screens/HomeScreen.qml"_qs),
                                        {{u"user"_qs, QVariantMap{{u"uid"_qs, u"u"_qs}}}});
        QVERIFY(home);
        QVERIFY(harness.waitForFrame());
        QCOMPARE(home->property("wide").toBool(), wide);
        QQuickItem* entry = findItem(home, wide ? u"entry:DOCUMENTS"_qs : u"tile:Documents"_qs);
        QVERIFY(entry && entry->isVisible());
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    void homeEntries()
    {
        QmlHarness harness;
        auto* nav = harness.showNavigator();
        RecordingExit exits;
        // Entry 9 asks the process to exit, so the recorder has to be in place before that entry
        // opens.
        ProcessControl::setInstance(&exits);
        HomeScreenState home;
        home.setProperty("user", QVariantMap{{u"uid"_qs, u"u1"_qs}, {u"name"_qs, u"N"_qs}});
        // Nobody signed in: "MON COMPTE" opens the account screen.
        home.open(8);
        // QML types carry a generated suffix after their name in className(), so only the start
        // can be compared.
        QVERIFY(QByteArray(nav->top()->item()->metaObject()->className()).startsWith("AccountScreen"));
        // An entry whose screen is not there yet opens the plain page with its title.
        home.open(6);
        const QByteArray className = nav->top()->item()->metaObject()->className();
        if (className.startsWith("UpcomingScreen"))
            QCOMPARE(nav->top()->item()->property("title").toString(), u"ENGLISH L4"_qs);
        else
            QVERIFY(className.startsWith("EnglishL4Screen"));
        home.open(9);
        QCOMPARE(exits.exits, QList<int>{0});
        // The recorder lives on this function's stack; the global pointer is cleared before it
        // goes.
        ProcessControl::setInstance(nullptr);
    }
};

SKYVANE_TEST_MAIN(AccountScreensTest)
#include "tst_account_screens.moc"
