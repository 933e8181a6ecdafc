// Start-up of the application: order of the window calls, their failures, the error log,
// the guarded zone and the root application.
#include "AppMain.h"
#include "ErrorLog.h"
#include "FakeWindowManager.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "Zone.h"
#include "platform/AppDirectories.h"
#include "platform/SqlDatabase.h"
#include "services/AppException.h"
#include "services/UpdateService.h"
#include "views/RootNavigator.h"

#include <QCoroTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <ctime>

using namespace std::chrono;

namespace {

// A log that is missing or cannot be opened reads as an empty string, so tests can poll this until
// an entry appears.
QString readLog()
{
    QFile file(ErrorLog::logPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// timegm reads the fields as UTC whatever the local zone. struct tm counts years from 1900 and
// months from 0, so March 2026 becomes 126 and 2; the microseconds are added afterwards because
// time_t holds whole seconds.
system_clock::time_point utc(int year, int month, int day, int h, int m, int s, int micros)
{
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = h, t.tm_min = m, t.tm_sec = s;
    return system_clock::from_time_t(timegm(&t)) + microseconds(micros);
}

// Suspends before throwing, so the exception comes out of the event loop after the caller of
// Zone::spawn has moved on, not during the call itself.
QCoro::Task<> failLater()
{
    co_await QCoro::sleepFor(10ms);
    throw AppException(u"boom"_qs);
}

// Index of each call in order, or -1 when one is missing.
bool inOrder(const QStringList& calls, const QStringList& expected)
{
    qsizetype from = 0;
    for (const QString& call : expected) {
        from = calls.indexOf(call, from);
        if (from < 0)
            return false;
        // Steps past the match, so a name expected twice needs two calls: for calls a, b, a and
        // expected a, a the matches are 0 and 2. Other calls may lie in between.
        ++from;
    }
    return true;
}

} // namespace

// Runs AppMain::main with a fake window manager that records its calls and fails the ones it is
// told to, then judges start-up by that record, the error log and the navigator. The log file is
// shared by the tests and removed before each one. Much of start-up happens only once the event
// loop runs, hence the polling checks after show().
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The expected timestamps are written in UTC; tzset makes the C library take up the
        // changed TZ.
        qputenv("TZ", "UTC");
        tzset();
    }

    void init()
    {
        QFile::remove(ErrorLog::logPath());
        // failedCloudShowsInitError sets this variable, and without the reset it would carry over
        // into the tests that run next.
        qunsetenv("SKYVANE_CLOUD_BACKEND");
    }

    void timestamps_data()
    {
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("expected");
        // The fraction has six digits unless the microseconds are a multiple of 1000: 589000 gives
        // .589 and 0 gives .000, while 1 gives .000001.
        QTest::newRow("microseconds") << 589793 << u"2026-03-14T09:26:53.589793"_qs;
        QTest::newRow("whole milliseconds") << 589000 << u"2026-03-14T09:26:53.589"_qs;
        QTest::newRow("whole second") << 0 << u"2026-03-14T09:26:53.000"_qs;
        QTest::newRow("one microsecond") << 1 << u"2026-03-14T09:26:53.000001"_qs;
    }
    void timestamps()
    {
        QFETCH(int, micros);
        QFETCH(QString, expected);
        QCOMPARE(ErrorLog::timestamp(utc(2026, 3, 14, 9, 26, 53, micros)), expected);
    }

    void entries()
    {
        // Without a stack no line is added for it; with one, it follows the message. Both forms
        // end in an empty line, which separates the entries.
        QCOMPARE(ErrorLog::entry(u"T"_qs, u"Zone"_qs, u"Exception: x"_qs, std::nullopt),
                 u"=== ERROR T Zone ===\nException: x\n\n"_qs);
        QCOMPARE(ErrorLog::entry(u"T"_qs, u"ViewError"_qs, u"e"_qs, u"a.qml:1\nb.qml:2"_qs),
                 u"=== ERROR T ViewError ===\ne\na.qml:1\nb.qml:2\n\n"_qs);
    }

