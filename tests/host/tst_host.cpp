// The program's window, its start-up rules and its text utilities.
#include "EngineProject.h"
#include "HostApplication.h"
#include "HostWindow.h"
#include "PluginRegistrant.h"
#include "TestMain.h"
#include "TextEncoding.h"
#include "WindowGeometry.h"

#include <QQuickView>
#include <QScreen>

using namespace Qt::StringLiterals;

// The test tables below use these types as columns, and QTest stores each cell by its meta type.
Q_DECLARE_METATYPE(std::optional<std::uint32_t>)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::u16string)

namespace {

// Throws only for a posted User event. Other events go on to QObject, so the object otherwise
// behaves normally in the event loop.
class ThrowingObject : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QObject::event(e);
    }
};

// Kept outside the test class so that the handler, a lambda without captures, can store the
// exception here for the test to read.
std::exception_ptr s_caught;

} // namespace

// QTest runs each slot once per row of the `_data` slot that shares its name. A column's name and
// type must match the QFETCH that reads it, or the test aborts.
class HostTest : public QObject {
    Q_OBJECT
private slots:
    void scalesForDpi_data()
    {
        QTest::addColumn<double>("dpi");
        QTest::addColumn<QRect>("expected");
        // 96 dpi is scale 1, so the rectangle comes back unchanged.
        QTest::newRow("96") << 96.0 << QRect(10, 10, 1280, 720);
        // The scale is 120 / 96 = 1.25, applied to position and size alike: 1280 becomes 1600 and
        // 720 becomes 900, while 10 becomes 12.5 and loses its fraction.
        QTest::newRow("120 truncates 12.5") << 120.0 << QRect(12, 12, 1600, 900);
        QTest::newRow("144") << 144.0 << QRect(15, 15, 1920, 1080);
    }
    void scalesForDpi()
    {
        QFETCH(double, dpi);
        QFETCH(QRect, expected);
        QCOMPARE(ScaleRectForDpi(QPoint(10, 10), QSize(1280, 720), dpi), expected);
    }

