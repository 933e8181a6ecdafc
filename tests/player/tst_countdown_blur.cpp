// Under the countdown card the page is blurred (a Gaussian of sigma 2.5) and darkened (black
// at 35 %): read across a sharp edge of the page.
#include "QmlHarness.h"
#include "TestMain.h"

#include <QQuickItem>
#include <cmath>

using namespace Qt::StringLiterals;

class CountdownBlurTest : public QObject {
    Q_OBJECT

private slots:
    void pageBeneathIsBlurredAndDarkened()
    {
        QmlHarness harness;
        QQuickItem* root = harness.setContent("import QtQuick\n"
            "import Skyvane\n"
            "Item {\n"
                "Item {\n"
                    "id: page\n"
                    "objectName: \"page\"\n"
                    "anchors.fill: parent\n"
                    "Rectangle { width: 400; height: parent.height; color: \"black\" }\n"
                    "Rectangle { x: 400; width: parent.width - 400; height: parent.height; color: \"white\" }\n"
                "}\n"
                "PlayerCountdownOverlay { anchors.fill: parent; source: page; secondsLeft: 6 }\n"
            "}\n");
        QVERIFY(root);
        constexpr double sigma = 2.5;
        constexpr double shown = 0.65;  // what the darkening lets through
        // Along a row above the card, around the edge between x = 399 and x = 400.
        auto profileMatches = [&](QString* why) {
            const QImage image = harness.grab();
            for (int x = 392; x < 408; ++x) {
                const double d = x + 0.5 - 400;
                const double expected = 255 * shown * 0.5 * std::erfc(-d / (sigma * std::sqrt(2.0)));
                const int seen = qRed(image.pixel(x, 20));
                if (std::abs(seen - expected) > 6) {
                    *why = u"x %1: %2, expected %3"_s.arg(x).arg(seen).arg(expected, 0, 'f', 1);
                    return false;
                }
            }
            return true;
        };
        QString why;
        QTRY_VERIFY2(profileMatches(&why), qPrintable(why));
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(CountdownBlurTest)
#include "tst_countdown_blur.moc"
