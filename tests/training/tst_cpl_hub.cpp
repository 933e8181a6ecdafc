// The CPL hub opened on the navigator: a tile that opens a page puts its tooltip away while the
// pointer stays where the tile was, so the tooltip never shows over the page it opened.
#include "QmlHarness.h"
#include "TestMain.h"
#include "core/AppServices.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "platform/PreferenceStore.h"
#include "ui/ThemeService.h"

#include <QQuickItem>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

class CplHubTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;

    // Whether the tile asks for its tooltip (shown after the tooltip's delay).
    static bool tipWanted(QQuickItem* tile) { return tile->property("tipWanted").toBool(); }

private slots:
    void initTestCase()
    {
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
    }

    void tileTipStaysAwayAfterItsPress_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::newRow("QCMs") << u"qcmTile"_s;
        QTest::newRow("Q/R") << u"qrTile"_s;
    }
    void tileTipStaysAwayAfterItsPress()
    {
        QFETCH(QString, tile);
        QmlHarness harness;
        harness.view.resize(1280, 720);
        RootNavigator* nav = harness.showNavigator();
        QVERIFY(nav);
        nav->push(Pages::url(Page::Cpl));
        QQuickItem* item = nullptr;
        QTRY_VERIFY((item = nav->top() ? findItem(nav->top()->item(), tile) : nullptr) && item->width() > 0);
        QVERIFY(harness.waitForFrame());
        const QPoint at = centreOf(item);

        // Under the pointer the tile wants its tooltip.
        QTest::mouseMove(&harness.view, at);
        QTRY_VERIFY(tipWanted(item));
        // Pressed, it opens its page and wants none while the pointer stays on it.
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, at);
        QTRY_COMPARE(nav->depth(), 2);
        QVERIFY(!tipWanted(item));
        QTest::mouseMove(&harness.view, at + QPoint(4, 2));
        QVERIFY(!tipWanted(item));

        // Back on the hub, the pointer leaves and comes again: the tooltip is wanted again.
        nav->pop();
        QTRY_COMPARE(nav->depth(), 1);
        QTest::mouseMove(&harness.view, QPoint(2, harness.view.height() - 2));
        QTRY_VERIFY(!tipWanted(item));
        QTest::mouseMove(&harness.view, at);
        QTRY_VERIFY(tipWanted(item));
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(CplHubTest)
#include "tst_cpl_hub.moc"