    void appendsEntriesSeparatedByAnEmptyLine()
    {
        ErrorLog::_initLogging();
        ErrorLog::_logError(u"first"_qs, std::nullopt, u"Zone"_qs);
        ErrorLog::_logError(u"second"_qs, u"stack line"_qs, u"ViewError"_qs);
        // The second group of three digits is optional because the current time may fall on a
        // whole millisecond. The anchors at both ends leave no room for a third entry.
        static const QRegularExpression shape(
            uR"(^=== ERROR \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})? Zone ===\nfirst\n\n)"
            uR"(=== ERROR \S+ ViewError ===\nsecond\nstack line\n\n$)"_qs);
        const QString log = readLog();
        QVERIFY2(shape.match(log).hasMatch(), qPrintable(log));
    }

    void logNeverCreatesItsFolder()
    {
        // With the folder gone the entry is dropped: logging an error must not bring the folder
        // back.
        QDir(AppDirectories::applicationSupport() + u"/logs"_qs).removeRecursively();
        ErrorLog::_logError(u"lost"_qs, std::nullopt, u"Zone"_qs);
        QVERIFY(!QDir(AppDirectories::applicationSupport() + u"/logs"_qs).exists());
    }

    void unwritableProfileIsIgnored()
    {
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        QTemporaryDir dir;
        QFile blocker(dir.filePath(u"file"_qs));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The path runs through a regular file, so no directory can be created there, whatever
        // rights the user has.
        qputenv("XDG_DATA_HOME", dir.filePath(u"file/below"_qs).toUtf8());
        ErrorLog::_initLogging();
        ErrorLog::_logError(u"lost"_qs, std::nullopt, u"Zone"_qs);
        QVERIFY(!QFileInfo::exists(ErrorLog::logPath()));
        qputenv("XDG_DATA_HOME", saved);
    }

    void zoneLogsEscapedErrorsAndGoesOn()
    {
        ErrorLog::_initLogging();
        Zone::spawn(failLater());
        // Polled because the exception is thrown about 10 ms after spawn. The timer that follows
        // shows that the event loop still delivers events after the error.
        QTRY_VERIFY(readLog().contains(u"Zone ===\nException: boom\n\n"_qs));
        bool later = false;
        QTimer::singleShot(0, [&] { later = true; });
        QTRY_VERIFY(later);
    }

    void windowCallsInOrder()
    {
        // The counter lives as long as the process and other tests may have raised it, so only the
        // difference is compared.
        const int checksBefore = UpdateService::checkCount();
        QQuickView view;
        view.resize(1280, 720);
        FakeWindowManager wm;
        WindowManager::setInstance(&wm);
        QVERIFY(AppMain::main(&view, &wm));
        // Nothing is shown before the event loop runs.
        QCOMPARE(wm.calls, (QStringList{u"ensureInitialized"_qs, u"waitUntilReadyToShow"_qs}));
        view.show();
        // Full screen is asked for twice during start-up; waiting for the second request lets the
        // checks below see the whole sequence.
        QTRY_COMPARE(wm.calls.count(u"setFullScreen(true)"_qs), 2);
        QVERIFY2(inOrder(wm.calls, {u"show"_qs, u"focus"_qs, u"setFullScreen(true)"_qs}), qPrintable(wm.calls.join(u',')));
        QCOMPARE(wm.calls.last(), u"focus"_qs);
        // Maximising is the fallback for a failed full screen, so it must not appear here.
        QVERIFY(!wm.calls.contains(u"maximize"_qs));
        QVERIFY(readLog().isEmpty());

        // The root application: splash as the first route, the update check once.
        auto* nav = view.rootObject()->findChild<RootNavigator*>();
        QVERIFY(nav);
        QCOMPARE(nav->depth(), 1);
        // Compared by prefix because the QML engine may add a generated suffix to the class name
        // of a QML type.
        QVERIFY(QByteArray(nav->top()->item()->metaObject()->className()).startsWith("SplashScreen"));
        QVERIFY(isFirstRoute(*nav->top()));
        QTRY_COMPARE(UpdateService::checkCount(), checksBefore + 1);
        // Leaves time for an unwanted second check to show up in the count.
        QTest::qWait(200);
        QCOMPARE(UpdateService::checkCount(), checksBefore + 1);
        QVERIFY(SqlDatabase::installed());
        // The fake is a local of this test, so the global pointer to it is cleared before it goes
        // out of scope.
        WindowManager::setInstance(nullptr);
    }

