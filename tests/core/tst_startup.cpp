// Start-up of the application: order of the window calls, their failures, the error log,
// the guarded zone and the root application.
#include "core/AppException.h"
#include "core/AppMain.h"
#include "core/ErrorLog.h"
#include "core/Zone.h"
#include "FakeWindowManager.h"
#include "LoadedLibraries.h"
#include "navigation/RootNavigator.h"
#include "platform/AppDirectories.h"
#include "platform/SqlDatabase.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "update/UpdateService.h"

#include <QCoroTimer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <ctime>
#include <optional>

using namespace Qt::StringLiterals;

using namespace std::chrono;

namespace {

// A missing file and an empty one both read as an empty string, so an empty result means only that
// nothing was logged.
QString readLog()
{
    QFile file(ErrorLog::logPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Builds a time point from calendar fields taken as UTC. std::tm counts years from 1900 and months
// from 0, so 2026 and 3 are stored as 126 and 2.
system_clock::time_point utc(int year, int month, int day, int h, int m, int s, int micros)
{
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day, t.tm_hour = h, t.tm_min = m, t.tm_sec = s;
    // timegm reads the fields as UTC whatever TZ says, where mktime would apply the local zone. A
    // time_t holds whole seconds, so the microseconds are added afterwards.
    return system_clock::from_time_t(timegm(&t)) + microseconds(micros);
}

// The sleep comes first so that the exception leaves the coroutine from the event loop, after the
// caller has gone on, and no try block around the call could catch it.
QCoro::Task<> failLater()
{
    co_await QCoro::sleepFor(10ms);
    throw AppException(u"boom"_s);
}

// Index of each call in order, or -1 when one is missing.
bool inOrder(const QStringList& calls, const QStringList& expected)
{
    // Each search starts just past the previous match, so other calls may lie between the expected
    // ones. With calls show, x, focus, the list show, focus is found at 0 and 2, while focus, show
    // fails because nothing named show follows index 2.
    qsizetype from = 0;
    for (const QString& call : expected) {
        from = calls.indexOf(call, from);
        if (from < 0)
            return false;
        // Stepping past the match keeps one call from satisfying two equal entries of the expected
        // list.
        ++from;
    }
    return true;
}

} // namespace

// The tests share state that belongs to the process: the log file, the environment, the window
// manager instance and the count of update checks. init() clears the log and the backend variable
// before each test and each data row. The count is not reset, so tests compare it with the value
// they read at their start. A test that installs its fake window manager takes it out again at its
// end.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The expected timestamps carry no offset and are compared with times built by utc(), so
        // the local zone has to be UTC. tzset() makes the C library read the changed variable.
        qputenv("TZ", "UTC");
        tzset();
    }

    void init()
    {
        // The log is appended to, so entries of an earlier test would upset the counts and the
        // whole-file match. Removing a file that is not there does no harm.
        QFile::remove(ErrorLog::logPath());
        // failedCloudShowsInitError sets this variable, and without the reset its value would
        // carry over into whatever runs next.
        qunsetenv("SKYVANE_CLOUD_BACKEND");
    }

    void timestamps_data()
    {
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("expected");
        // The fraction has three digits, and six only when the microseconds do not make whole
        // milliseconds: 589000 gives .589 and 0 gives .000, but 1 gives .000001.
        QTest::newRow("microseconds") << 589793 << u"2026-03-14T09:26:53.589793"_s;
        QTest::newRow("whole milliseconds") << 589000 << u"2026-03-14T09:26:53.589"_s;
        QTest::newRow("whole second") << 0 << u"2026-03-14T09:26:53.000"_s;
        QTest::newRow("one microsecond") << 1 << u"2026-03-14T09:26:53.000001"_s;
    }
    void timestamps()
    {
        QFETCH(int, micros);
        QFETCH(QString, expected);
        QCOMPARE(ErrorLog::timestamp(utc(2026, 3, 14, 9, 26, 53, micros)), expected);
    }

    void entries()
    {
        // Without a stack the message is followed directly by the empty line; with one, the stack
        // stands between them. Either way the entry ends in two line breaks, which is what
        // separates it from the next.
        QCOMPARE(ErrorLog::entry(u"T"_s, u"Zone"_s, u"Exception: x"_s, std::nullopt),
                 u"=== ERROR T Zone ===\nException: x\n\n"_s);
        QCOMPARE(ErrorLog::entry(u"T"_s, u"ViewError"_s, u"e"_s, u"a.qml:1\nb.qml:2"_s),
                 u"=== ERROR T ViewError ===\ne\na.qml:1\nb.qml:2\n\n"_s);
    }

