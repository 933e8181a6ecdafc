// The busy ring: its arc beats while it turns on screen and rests otherwise, and it draws; over a
// still page it turns on a small window of its own.
#include "FakeTicks.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/BusyArc.h"

#include <QQuickItem>
#include <QScreen>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class BusyRingTest : public QObject {
    Q_OBJECT

    static bool beating(const FakeClock& clock)
    {
        for (FakeTicks* source : clock.running())
            if (source->interval == BusyArc::kStep)
                return true;
        return false;
    }

    static BusyArc* arcOf(QQuickItem* ring)
    {
        return qobject_cast<BusyArc*>(ring->property("contentItem").value<QQuickItem*>());
    }

    // Beats pass, as the ring fades in and stays put, until it turns on a surface of its own.
    static QWindow* settled(FakeClock& clock, BusyArc* arc)
    {
        for (int i = 0; i < 100 && !arc->surface(); ++i) {
            clock.advance(BusyArc::kStep);
            QTest::qWait(10);
        }
        return arc->surface();
    }

    static int litPixels(const QImage& shot, const QRect& box)
    {
        int n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                n += qGray(shot.pixel(x, y)) > 60 ? 1 : 0;
        return n;
    }

private slots:
    // Like the toolkit's Material ring, the arc sets off from three o'clock and grows
    // clockwise while the whole turns clockwise: a fifth of a growth in (140 ms, turned by 24
    // degrees, spanning about 114), it covers six o'clock and leaves twelve o'clock dark.
    void turnsClockwise()
    {
        FakeClock clock;
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\n"
                                              "import Skyvane\n"
                                              "Rectangle {\n"
                                              "    color: \"black\"\n"
                                              "    BusyRing { objectName: \"ring\"; anchors.centerIn: parent; running: true }\n"
                                              "}\n");
        QVERIFY(root);
        QQuickItem* ring = findItem(root, u"ring"_s);
        QVERIFY(ring);
        clock.advance(140ms);
        // Lit pixels in the column through the centre, above and below it.
        const auto column = [&](bool below) {
            const QImage shot = harness.view.grabWindow();
            const QPoint centre = ring->mapToScene(QPointF(ring->width() / 2, ring->height() / 2)).toPoint();
            const int half = int(ring->height() / 2);
            int n = 0;
            for (int d = 1; d < half; ++d)
                n += qGray(shot.pixel(centre.x(), centre.y() + (below ? d : -d))) > 60 ? 1 : 0;
            return n;
        };
        QTRY_VERIFY2(column(true) > 0, qPrintable(QString::number(column(true))));
        QCOMPARE(column(false), 0);
    }

    void beatsOnlyWhileItTurnsOnScreen()
    {
        FakeClock clock;
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\n"
                                              "import Skyvane\n"
                                              "Rectangle {\n"
                                              "    color: \"black\"\n"
                                              "    BusyRing { objectName: \"ring\"; anchors.centerIn: parent; running: false }\n"
                                              "}\n");
        QVERIFY(root);
        QQuickItem* ring = findItem(root, u"ring"_s);
        QVERIFY(ring);
        QVERIFY(!beating(clock));

        ring->setProperty("running", true);
        QVERIFY(beating(clock));
        // A growth later the arc spans 300 degrees: the accent colour shows round the ring, once
        // it has faded in.
        clock.advance(BusyArc::kSpan);
        const auto lit = [&] {
            const QImage shot = harness.view.grabWindow();
            const QRect box = ring->mapRectToScene(ring->boundingRect()).toAlignedRect();
            int n = 0;
            for (int y = box.top(); y <= box.bottom(); ++y)
                for (int x = box.left(); x <= box.right(); ++x)
                    n += qGray(shot.pixel(x, y)) > 60 ? 1 : 0;
            return n;
        };
        QTRY_VERIFY2(lit() > 200, qPrintable(QString::number(lit())));

        // Hidden (a page over it), it rests; shown again, it beats.
        root->setVisible(false);
        QVERIFY(!beating(clock));
        root->setVisible(true);
        QVERIFY(beating(clock));

        ring->setProperty("running", false);
        QVERIFY(!beating(clock));
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    // Over a still page the ring turns on a small window of its own over its place, which shows
    // the page under it and the arc, and takes no input: the page's window draws no frame while
    // the ring turns. A frame the page draws for anything else brings the arc back into the page,
    // and so does hiding the ring.
    void turnsOnASurfaceOfItsOwnOverAStillPage()
    {
        FakeClock clock;
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\n"
                                              "import Skyvane\n"
                                              "Rectangle {\n"
                                              "    color: \"#303030\"\n"
                                              "    Rectangle { objectName: \"other\"; width: 10; height: 10; color: \"#303030\" }\n"
                                              "    BusyRing { objectName: \"ring\"; anchors.centerIn: parent; running: true; ownSurface: true }\n"
                                              "}\n");
        QVERIFY(root);
        QQuickItem* ring = findItem(root, u"ring"_s);
        QVERIFY(ring);
        BusyArc* arc = arcOf(ring);
        QVERIFY(arc);
        const auto started = clock.steady;
        QTRY_VERIFY(harness.view.isExposed());

        QWindow* surface = settled(clock, arc);
        QVERIFY(surface);
        QVERIFY(surface->isVisible());
        QCOMPARE(surface->parent(), &harness.view);
        QCOMPARE(surface->geometry(), arc->mapRectToScene(arc->boundingRect()).toAlignedRect());
        QVERIFY(surface->flags().testFlag(Qt::WindowTransparentForInput));

        // The grab of the page is done; from the surface's first beat on, the page rests.
        QTest::qWait(50);
        clock.advance(BusyArc::kStep);
        QSignalSpy frames(&harness.view, &QQuickWindow::frameSwapped);
        for (int i = 0; i < 20; ++i) {
            clock.advance(BusyArc::kStep);
            QTest::qWait(5);
        }
        QCOMPARE(frames.count(), 0);
        QCOMPARE(arc->surface(), surface);
        // The page's colour in its corner, the arc across it, at its longest: a growth into a
        // growth and a shrinking.
        const auto into = (clock.steady - started) % (2 * BusyArc::kSpan);
        clock.advance((into <= BusyArc::kSpan ? BusyArc::kSpan : 3 * BusyArc::kSpan) - into);
        QTest::qWait(20);
        const QImage shown = surface->screen()->grabWindow(surface->winId()).toImage();
        QVERIFY(!shown.isNull());
        QCOMPARE(QColor(shown.pixel(1, 1)), QColor(u"#303030"_s));
        QVERIFY2(litPixels(shown, shown.rect()) > 200, qPrintable(QString::number(litPixels(shown, shown.rect()))));

        // The page changes elsewhere: the arc is drawn by the page again.
        findItem(root, u"other"_s)->setProperty("color", QColor(Qt::darkRed));
        QTRY_VERIFY(!arc->surface());
        QVERIFY(!surface->isVisible());
        const QRect box = arc->mapRectToScene(arc->boundingRect()).toAlignedRect();
        QTRY_VERIFY(litPixels(harness.view.grabWindow(), box) > 200);

        // Settled again, then hidden: the surface goes.
        QCOMPARE(settled(clock, arc), surface);
        ring->setVisible(false);
        QVERIFY(!arc->surface());
        QVERIFY(!surface->isVisible());
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(BusyRingTest)
#include "tst_busy_ring.moc"