    void windowFailuresAreLogged_data()
    {
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<QStringList>("contexts");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("initialisation") << QStringList{u"ensureInitialized"_qs}
                                        << QStringList{u"windowManager.ensureInitialized"_qs} << false;
        QTest::newRow("show") << QStringList{u"show"_qs} << QStringList{u"windowManager.show/focus"_qs} << false;
        // Both full screen requests fail, which gives two entries under different contexts, and
        // the fallback leaves the window maximised. In the next row maximising fails as well, so
        // there are three entries and the window is not maximised.
        QTest::newRow("full screen") << QStringList{u"setFullScreen"_qs}
                                     << QStringList{u"windowManager.setFullScreen"_qs, u"postFrame fullscreen/focus"_qs}
                                     << true;
        QTest::newRow("full screen and maximise")
            << QStringList{u"setFullScreen"_qs, u"maximize"_qs}
            << QStringList{u"windowManager.setFullScreen"_qs, u"windowManager.maximize"_qs, u"postFrame fullscreen/focus"_qs}
            << false;
    }
    void windowFailuresAreLogged()
    {
        QFETCH(QStringList, failing);
        QFETCH(QStringList, contexts);
        QFETCH(bool, maximized);
        QQuickView view;
        FakeWindowManager wm;
        wm.failing = QSet<QString>(failing.begin(), failing.end());
        WindowManager::setInstance(&wm);
        QVERIFY(AppMain::main(&view, &wm));
        view.show();
        // Holds in every row: a failing call is still recorded, and a failure in one step does not
        // stop the later ones.
        QTRY_COMPARE(wm.calls.count(u"setFullScreen(true)"_qs), 2);
        QTest::qWait(50);
        const QString log = readLog();
        for (const QString& context : contexts)
            QVERIFY2(log.contains(u' ' + context + u" ===\n"_qs), qPrintable(log));
        // Together with the loop above, this rules out entries that the row does not list.
        QCOMPARE(log.count(u"=== ERROR"_qs), contexts.size());
        QCOMPARE(wm.maximized, maximized);
        WindowManager::setInstance(nullptr);
    }

    void windowThatCannotBeReadyEndsStartUp()
    {
        QQuickView view;
        FakeWindowManager wm;
        wm.failing = {u"waitUntilReadyToShow"_qs};
        // This is the one window call whose failure makes main return false; no root object is
        // created, and the error is logged under the Zone context.
        QVERIFY(!AppMain::main(&view, &wm));
        QVERIFY(!view.rootObject());
        QVERIFY(readLog().contains(u" Zone ===\nwaitUntilReadyToShow failed\n"_qs));
    }

    void viewErrorsAreLogged()
    {
        QQuickView view;
        FakeWindowManager wm;
        QVERIFY(AppMain::main(&view, &wm));
        QQmlComponent broken(view.engine());
        // Setting a property on undefined throws a TypeError when the item completes. The handler
        // is on the second line of the source, hence the ":2:" looked for in the log.
        broken.setData("import QtQuick\nItem { Component.onCompleted: undefined.x = 1 }", QUrl(u"qrc:/broken.qml"_qs));
        std::unique_ptr<QObject> item(broken.create());
        QTRY_VERIFY(readLog().contains(u" ViewError ===\n"_qs));
        QVERIFY(readLog().contains(u"qrc:/broken.qml:2:"_qs));
    }

    void failedCloudShowsInitError()
    {
        const int checksBefore = UpdateService::checkCount();
        // A back-end name that start-up cannot use, so the cloud fails to initialise and the error
        // text takes the place of the splash route.
        qputenv("SKYVANE_CLOUD_BACKEND", "nowhere");
        QQuickView view;
        view.resize(800, 600);
        FakeWindowManager wm;
        QVERIFY(AppMain::main(&view, &wm));
        view.show();
        QTRY_VERIFY(findText(view.rootObject(), u"Init error"_qs));
        auto* nav = view.rootObject()->findChild<RootNavigator*>();
        QCOMPARE(nav->depth(), 0);
        // The depth and the update count are checked after a wait, so a splash or an update check
        // that merely came late would be caught.
        QTest::qWait(400);
        QCOMPARE(UpdateService::checkCount(), checksBefore);
        QCOMPARE(nav->depth(), 0);
    }
};

SKYVANE_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