    void centresInWorkArea_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("full hd") << QSize(1280, 720) << QRect(0, 0, 1920, 1040) << QPoint(320, 160);
        // The area's own origin counts: x is 1920 + (2560 - 1280) / 2 = 2560, and y is (1400 -
        // 720) / 2 = 340.
        QTest::newRow("second monitor") << QSize(1280, 720) << QRect(1920, 0, 2560, 1400) << QPoint(2560, 340);
        // The result is not clamped to the area: (800 - 1280) / 2 = -240 and (600 - 720) / 2 =
        // -60, so the window overhangs equally on both sides.
        QTest::newRow("larger than area") << QSize(1280, 720) << QRect(0, 0, 800, 600) << QPoint(-240, -60);
    }
    void centresInWorkArea()
    {
        QFETCH(QSize, window);
        QFETCH(QRect, area);
        QFETCH(QPoint, expected);
        QCOMPARE(CentreInWorkArea(window, area), expected);
    }

    void convertsUtf16_data()
    {
        QTest::addColumn<std::u16string>("input");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("empty") << std::u16string() << QByteArray();
        QTest::newRow("ascii") << std::u16string(u"b c") << QByteArray("b c");
        QTest::newRow("accents") << std::u16string(u"Aérodrome") << QByteArray("A\xc3\xa9rodrome");
        // Two UTF-16 units form one code point, which takes four bytes in UTF-8.
        QTest::newRow("surrogate pair") << std::u16string(u"\U0001F6EB") << QByteArray("\xf0\x9f\x9b\xab");
        // One unpaired surrogate empties the whole result: the valid letters around it are dropped
        // too, and no replacement character appears.
        QTest::newRow("lone high surrogate") << std::u16string{u'a', char16_t(0xD83D), u'b'} << QByteArray();
        QTest::newRow("lone low surrogate") << std::u16string{char16_t(0xDE00)} << QByteArray();
        QTest::newRow("high at the end") << std::u16string{u'x', char16_t(0xD800)} << QByteArray();
    }
    void convertsUtf16()
    {
        QFETCH(std::u16string, input);
        QFETCH(QByteArray, expected);
        // Only a pointer is passed, so the terminating zero marks the end of the input.
        QCOMPARE(QByteArray::fromStdString(Utf8FromUtf16(input.c_str())), expected);
    }
    void nullUtf16IsEmpty() { QCOMPARE(Utf8FromUtf16(nullptr), std::string()); }

    void darkModeRule_data()
    {
        QTest::addColumn<std::optional<std::uint32_t>>("value");
        QTest::addColumn<std::optional<bool>>("dark");
        QTest::newRow("0 is dark") << std::optional<std::uint32_t>(0) << std::optional<bool>(true);
        QTest::newRow("1 is light") << std::optional<std::uint32_t>(1) << std::optional<bool>(false);
        QTest::newRow("other is light") << std::optional<std::uint32_t>(7) << std::optional<bool>(false);
        // A missing value gives an empty optional, which is distinct from false: false means
        // light, empty means no choice at all.
        QTest::newRow("missing leaves alone") << std::optional<std::uint32_t>() << std::optional<bool>();
    }
    void darkModeRule()
    {
        QFETCH(std::optional<std::uint32_t>, value);
        QFETCH(std::optional<bool>, dark);
        QCOMPARE(ImmersiveDarkModeFor(value), dark);
    }

    void commandLineSkipsProgramName()
    {
        char prog[] = "Skyvane", a[] = "a", bc[] = "b c", fr[] = "\xc3\xa9t\xc3\xa9";
        char* none[] = {prog};
        // With the program name alone the list is empty.
        QVERIFY(GetCommandLineArguments(1, none).empty());
        char* argv[] = {prog, a, bc, fr};
        const std::vector<std::string> expected{"a", "b c", "\xc3\xa9t\xc3\xa9"};
        QCOMPARE(GetCommandLineArguments(4, argv), expected);
    }

    void registersPluginsInFixedOrder()
    {
        PluginRegistry registry;
        QWindow window;
        RegisterPlugins(registry, &window);
        QCOMPARE(registry.names(), PluginRegistrationOrder());
        // The literal names and the count pin the order independently, so a change to
        // PluginRegistrationOrder() itself is noticed as well.
        QCOMPARE(registry.names().first(), u"window_frame"_s);
        QCOMPARE(registry.names().last(), u"window_manager"_s);
        QCOMPARE(registry.names().size(), 16);
        // The lookup works because each plugin looked up here is a descendant of the registry with
        // its name as object name.
        QObject* wm = registry.findChild<QObject*>(u"window_manager"_s);
        QCOMPARE(wm->property("window").value<QObject*>(), &window);
        // An invalid variant means that the property does not exist, which differs from one
        // holding a null window.
        QVERIFY(!registry.findChild<QObject*>(u"share"_s)->property("window").isValid());
    }

    // The library next to the program (the build tree), else in the prefix it is installed in.
    void findsItsLibrary_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("library");
        QTest::newRow("build tree") << QStringList{u"bin/data/app.so"_s} << u"bin/data/app.so"_s;
        QTest::newRow("installed") << QStringList{u"lib/skyvane/app.so"_s} << u"lib/skyvane/app.so"_s;
        QTest::newRow("both: the data folder wins") << QStringList{u"bin/data/app.so"_s, u"lib/skyvane/app.so"_s}
                                                  << u"bin/data/app.so"_s;
        // With no library in either place the path still names the data folder, although nothing
        // exists there.
        QTest::newRow("neither") << QStringList{} << u"bin/data/app.so"_s;
    }
    void findsItsLibrary()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, library);
        QTemporaryDir prefix;
        // Made for every row, since the "installed" and "neither" rows put no file under bin.
        QVERIFY(QDir(prefix.path()).mkpath(u"bin"_s));
        for (const QString& file : files) {
            QVERIFY(QDir(prefix.path()).mkpath(QFileInfo(file).path()));
            QFile f(prefix.filePath(file));
            // Opening for writing creates an empty file, which is enough because the lookup does
            // not load the library.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const EngineProject project = EngineProject::forProgram(prefix.filePath(u"bin"_s));
        QCOMPARE(project.libraryPath, prefix.filePath(library));
        // The data folder follows the library that was chosen: for "installed" it is lib/skyvane
        // under the prefix.
        QCOMPARE(project.dataDir, QFileInfo(prefix.filePath(library)).path());
    }

    void missingLibraryFailsWithoutAWindow_data()
    {
        QTest::addColumn<QString>("library");
        QTest::newRow("no file") << u"/nonexistent/app.so"_s;
        // This source file exists but cannot be loaded, so the failure comes from loading and not
        // from a missing path.
        QTest::newRow("not a library") << QFINDTESTDATA("tst_host.cpp");
    }
    void missingLibraryFailsWithoutAWindow()
    {
        QFETCH(QString, library);
        EngineProject project;
        project.libraryPath = library;
        HostWindow window(project);
        QSignalSpy shown(&window, &HostWindow::shown);
        QVERIFY(!window.Create(u"Skyvane"_s, QPoint(10, 10), QSize(1280, 720)));
        QVERIFY(window.view() == nullptr);
        // This looks at the whole process, so a window left alive by an earlier test would fail it
        // too.
        QVERIFY(QGuiApplication::topLevelWindows().isEmpty());
        QCOMPARE(shown.count(), 0);
    }

    void showsOnFirstFrameAndQuitsWithZeroOnClose()
    {
        EngineProject project = EngineProject::fromFolder(QStringLiteral(SKYVANE_BUILD_DIR), u"data"_s);
        project.entryArguments = {"--ignored", "b c"};
        HostWindow window(project);
        QSignalSpy shown(&window, &HostWindow::shown);
        QVERIFY(window.Create(u"Skyvane"_s, QPoint(10, 10), QSize(1280, 720)));
        QQuickView* view = window.view();
        QVERIFY(view);
        QCOMPARE(view->title(), u"Skyvane"_s);
        QVERIFY(view->flags().testFlag(Qt::FramelessWindowHint));
        // Create() leaves the window fully transparent, and it turns opaque once the first frame
        // has been reported through shown.
        QCOMPARE(view->opacity(), 0.0);
        QCOMPARE(shown.count(), 0);
        QVERIFY(view->rootObject());

        const QScreen* screen = view->screen();
        const double dpi = screen->logicalDotsPerInch() * screen->devicePixelRatio();
        const QRect physical = ScaleRectForDpi(QPoint(10, 10), QSize(1280, 720), dpi);
        // The view's size is in device-independent pixels, so the physical size is divided by the
        // ratio. At 96 logical dpi and ratio 2, dpi is 192, the physical size 2560x1440 and the
        // view 1280x720.
        QCOMPARE(view->size(), physical.size() / screen->devicePixelRatio());

        QVERIFY(shown.wait(5000));
        QCOMPARE(view->opacity(), 1.0);

        window.SetQuitOnClose(true);
        // exec() blocks, so the close has to be scheduled before it. With the view as context, the
        // timer is dropped if the view goes first.
        QTimer::singleShot(50, view, [view] { view->close(); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void exceptionsInEventHandlersReachTheHandler()
    {
        s_caught = nullptr;
        HostApplication::setUncaughtHandler([](std::exception_ptr e) { s_caught = e; });
        ThrowingObject target;
        // The event is posted, not sent, so the throw happens inside the application's event
        // delivery and not in this function. The queue takes ownership of the event.
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QTRY_VERIFY(s_caught != nullptr);
        try {
            // Rethrowing is how the stored exception's type and message are reached.
            std::rethrow_exception(s_caught);
        } catch (const std::runtime_error& e) {
            QCOMPARE(QByteArray(e.what()), QByteArray("handler failed"));
        }
        // The loop keeps running.
        bool later = false;
        // A zero timer fires only if events are still processed after the exception.
        QTimer::singleShot(0, [&] { later = true; });
        QTRY_VERIFY(later);
        // The handler is set through a static call and would otherwise outlive this test.
        HostApplication::setUncaughtHandler(nullptr);
    }
};

// The window loads the program's own library, as the program does; the test links none of the
// application, so that the process holds one copy of it.
SKYVANE_TEST_MAIN_THEN(HostApplication, HostTest, (void)0)
#include "tst_host.moc"
