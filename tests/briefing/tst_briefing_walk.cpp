// The briefing wizard walked on the real screens, by clicks and key presses: two airports
// picked from the real airports database, only the chart sections on, two TEMSI and two
// WINTEM charts ticked (their images from a loopback chart server), and the generation page
// receiving all of it in the order chosen.
#include "AwaitTask.h"
#include "briefing/BriefingScreenState.h"
#include "briefing/DatabaseService.h"
#include "wizard/NavigationService.h"
#include "wizard/WizardData.h"
#include "ChartFixtures.h"
#include "charts/ChartCardState.h"
#include "charts/ChartImage.h"
#include "charts/TemsiDataService.h"
#include "charts/TemsiRegionCardState.h"
#include "charts/WintemChartCardState.h"
#include "charts/WintemDataService.h"
#include "core/AppServices.h"
#include "HttpFixtureServer.h"
#include "navigation/RootNavigator.h"
#include "platform/PreferenceStore.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/ThemeService.h"

#include <QQmlContext>
#include <QPointer>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

QUrl screen(const QString& name)
{
    return pageNamed(name);
}

QString pathOf(const QString& address)
{
    return QUrl(address).path();
}

QString temsiUrl(const QString& region, const QString& time)
{
    return chartAddress(u"temsi-en-route"_s, region, {}, time);
}

// The Morocco area is WINTEM's Morocco tab, the others its en-route tab.
QString wintemUrl(const QString& area, const QString& level, const QString& time)
{
    return chartAddress(area == u"Maroc"_s ? u"wintem-maroc"_s : u"wintem-en-route"_s, area, level, time);
}

} // namespace

class BriefingWalkTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<HttpFixtureServer> server;
    std::unique_ptr<QmlHarness> harness;
    RootNavigator* nav = nullptr;
    QSize jpegSize{64, 36};

    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }
    QQuickItem* window() { return harness->view.contentItem(); }

    // The page has slid into place and been drawn.
    bool settle(QQuickItem* page)
    {
        return QTest::qWaitFor([page] { return page && page->y() == 0 && page->opacity() == 1; })
               && harness->waitForFrame();
    }

    // Clicks the item's centre once it is fully shown, inside the window, and drawn.
    bool click(QQuickItem* item)
    {
        if (!item || !QTest::qWaitFor([item] { return shownInFull(item); }) || !harness->waitForFrame())
            return false;
        const QPoint centre = centreOf(item);
        if (!QRect(QPoint(), harness->view.size()).contains(centre))
            return false;
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centre);
        return true;
    }

    void type(const QByteArray& text)
    {
        for (const char key : text)
            QTest::keyClick(&harness->view, key);
    }

    // The suggestion row of `icao` in the field's box, once wholly shown in its list.
    QQuickItem* shownSuggestion(QQuickItem* field, const QString& icao)
    {
        QObject* box = field->findChild<QObject*>(u"suggestions"_s);
        QQuickItem* list = nullptr;
        if (!box || !QTest::qWaitFor([&] {
                auto* content = box->property("contentItem").value<QQuickItem*>();
                list = content && !content->childItems().isEmpty() ? content->childItems().first() : nullptr;
                return list && shownInFull(list) && list->property("count").toInt() > 0;
            }))
            return nullptr;
        QQuickItem* row = nullptr;
        const auto inside = [&] {
            row = findItem(list, u"suggestion:"_s + icao);
            if (!row || !row->isVisible())
                return false;
            const QRectF frame = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
            return frame.contains(row->mapRectToScene(QRectF(0, 0, row->width(), row->height())));
        };
        const auto settled = [&] { return QTest::qWaitFor([&] { return !list->property("moving").toBool(); }); };
        // Rows near the top show once the list has laid them out; drag only for the others.
        (void)QTest::qWaitFor(inside, 3000);
        // Drags the list by a row at a time towards the row until it is wholly shown: up while
        // the row is not made yet or lies below, down when a drag went past it.
        for (int i = 0; i < 16 && !inside(); ++i) {
            const bool above = row && row->mapToScene(QPointF()).y() < list->mapToScene(QPointF()).y();
            const QPoint from = list->mapToScene(QPointF(list->width() / 2, above ? 20 : list->height() - 20)).toPoint();
            const QPoint step(0, above ? 6 : -6);
            QTest::mousePress(&harness->view, Qt::LeftButton, {}, from);
            for (int n = 1; n <= 10; ++n)
                QTest::mouseMove(&harness->view, from + n * step, 10);
            QTest::mouseRelease(&harness->view, Qt::LeftButton, {}, from + 10 * step, 10);
            if (!settled())
                return nullptr;
        }
        return inside() && settled() && inside() && harness->waitForFrame() ? row : nullptr;
    }

    // Types into an airport field and clicks the wanted suggestion.
    void pickAirport(QQuickItem* page, const QString& field, const QByteArray& typed, const QString& icao)
    {
        QQuickItem* input = findItem(findItem(page, field), u"airportInput"_s);
        QVERIFY(click(input));
        QTRY_VERIFY(input->hasActiveFocus());
        type(typed);
        QCOMPARE(input->property("text").toString(), QString::fromLatin1(typed));
        QQuickItem* row = shownSuggestion(findItem(page, field), icao);
        QVERIFY2(row, qPrintable(icao));
        QVERIFY(click(row));
        QTRY_VERIFY(findItem(findItem(page, field), u"chip:"_s + icao));
        QCOMPARE(input->property("text").toString(), QString());
    }

    // Opens a drop-down by a click and clicks the row named `name` in its list.
    void pickFromDropDown(QQuickItem* box, const QString& name)
    {
        QVERIFY(box);
        QVERIFY(click(box));
        auto* popup = box->property("popup").value<QObject*>();
        QVERIFY(popup);
        QTRY_VERIFY(popup->property("opened").toBool());
        auto* list = popup->property("contentItem").value<QQuickItem*>();
        QVERIFY(list);
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = findText(list, name)) && shownInFull(row));
        QVERIFY(click(row));
        QTRY_VERIFY(!popup->property("visible").toBool());
        QTRY_COMPARE(box->property("displayText").toString(), name);
    }

    template <typename Card> static void collect(QQuickItem* item, QList<Card*>& out)
    {
        for (Card* card : item->findChildren<Card*>(Qt::FindDirectChildrenOnly))
            out.append(card);
        for (QQuickItem* child : item->childItems())
            collect(child, out);
    }

    // The one card shown on the page, with its image loaded from the fixture server.
    template <typename Card> Card* shownCard(QQuickItem* page)
    {
        Card* card = nullptr;
        const bool found = QTest::qWaitFor([&] {
            QList<Card*> cards;
            collect(page, cards);
            cards.removeIf([](Card* c) {
                auto* item = qobject_cast<QQuickItem*>(c->parent());
                return !item || !shownInFull(item);
            });
            card = cards.size() == 1 ? cards.first() : nullptr;
            return card != nullptr;
        });
        return found ? card : nullptr;
    }

    QQuickItem* cardItem(QObject* card) { return qobject_cast<QQuickItem*>(card->parent()); }

    // Waits for the card's current image, checks it came from the fixture server, then ticks
    // "Include in dossier".
    void includeCurrent(ChartCardState* card, const QString& expectedUrl)
    {
        QCOMPARE(card->currentImageUrl(), expectedUrl);
        auto* image = qobject_cast<ChartImage*>(findItem(cardItem(card), u"chartImage"_s));
        QVERIFY(image);
        QTRY_COMPARE(image->source(), expectedUrl);
        QTRY_COMPARE(image->status(), ChartImage::Ready);
        QCOMPARE(image->sourceSize(), jpegSize);
        QVERIFY(asked(expectedUrl) >= 1);
        QQuickItem* box = findItem(cardItem(card), u"includeBox"_s);
        QVERIFY(!box->property("checked").toBool());
        QVERIFY(click(box));
        QTRY_VERIFY(box->property("checked").toBool());
    }

    int asked(const QString& address)
    {
        int n = 0;
        for (const auto& request : server->requests())
            n += request.method == "GET" && request.path == pathOf(address) ? 1 : 0;
        return n;
    }

    // Every catalogue image, served as the same small JPEG.
    void serveCatalogues()
    {
        const QByteArray jpeg = imageBytes(jpegSize, Qt::darkCyan, "JPG");
        const auto serve = [&](const QString& address) {
            server->addRoute("GET", pathOf(address),
                             HttpFixtureServer::Response().withHeader("Content-Type", "image/jpeg").withBody(jpeg));
        };
        const TemsiDataService temsi;
        for (const TemsiChartRegion& region : temsi.getEnRouteCharts() + temsi.getBassesCouchesCharts())
            for (const TemsiChartTime& time : region.times)
                serve(time.imageUrl);
        const WintemDataService wintem;
        for (const WintemArea& area : wintem.getMarocCharts() + wintem.getEnRouteCharts())
            for (const WintemFlightLevel& level : area.levels)
                for (const WintemChartTime& time : level.times)
                    serve(time.imageUrl);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The airports database's start-up log goes under this folder.
        qputenv("LOCALAPPDATA", dir.filePath(u"local"_s).toUtf8());
        // The generation at the end of the walk asks this machine's closed port for METAR/TAF.
        qputenv("SKYVANE_CHECKWX_BASE", "http://127.0.0.1:9");
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
        // The real airports database, not a fixture search; its working copy is made here,
        // before any screen asks.
        BriefingScreenState::setAirportSearch({});
        QVERIFY(awaitTask(DatabaseService::instance().database()).isOpen());
        server = std::make_unique<HttpFixtureServer>();
        QVERIFY(server->isListening());
        qputenv("SKYVANE_CHART_SERVER_BASE", server->url(u"/"_s).toString().toUtf8());
        serveCatalogues();
    }

    void init()
    {
        server->clearRequests();
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(nav);
        // Tall enough for the whole briefing page and a whole chart card.
        harness->view.resize(1280, 1600);
        harness->view.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
    }

    void cleanup()
    {
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
        nav = nullptr;
    }

    void walkToGeneration()
    {
        const QString base = server->url(u"/"_s).toString();
        nav->push(screen(u"BriefingScreen"_s));
        QQuickItem* briefingPage = top();
        QVERIFY(settle(briefingPage));
        auto* briefing = briefingPage->findChild<BriefingScreenState*>();
        QVERIFY(briefing);

        // --- The airports, from the suggestions of the real database.
        pickAirport(briefingPage, u"departureField"_s, "gmm", u"GMMN"_s);
        if (QTest::currentTestFailed())
            return;
        pickAirport(briefingPage, u"arrivalField"_s, "gmm", u"GMME"_s);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(briefing->airportsCsv(), u"GMMN,GMME"_s);

        // --- Only the chart sections stay on.
        const QStringList charts{WizardSteps::title(WizardStep::Temsi), WizardSteps::title(WizardStep::Wintem)};
        for (const QString& option : WizardSteps::titles()) {
            if (charts.contains(option))
                continue;
            QQuickItem* toggle = findItem(briefingPage, u"switch:"_s + option);
            QVERIFY2(toggle && toggle->property("checked").toBool(), qPrintable(option));
            QVERIFY2(click(toggle), qPrintable(option));
            QTRY_VERIFY2(!briefing->selectedOptions().contains(option), qPrintable(option));
            // The rows are made again from the options: the new switch reads off.
            QTRY_VERIFY((toggle = findItem(briefingPage, u"switch:"_s + option)) && !toggle->property("checked").toBool());
        }
        QCOMPARE(briefing->selectedOptions(), charts);

        QVERIFY(click(findItem(briefingPage, u"generateButton"_s)));
        QTRY_COMPARE(nav->depth(), 2);

        // --- TEMSI: Europe at its first time, then at the next one.
        QQuickItem* temsiPage = top();
        QCOMPARE(urlOf(temsiPage), screen(u"TemsiConfigScreen"_s));
        QVERIFY(settle(temsiPage));
        QQuickItem* forward = findItem(temsiPage, u"forwardButton"_s);
        QCOMPARE(forward->property("text").toString(), u"Continue"_s);
        QVERIFY(!forward->isEnabled());
        QVERIFY(findText(temsiPage, u"TEMSI En Route"_s));
        pickFromDropDown(findItem(temsiPage, u"regionPicker"_s), u"Europe"_s);
        if (QTest::currentTestFailed())
            return;
        auto* temsiCard = shownCard<TemsiRegionCardState>(temsiPage);
        QVERIFY(temsiCard);
        QCOMPARE(temsiCard->currentTime(), u"00:00"_s);
        includeCurrent(temsiCard, temsiUrl(u"Europe"_s, u"00:00"_s));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(forward->isEnabled());
        QVERIFY(click(findItem(cardItem(temsiCard), u"nextTime"_s)));
        QTRY_COMPARE(temsiCard->currentTime(), u"06:00"_s);
        includeCurrent(temsiCard, temsiUrl(u"Europe"_s, u"06:00"_s));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(findItem(temsiPage, u"chip:Europe (00:00)"_s));
        QTRY_VERIFY(findItem(temsiPage, u"chip:Europe (06:00)"_s));

        QVERIFY(click(forward));
        QTRY_COMPARE(nav->depth(), 3);

        // --- WINTEM: the Morocco tab's first level at its first time, then an en-route chart.
        QQuickItem* wintemPage = top();
        QCOMPARE(urlOf(wintemPage), screen(u"WintemConfigScreen"_s));
        QVERIFY(settle(wintemPage));
        forward = findItem(wintemPage, u"forwardButton"_s);
        QCOMPARE(forward->property("text").toString(), u"Terminer"_s);
        QVERIFY(!forward->isEnabled());

        QVERIFY(click(findText(wintemPage, u"Wintem Maroc"_s)));
        QQuickItem* marocPicker = findItem(wintemPage, u"marocLevelPicker"_s);
        QTRY_VERIFY(shownInFull(marocPicker));
        QCOMPARE(marocPicker->property("displayText").toString(), u"FL 020"_s);
        auto* marocCard = shownCard<WintemChartCardState>(wintemPage);
        QVERIFY(marocCard);
        includeCurrent(marocCard, wintemUrl(u"Maroc"_s, u"FL 020"_s, u"00:00"_s));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(forward->isEnabled());

        QVERIFY(click(findText(wintemPage, u"Wintem En Route"_s)));
        QQuickItem* areaPicker = findItem(wintemPage, u"areaPicker"_s);
        QTRY_VERIFY(shownInFull(areaPicker));
        pickFromDropDown(areaPicker, u"Europe"_s);
        if (QTest::currentTestFailed())
            return;
        pickFromDropDown(findItem(wintemPage, u"levelPicker"_s), u"FL 100"_s);
        if (QTest::currentTestFailed())
            return;
        auto* enRouteCard = shownCard<WintemChartCardState>(wintemPage);
        QVERIFY(enRouteCard);
        QVERIFY(enRouteCard != marocCard);
        includeCurrent(enRouteCard, wintemUrl(u"Europe"_s, u"FL 100"_s, u"00:00"_s));
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(findItem(wintemPage, u"chip:Maroc - FL 020 (00:00)"_s));
        QTRY_VERIFY(findItem(wintemPage, u"chip:Europe - FL 100 (00:00)"_s));

        QVERIFY(click(forward));
        QTRY_COMPARE(nav->depth(), 4);

        // --- The generation page holds everything, in the order chosen.
        QPointer<QQuickItem> generation = top();
        QCOMPARE(urlOf(generation), screen(u"GeneratedDossierScreen"_s));
        const WizardData carried = WizardData::fromVariant(generation ? generation->property("wizard") : QVariant());
        QCOMPARE(carried.airportsCsv, u"GMMN,GMME"_s);
        QCOMPARE(carried.selectedOptions, charts);

        QCOMPARE(carried.selectedTemsiCharts.size(), 2);
        const QStringList temsiTimes{u"00:00"_s, u"06:00"_s};
        for (int i = 0; i < 2; ++i) {
            const SelectedTemsiChart& chart = carried.selectedTemsiCharts[i];
            QCOMPARE(chart.regionName, u"Europe"_s);
            QCOMPARE(chart.time, temsiTimes[i]);
            QCOMPARE(chart.label(), u"Europe ("_s + temsiTimes[i] + u")"_s);
            QCOMPARE(chart.imageUrl, temsiUrl(u"Europe"_s, temsiTimes[i]));
            QVERIFY(chart.imageUrl.startsWith(base));
        }

        QCOMPARE(carried.selectedWintemCharts.size(), 2);
        const SelectedWintemChart& maroc = carried.selectedWintemCharts[0];
        QVERIFY(!maroc.areaName.has_value());
        QCOMPARE(maroc.levelLabel, u"FL 020"_s);
        QCOMPARE(maroc.time, u"00:00"_s);
        QCOMPARE(maroc.label(), u"Maroc - FL 020 (00:00)"_s);
        QCOMPARE(maroc.imageUrl, wintemUrl(u"Maroc"_s, u"FL 020"_s, u"00:00"_s));
        const SelectedWintemChart& europe = carried.selectedWintemCharts[1];
        QCOMPARE(europe.areaName, std::optional<QString>(u"Europe"_s));
        QCOMPARE(europe.levelLabel, u"FL 100"_s);
        QCOMPARE(europe.time, u"00:00"_s);
        QCOMPARE(europe.label(), u"Europe - FL 100 (00:00)"_s);
        QCOMPARE(europe.imageUrl, wintemUrl(u"Europe"_s, u"FL 100"_s, u"00:00"_s));
        for (const SelectedWintemChart& chart : carried.selectedWintemCharts) {
            QVERIFY(chart.imageUrl.startsWith(base));
            QVERIFY2(asked(chart.imageUrl) >= 1, qPrintable(chart.imageUrl));
        }
        QVERIFY(!carried.navLogBytes && !carried.flightPlanBytes && !carried.balanceSheetBytes);

        // The generation ends on the archive.
        const QUrl archive = screen(u"DossiersScreen"_s);
        QTRY_VERIFY_WITH_TIMEOUT(nav->depth() >= 2 && urlOf(nav->routes().at(1)->item()) == archive, 15000);
    }
};

SKYVANE_TEST_MAIN(BriefingWalkTest)
#include "tst_briefing_walk.moc"