    void appendsEntriesSeparatedByAnEmptyLine()
    {
        // This has to come before the first entry: writing an entry does not create the folder, as
        // logNeverCreatesItsFolder shows.
        ErrorLog::_initLogging();
        ErrorLog::_logError(u"first"_s, std::nullopt, u"Zone"_s);
        ErrorLog::_logError(u"second"_s, u"stack line"_s, u"ViewError"_s);
        // The real clock can fall on a whole millisecond, so the last three digits of the fraction
        // are optional. The anchors at both ends make the two entries the entire content of the
        // file.
        static const QRegularExpression shape(
            uR"(^=== ERROR \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})? Zone ===\nfirst\n\n)"
            uR"(=== ERROR \S+ ViewError ===\nsecond\nstack line\n\n$)"_s);
        const QString log = readLog();
        QVERIFY2(shape.match(log).hasMatch(), qPrintable(log));
    }

    void logNeverCreatesItsFolder()
    {
        // init() removes only the file, so the folder left by earlier tests has to go here. The
        // entry is then dropped without an error reaching the caller.
        QDir(AppDirectories::applicationSupport() + u"/logs"_s).removeRecursively();
        ErrorLog::_logError(u"lost"_s, std::nullopt, u"Zone"_s);
        QVERIFY(!QDir(AppDirectories::applicationSupport() + u"/logs"_s).exists());
    }

