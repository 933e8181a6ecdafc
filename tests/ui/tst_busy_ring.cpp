// The busy ring: its arc beats while it turns on screen and rests otherwise, and it draws.
#include "FakeTicks.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/BusyArc.h"

#include <QQuickItem>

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
};

SKYVANE_TEST_MAIN(BusyRingTest)
#include "tst_busy_ring.moc"
