#include "platform/WindowManager.h"
#include "TestMain.h"

#include <QTest>
#include <QWindow>

class WindowManagerTest : public QObject {
    Q_OBJECT
private slots:
    // A window pinned to its size can still fill the screen, and gets its pin back after.
    void fullScreenLiftsThePinOfAWindowThatIsNotResizable()
    {
        QWindow window;
        window.resize(640, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtWindowManager manager(&window);

        manager.setResizable(false);
        QVERIFY(!manager.isResizable());
        QCOMPARE(window.maximumSize(), QSize(640, 400));

        manager.setFullScreen(true);
        QVERIFY(manager.isFullScreen());
        QVERIFY(!manager.isResizable());
        QCOMPARE(window.minimumSize(), QSize(0, 0));
        QVERIFY(window.maximumSize().width() > 10000);

        manager.setFullScreen(false);
        QVERIFY(!manager.isFullScreen());
        QCOMPARE(window.minimumSize(), QSize(640, 400));
        QCOMPARE(window.maximumSize(), QSize(640, 400));

        manager.setResizable(true);
        QVERIFY(manager.isResizable());
        QCOMPARE(window.minimumSize(), QSize(0, 0));
    }

    // Made resizable while full screen, the window comes back free.
    void resizableWhileFullScreenLeavesNoPin()
    {
        QWindow window;
        window.resize(640, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtWindowManager manager(&window);
        manager.setResizable(false);
        manager.setFullScreen(true);
        manager.setResizable(true);
        manager.setFullScreen(false);
        QVERIFY(manager.isResizable());
        QCOMPARE(window.minimumSize(), QSize(0, 0));
        QVERIFY(window.maximumSize().width() > 10000);
    }

    // Kept on top, a full-screen window stays full screen; made fixed while full screen, it
    // comes back at the size it had before, not at the screen's.
    void onTopAndFixedInFullScreen()
    {
        QWindow window;
        window.resize(640, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QtWindowManager manager(&window);
        manager.setFullScreen(true);
        QVERIFY(manager.isFullScreen());
        manager.setResizable(false);
        manager.setAlwaysOnTop(true);
        QVERIFY(manager.isAlwaysOnTop());
        QVERIFY(manager.isFullScreen());
        manager.setFullScreen(false);
        QVERIFY(!manager.isFullScreen());
        QCOMPARE(window.maximumSize(), QSize(640, 400));
        manager.setAlwaysOnTop(false);
        QVERIFY(!manager.isAlwaysOnTop());
        manager.setResizable(true);
        QVERIFY(window.maximumSize().width() > 10000);
    }
};

SKYVANE_TEST_MAIN(WindowManagerTest)
#include "tst_window_manager.moc"