    void unwritableProfileIsIgnored()
    {
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        QTemporaryDir dir;
        // An ordinary file stands where a folder would be needed, so file/below cannot be created
        // by any user, even one for whom permission bits do not count.
        QFile blocker(dir.filePath(u"file"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        qputenv("XDG_DATA_HOME", dir.filePath(u"file/below"_s).toUtf8());
        ErrorLog::_initLogging();
        ErrorLog::_logError(u"lost"_s, std::nullopt, u"Zone"_s);
        // Checked while the variable still points at the blocked place; once it is restored, the
        // check would no longer be about that profile.
        QVERIFY(!QFileInfo::exists(ErrorLog::logPath()));
        qputenv("XDG_DATA_HOME", saved);
    }

    void zoneLogsEscapedErrorsAndGoesOn()
    {
        // An earlier test may have removed the log folder, and without it the zone's entry would
        // be lost.
        ErrorLog::_initLogging();
        Zone::spawn(failLater());
        // The wait runs the event loop, which the sleep inside failLater needs in order to end and
        // throw.
        QTRY_VERIFY(readLog().contains(u"Zone ===\nException: boom\n\n"_s));
        // A timer that still fires after the error shows that the event loop outlived the escaped
        // exception.
        bool later = false;
        QTimer::singleShot(0, [&] { later = true; });
        QTRY_VERIFY(later);
    }

    // The first page is drawn, its pictures in, before any control style or image-format plugin
    // is loaded: it uses no control, and its pictures are read by their format's name. The first
    // frame comes before the control templates too. (Runs before the other tests that build the
    // application's view.)
    void firstPageLoadsNoControlStyleNorImagePlugin()
    {
#ifndef Q_OS_LINUX
        QSKIP("reads the loaded libraries from /proc");
#endif
        QQuickView view;
        view.resize(1280, 720);
        FakeWindowManager wm;
        WindowManager::setInstance(&wm);
        QVERIFY(AppMain::main(&view, &wm));
        // The optional tells "no frame yet" apart from a frame at which no library matched, which
        // is an empty list.
        std::optional<QStringList> atFirstFrame;
        // Read in the frame's own thread, before anything queued after the frame runs.
        connect(&view, &QQuickWindow::frameSwapped, this, [&atFirstFrame] {
            // The signal comes with each frame, and only the list taken at the first one counts.
            if (!atFirstFrame)
                atFirstFrame = loadedLibraries("/QtQuick/");
        }, Qt::DirectConnection);
        // This connection has the default type, so with a separate render thread the flag is set
        // in the test's own thread, after the direct handler has run.
        bool drawn = false;
        connect(&view, &QQuickWindow::frameSwapped, this, [&drawn] { drawn = true; });
        view.show();
        auto* nav = view.rootObject()->findChild<RootNavigator*>();
        QVERIFY(nav);
        QTRY_COMPARE(nav->depth(), 1);
        QList<QQuickItem*> pictures;
        for (QQuickItem* item : nav->top()->item()->findChildren<QQuickItem*>())
            if (QByteArray(item->metaObject()->className()) == "QQuickImage")
                pictures << item;
        QCOMPARE(pictures.size(), 2);  // the logo and the title bar's
        for (QQuickItem* picture : std::as_const(pictures))
            QTRY_COMPARE(picture->property("status").toInt(), 1);  // Image.Ready
        // Earlier frames have already set the flag. Clearing it once both pictures are ready makes
        // the wait end on a later frame.
        drawn = false;
        QTRY_VERIFY(drawn);
        QVERIFY(atFirstFrame);
        QVERIFY2(atFirstFrame->filter(u"/QtQuick/Templates/"_s).isEmpty(), qPrintable(atFirstFrame->join(u'\n')));
        // Read last, after that later frame, so that anything loaded while the pictures were
        // decoded is included. The templates were checked against the first frame's list instead,
        // as they may be loaded by now.
        const QStringList loaded = loadedLibraries("/QtQuick/Controls/") + loadedLibraries("/imageformats/");
        QVERIFY2(loaded.isEmpty(), qPrintable(loaded.join(u'\n')));
        // The fake lives on this function's stack, so the shared pointer to it is cleared before
        // it goes.
        WindowManager::setInstance(nullptr);
    }

    void windowCallsInOrder()
    {
        // Other tests start the application in the same process, so only the increase over this
        // value means anything.
        const int checksBefore = UpdateService::checkCount();
        QQuickView view;
        view.resize(1280, 720);
        FakeWindowManager wm;
        WindowManager::setInstance(&wm);
        QVERIFY(AppMain::main(&view, &wm));
        // Nothing is shown before the event loop runs.
        QCOMPARE(wm.calls, (QStringList{u"ensureInitialized"_s, u"waitUntilReadyToShow"_s}));
        view.show();
        // Full screen is asked for twice: once as the window is shown and again after a frame.
        // Waiting for the second request means the start-up sequence has run through.
        QTRY_COMPARE(wm.calls.count(u"setFullScreen(true)"_s), 2);
        QVERIFY2(inOrder(wm.calls, {u"show"_s, u"focus"_s, u"setFullScreen(true)"_s}), qPrintable(wm.calls.join(u',')));
        QCOMPARE(wm.calls.last(), u"focus"_s);
        // Maximising is the fallback for a refused full screen, so it must not appear when full
        // screen works.
        QVERIFY(!wm.calls.contains(u"maximize"_s));
        QVERIFY(readLog().isEmpty());

        // The root application: splash as the first route, the update check once.
        auto* nav = view.rootObject()->findChild<RootNavigator*>();
        QVERIFY(nav);
        QCOMPARE(nav->depth(), 1);
        QVERIFY(QByteArray(nav->top()->item()->metaObject()->className()).startsWith("SplashScreen"));
        QVERIFY(isFirstRoute(*nav->top()));
        QTRY_COMPARE(UpdateService::checkCount(), checksBefore + 1);
        // Leaves time for a second check, if one were scheduled, to show up in the count.
        QTest::qWait(200);
        QCOMPARE(UpdateService::checkCount(), checksBefore + 1);
        QVERIFY(SqlDatabase::installed());
        WindowManager::setInstance(nullptr);
    }

    void windowFailuresAreLogged_data()
    {
        QTest::addColumn<QStringList>("failing");
        // The headings expected in the log, one for each entry; the test also requires that there
        // be no further entries.
        QTest::addColumn<QStringList>("contexts");
        QTest::addColumn<bool>("maximized");
        QTest::newRow("initialisation") << QStringList{u"ensureInitialized"_s}
                                        << QStringList{u"windowManager.ensureInitialized"_s} << false;
        QTest::newRow("show") << QStringList{u"show"_s} << QStringList{u"windowManager.show/focus"_s} << false;
        // Both requests for full screen fail and each is logged under its own heading. The window
        // ends up maximised instead.
        QTest::newRow("full screen") << QStringList{u"setFullScreen"_s}
                                     << QStringList{u"windowManager.setFullScreen"_s, u"postFrame fullscreen/focus"_s}
                                     << true;
        // Here the fallback fails too, which adds a third entry between the two and leaves the
        // window as it was.
        QTest::newRow("full screen and maximise")
            << QStringList{u"setFullScreen"_s, u"maximize"_s}
            << QStringList{u"windowManager.setFullScreen"_s, u"windowManager.maximize"_s, u"postFrame fullscreen/focus"_s}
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
        // The fake counts a call even when it is set to fail, so the same wait serves all the
        // rows.
        QTRY_COMPARE(wm.calls.count(u"setFullScreen(true)"_s), 2);
        QTest::qWait(50);
        const QString log = readLog();
        for (const QString& context : contexts)
            QVERIFY2(log.contains(u' ' + context + u" ===\n"_s), qPrintable(log));
        // Together with the search for each heading this rules out an extra error or one logged
        // twice.
        QCOMPARE(log.count(u"=== ERROR"_s), contexts.size());
        QCOMPARE(wm.maximized, maximized);
        WindowManager::setInstance(nullptr);
    }

    void windowThatCannotBeReadyEndsStartUp()
    {
        QQuickView view;
        FakeWindowManager wm;
        wm.failing = {u"waitUntilReadyToShow"_s};
        // This failure is fatal, unlike those in the table above: main returns false, no root
        // object is made, and the error gets the zone's general heading, not one of the window
        // calls'.
        QVERIFY(!AppMain::main(&view, &wm));
        QVERIFY(!view.rootObject());
        QVERIFY(readLog().contains(u" Zone ===\nwaitUntilReadyToShow failed\n"_s));
    }

    void viewErrorsAreLogged()
    {
        QQuickView view;
        FakeWindowManager wm;
        QVERIFY(AppMain::main(&view, &wm));
        // The component is made with the view's own engine, since it is that engine's warnings
        // that are expected in the log.
        QQmlComponent broken(view.engine());
        broken.setData("import QtQuick\nItem { Component.onCompleted: undefined.x = 1 }", QUrl(u"qrc:/broken.qml"_s));
        std::unique_ptr<QObject> item(broken.create());
        QTRY_VERIFY(readLog().contains(u" ViewError ===\n"_s));
        QVERIFY(readLog().contains(u"qrc:/broken.qml:2:"_s));
    }

    void failedCloudShowsInitError_data()
    {
        QTest::addColumn<QByteArray>("backend");
        QTest::addColumn<QString>("logged");
        QTest::newRow("unknown") << QByteArray("nowhere") << u"Unknown cloud backend: nowhere"_s;
        // A variable set to nothing differs from one that is not set: here it counts as an unknown
        // backend with an empty name, while the other tests, with the variable unset, start
        // normally.
        QTest::newRow("empty") << QByteArray("") << u"Unknown cloud backend: "_s;
        QTest::newRow("firebase without its key") << QByteArray("firebase") << u"firebase_api_key"_s;
    }
    void failedCloudShowsInitError()
    {
        QFETCH(QByteArray, backend);
        QFETCH(QString, logged);
        const int checksBefore = UpdateService::checkCount();
        // Set before main, which has to find it when it starts the cloud.
        qputenv("SKYVANE_CLOUD_BACKEND", backend);
        QQuickView view;
        view.resize(800, 600);
        FakeWindowManager wm;
        QVERIFY(AppMain::main(&view, &wm));
        view.show();
        QTRY_VERIFY(findText(view.rootObject(), u"Init error"_s));
        auto* nav = view.rootObject()->findChild<RootNavigator*>();
        QCOMPARE(nav->depth(), 0);
        // The error text is already on screen; the wait gives a late splash route or update check
        // the time to appear, and neither may.
        QTest::qWait(400);
        QCOMPARE(UpdateService::checkCount(), checksBefore);
        QCOMPARE(nav->depth(), 0);
        // The reason is not lost: the error log has it, under its own heading.
        QVERIFY2(readLog().contains(u" CloudInit ===\n"_s), qPrintable(readLog()));
        QVERIFY2(readLog().contains(logged), qPrintable(readLog()));
    }
};

SKYVANE_TEST_MAIN(StartupTest)
#include "tst_startup.moc"
