// The splash screen: status line, credit link, missing image and the hand-over at 5 s, on a
// fake clock.
#include "core/AppServices.h"
#include "FakeTicks.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "platform/PreferenceStore.h"
#include "FakeUrlLauncher.h"
#include "platform/UrlLauncher.h"
#include "QmlHarness.h"
#include "shell/SplashScreenState.h"
#include "TestMain.h"
#include "ui/ThemeService.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
const QUrl kSplash = Pages::url(Page::Splash);
// The page the splash hands over to. noHandOverOnceRemoved puts the same page up itself, so there
// only the route's identity can tell the two apart.
const QUrl kGuard = Pages::url(Page::AuthWrapper);
} // namespace

// Each test pushes the splash on a fresh navigator and moves a fake clock by hand, so the five
// seconds cost no real time and both sides of a boundary can be checked to the millisecond.
class SplashTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<QmlHarness> harness;
    std::unique_ptr<FakeClock> clock;
    RootNavigator* nav = nullptr;

    // Needs the splash on top: neither the route nor the found state is checked for null. Once the
    // hand-over may have happened, ask onSplash() first.
    QString status() { return nav->top()->item()->findChild<SplashScreenState*>()->statusMessage(); }
    bool onSplash() { return nav->top() && nav->top()->item()->findChild<SplashScreenState*>(); }

private slots:
    void init()
    {
        // The folder belongs to the class, so all its tests name the same preferences file.
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
        // Made before the harness and, in cleanup, dropped after it, so the clock is there for as
        // long as the screens are.
        clock = std::make_unique<FakeClock>();
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(nav);
    }

    void cleanup()
    {
        // A QML warning fails any test, even one whose own checks passed; a test that provokes one
        // on purpose has to take it off the list first.
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
        clock.reset();
        qunsetenv("SKYVANE_SPLASH_IMAGE");
    }

    // The messages change at 1000, 2000 and 3000 ms; the steps then add up to 4999 ms, still on
    // the splash, and the last millisecond makes 5000.
    void statusAdvancesThenHandsOver()
    {
        nav->push(kSplash, {}, {.opaque = true, .animated = false});
        QVERIFY(findText(nav, u"Status: Initializing Systems..."_s));
        QVERIFY(findText(nav, u"Skyvane"_s));
        QVERIFY(findText(nav, u"Initializing Skyvane. Please wait..."_s));
        clock->advance(999ms);
        QCOMPARE(status(), u"Initializing Systems..."_s);
        clock->advance(1ms);
        QCOMPARE(status(), u"Loading Database..."_s);
        clock->advance(1s);
        QCOMPARE(status(), u"Preparing Flight Modules..."_s);
        clock->advance(1s);
        QCOMPARE(status(), u"Almost Ready..."_s);
        // It stays on the last message until the hand-over.
        clock->advance(1999ms);
        // This wait is real time; the fake clock stays at 4999 ms meanwhile.
        QTest::qWait(400);  // the short wait for an earlier sign-in is over
        QVERIFY(onSplash());
        QCOMPARE(status(), u"Almost Ready..."_s);
        clock->advance(1ms);
        QTRY_VERIFY(!onSplash());
        // A depth of one shows that the splash was replaced, not covered by the next page.
        QCOMPARE(nav->depth(), 1);
        QVERIFY(isFirstRoute(*nav->top()));
        // Only the start is compared, because the QML engine adds a suffix of its own to the class
        // names of QML types.
        QVERIFY(QByteArray(nav->top()->item()->metaObject()->className()).startsWith("AuthWrapper"));
    }

    // A busy thread delays the beats: the line shows the seconds gone, not the beats that came.
    void statusKeepsTimeWhenBeatsComeLate()
    {
        nav->push(kSplash, {}, {.opaque = true, .animated = false});
        // The jump moves the time without a beat. The one late beat then finds two whole seconds
        // gone and goes straight to the third message, passing over the second.
        clock->jump(2500ms);
        QCOMPARE(status(), u"Initializing Systems..."_s);  // nothing has looked at the clock yet
        clock->beatLate();
        QCOMPARE(status(), u"Preparing Flight Modules..."_s);
        // The next beat is due a second after the late one, at 3500 ms and not at 3000, so 3499 ms
        // still shows the old message.
        clock->advance(999ms);
        QCOMPARE(status(), u"Preparing Flight Modules..."_s);
        clock->advance(1ms);
        QCOMPARE(status(), u"Almost Ready..."_s);
    }

    void noHandOverOnceRemoved()
    {
        nav->push(kSplash, {}, {.opaque = true, .animated = false});
        clock->advance(1s);
        // Something else replaces every route (as the update page does).
        nav->pushAndRemoveUntil(kGuard, {}, keepNoRoute);
        // A late hand-over would also leave one route of the same page, so depth alone proves
        // nothing; the pointer shows that this very route is still there. The clock ends at 6 s,
        // past the hand-over time.
        Route* other = nav->top();
        clock->advance(5s);
        QTest::qWait(400);  // the short wait for an earlier sign-in is over
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(nav->top(), other);
    }

    void creditOpensTheConfiguredAddress()
    {
        // Both variables and the launcher are in place before the push, so the splash finds them
        // however early it reads them.
        qputenv("SKYVANE_AUTHOR_CREDIT_LINK", "https://example.org/credit");
        qputenv("SKYVANE_AUTHOR_CREDIT_TEXT", "A. Pilot");
        FakeUrlLauncher launcher;
        UrlLauncher::setInstance(&launcher);
        nav->push(kSplash, {}, {.opaque = true, .animated = false});
        QVERIFY(harness->waitForFrame());
        QQuickItem* name = findText(nav, u"A. Pilot"_s);
        QVERIFY(name);
        // The item has its place only after layout, hence the frame waited for above; the click
        // needs the centre in scene coordinates.
        const QPointF centre = name->mapToScene(QPointF(name->width() / 2, name->height() / 2));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centre.toPoint());
        // Comparing the whole list also catches an address opened twice.
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl(u"https://example.org/credit"_s)});
        // The launcher is a local object, so the global pointer to it must go before the test
        // returns.
        UrlLauncher::setInstance(nullptr);
        qunsetenv("SKYVANE_AUTHOR_CREDIT_LINK");
        qunsetenv("SKYVANE_AUTHOR_CREDIT_TEXT");
    }

    void missingImageShowsThePlane()
    {
        qputenv("SKYVANE_SPLASH_IMAGE", "assets/none.png");
        nav->push(kSplash, {}, {.opaque = true, .animated = false});
        QVERIFY(harness->waitForFrame());
        // Retried, since the image may fail to load some time after the first frame.
        QTRY_VERIFY(findText(nav, u"\uf5b0"_s));
        // The failed image is reported by Qt; that is the case under test.
        harness->warnings.removeIf([](const QString& w) { return w.contains(u"none.png"_s); });
    }

    void webAddressesOnly_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << u"https://example.org/a"_s << true;
        QTest::newRow("http") << u"http://example.org"_s << true;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
        // The scheme is accepted but the host is empty: "/x" is all path.
        QTest::newRow("no host") << u"https:///x"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void webAddressesOnly()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QCOMPARE(UrlLauncher::isWebAddress(QUrl(address)), accepted);
    }
};

SKYVANE_TEST_MAIN(SplashTest)
#include "tst_splash.moc"
