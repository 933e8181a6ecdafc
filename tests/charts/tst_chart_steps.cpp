// The TEMSI and WINTEM wizard steps: their selections, the cards' time lines, the way on
// through the sequencer, the chart images from a loopback chart server and the full-screen
// viewer, driven through the screens' states and by clicks in an offscreen window.
#include "wizard/NavigationService.h"
#include "ChartFixtures.h"
#include "charts/ChartImage.h"
#include "charts/FullScreenImageViewerState.h"
#include "charts/TemsiConfigScreenState.h"
#include "charts/TemsiDataService.h"
#include "charts/TemsiRegionCardState.h"
#include "charts/WintemChartCardState.h"
#include "charts/WintemConfigScreenState.h"
#include "charts/WintemDataService.h"
#include "HttpFixtureServer.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "QmlHarness.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QQmlAbstractUrlInterceptor>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

const QUrl kTemsi = Pages::url(Page::TemsiConfig);
const QUrl kWintem = Pages::url(Page::WintemConfig);
const QUrl kViewer = Pages::url(Page::FullScreenImageViewer);

const QString temsi = WizardSteps::title(WizardStep::Temsi);
const QString wintem = WizardSteps::title(WizardStep::Wintem);
const QString notams = WizardSteps::title(WizardStep::Notams);

QString pathOf(const QString& address)
{
    return QUrl(address).path();
}

// Builds what a wizard step receives from the step before it. The airports are fixed, and the
// tests of the way on look for exactly this text at the far end. WINTEM charts stay empty, so
// whatever a later page carries of them came from the step under test.
WizardData wizardOf(QStringList options, QList<SelectedTemsiChart> temsiCharts = {})
{
    WizardData data;
    data.selectedOptions = std::move(options);
    data.airportsCsv = u"GMMN,GMME"_s;
    data.selectedTemsiCharts = std::move(temsiCharts);
    return data;
}

// Reads the chips through the model's label role, row by row, so a comparison checks the text and
// also the order in which the charts were chosen.
QStringList labelsOf(const RowListModel* chips)
{
    QStringList out;
    for (int row = 0; row < chips->rowCount(); ++row)
        out.append(chips->value(row, "label").toString());
    return out;
}

// The same for lists of chart records, whose label is computed by the record. Passing a model
// pointer picks the overload above, passing a list picks this one.
template <typename Chart> QStringList labelsOf(const QList<Chart>& charts)
{
    QStringList out;
    for (const Chart& chart : charts)
        out.append(chart.label());
    return out;
}

// Addresses are compared apart from the labels because a label holds no address: two charts can
// read the same and still point to different images.
template <typename Chart> QStringList urlsOf(const QList<Chart>& charts)
{
    QStringList out;
    for (const Chart& chart : charts)
        out.append(chart.imageUrl);
    return out;
}

// Looks through the en-route regions first, then the low-level ones, and the first match wins. The
// name must match exactly. An unknown name gives an empty region with no times, so callers that
// take times.first() must pass a name the catalogue holds.
TemsiChartRegion temsiRegion(const QString& name)
{
    const TemsiDataService service;
    for (const TemsiChartRegion& region : service.getEnRouteCharts() + service.getBassesCouchesCharts())
        if (region.name == name)
            return region;
    return {};
}

// Matches the time as text, so "06:00" is found and "6:00" is not. No match gives a record with an
// empty time and an empty address.
TemsiChartTime temsiTime(const TemsiChartRegion& region, const QString& time)
{
    for (const TemsiChartTime& t : region.times)
        if (t.time == time)
            return t;
    return {};
}

// The area has to be given along with the label, since one label such as FL 100 occurs under
// several areas with other charts behind it. No match gives a level without times, and wintemTime
// then returns an empty record for it.
WintemFlightLevel wintemLevel(const QString& area, const QString& label)
{
    const WintemDataService service;
    for (const WintemArea& a : service.getMarocCharts() + service.getEnRouteCharts())
        if (a.name == area)
            for (const WintemFlightLevel& level : a.levels)
                if (level.name == label)
                    return level;
    return {};
}

WintemChartTime wintemTime(const WintemFlightLevel& level, const QString& time)
{
    for (const WintemChartTime& t : level.times)
        if (t.time == time)
            return t;
    return {};
}

// The states take areas by their position in areaNames, so tests look the position up by name and
// do not depend on the catalogue's order. A name that is not there gives -1, the same value the
// state reports when no area is chosen.
int indexOfArea(const WintemConfigScreenState& state, const QString& name)
{
    return int(state.areaNames().indexOf(name));
}

} // namespace

class ChartStepsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The server and the harness are pointers because init makes a new pair for each test row.
    // Recorded requests, warnings and loaded pages thus do not carry over from one test to the
    // next.
    std::unique_ptr<HttpFixtureServer> server;
    std::unique_ptr<QmlHarness> harness;
    // Registered with each new engine as a URL interceptor, while the table of pages in it is
    // filled once in initTestCase and serves all tests.
    PageStandIns standIns;
    // Set by init from the current harness. The helpers below use it without a check, so they can
    // be called only between init and cleanup.
    RootNavigator* nav = nullptr;

    // Null while no page is on the stack. The item is looked up on each call, so it follows every
    // push and pop.
    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }

    // Clicks the middle of the item through the window, so whatever would cover or disable the
    // item for a user does so here too. The checks return from this helper only: a failed one
    // marks the test as failed, but the calling test runs on.
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        QVERIFY(item->isVisible());
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
    }

    // Pushes a page as the sequencer's caller would and waits until it has slid into place.
    QQuickItem* open(const QUrl& url, const QVariantMap& properties)
    {
        // The push creates the page at once, so top() is already the new page. It is settled when
        // its vertical offset is 0 and its opacity 1. On a timeout the failure is recorded and the
        // page is still returned.
        nav->push(url, properties);
        QQuickItem* page = top();
        if (!QTest::qWaitFor([page] { return page->y() == 0 && page->opacity() == 1; }))
            QTest::qFail("the page did not slide into place", __FILE__, __LINE__);
        // Positions are final only after a frame has been laid out, and callers compute click
        // points from the returned page straight away.
        harness->waitForFrame();
        return page;
    }

    // The wizard data goes in as an initial property, so the page has it from its creation on and
    // needs no second call.
    QQuickItem* openStep(const QUrl& url, const WizardData& data)
    {
        return open(url, {{u"wizard"_s, QVariant::fromValue(data)}});
    }

    // The card states shown on a page, found through its items (the cards of a replaced key
    // are deleted later; a Repeater's delegates are not the page's QObject children).
    template <typename Card> static void collect(QQuickItem* item, QList<Card*>& out)
    {
        // Takes direct object children only, since the recursion over childItems reaches the
        // deeper levels. A full-depth search at each item would add a state once for every
        // ancestor, and cardOf would wait in vain for a list of one.
        for (Card* card : item->findChildren<Card*>(Qt::FindDirectChildrenOnly))
            out.append(card);
        for (QQuickItem* child : item->childItems())
            collect(child, out);
    }

    // A snapshot: the pointers hold until the page replaces a card. Tests that wait for a
    // replacement call this again at each attempt and only compare the old pointer, without
    // following it.
    template <typename Card> QList<Card*> cardsOf(QQuickItem* page)
    {
        QList<Card*> out;
        collect(page, out);
        return out;
    }

    // The one card state shown on a page, once there is exactly one and it has been laid out.
    template <typename Card> Card* cardOf(QQuickItem* page)
    {
        // Just after a key changes there can be two cards, the old one waiting for deletion and
        // the new one, and before the first layout there can be none. Both keep the wait going.
        // Null is returned if it never settles on exactly one.
        QList<Card*> cards;
        if (!QTest::qWaitFor([&] {
                cards = cardsOf<Card>(page);
                return cards.size() == 1;
            }))
            return nullptr;
        harness->waitForFrame();
        return cards.first();
    }

    // Relies on the card state being declared directly inside the card's item, which makes that
    // item its parent object. Lookups that start from this item find the buttons and labels of
    // this card and not those of the rest of the page.
    QQuickItem* cardItem(QObject* cardState) { return qobject_cast<QQuickItem*>(cardState->parent()); }

    // Serves every catalogue image as a small PNG, each address with its own size.
    void serveCatalogues()
    {
        // The counter runs on through both catalogues and sets the size: the first address gets 41
        // by 21, the fiftieth 40 by 40. Two addresses in a row differ in both width and height, so
        // a card still showing its neighbour's chart has a wrong sourceSize.
        int n = 0;
        const auto serve = [&](const QString& address) {
            ++n;
            server->addRoute("GET", pathOf(address),
                             HttpFixtureServer::Response().withHeader("Content-Type", "image/png")
                                 .withBody(imageBytes(QSize(40 + n % 50, 20 + n % 30), Qt::darkCyan)));
        };
        // The catalogues take their addresses from the server base in the environment, so init
        // sets that variable before it calls this. Walking the catalogues here registers a route
        // for each time they list, with no second list to keep in step.
        const TemsiDataService temsiService;
        for (const TemsiChartRegion& region : temsiService.getEnRouteCharts() + temsiService.getBassesCouchesCharts())
            for (const TemsiChartTime& time : region.times)
                serve(time.imageUrl);
        const WintemDataService wintemService;
        for (const WintemArea& area : wintemService.getMarocCharts() + wintemService.getEnRouteCharts())
            for (const WintemFlightLevel& level : area.levels)
                for (const WintemChartTime& time : level.times)
                    serve(time.imageUrl);
    }

    // Sends a wheel turn to the window at the item's centre. The angle is in eighths of a degree,
    // so 120 is one notch of a usual wheel, and the sign gives the direction. sendEvent delivers
    // it before returning, so a loop of calls is a series of separate notches.
    void sendWheel(QQuickItem* item, int angle)
    {
        const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QWheelEvent event(at, harness->view.mapToGlobal(at.toPoint()), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&harness->view, &event);
    }

private slots:
    void initTestCase()
    {
        const QHash<QString, QByteArray> pages = {
            {u"NotamConfigScreen.qml"_s, "import QtQuick\nItem { objectName: \"stand-in\"; property var wizard }\n"},
            {u"GeneratedDossierScreen.qml"_s, "import QtQuick\nItem { objectName: \"stand-in\"; property var wizard }\n"},
        };
        // Each file is closed when it goes out of scope at the end of its turn, which also writes
        // it out before an engine loads it. The map then sends the page's usual address to this
        // local file.
        for (auto it = pages.begin(); it != pages.end(); ++it) {
            QFile file(dir.filePath(it.key()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(it.value());
            standIns.pages.insert(pageNamed(it.key()), QUrl::fromLocalFile(file.fileName()));
        }
        QFile home(dir.filePath(u"Home.qml"_s));
        QVERIFY(home.open(QIODevice::WriteOnly));
        home.write("import QtQuick\nRectangle { objectName: \"home\"; color: \"#202020\" }\n");
    }

    void init()
    {
        // The order matters from here on. The server must listen before its address can go into
        // the environment, the address must be there before the catalogues are read, and the
        // routes must exist before a page asks for an image.
        server = std::make_unique<HttpFixtureServer>();
        QVERIFY(server->isListening());
        qputenv("SKYVANE_CHART_SERVER_BASE", server->url(u"/"_s).toString().toUtf8());
        serveCatalogues();
        harness = std::make_unique<QmlHarness>();
        harness->view.engine()->addUrlInterceptor(&standIns);
        nav = harness->showNavigator();
        QVERIFY(nav);
        harness->view.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        // Tall enough to show a whole card without scrolling.
        harness->view.resize(1280, 1600);
        // The first route under the wizard, as the home hub is in the program.
        nav->push(QUrl::fromLocalFile(dir.filePath(u"Home.qml"_s)));
    }

    void cleanup()
    {
        // Any QML warning during the test fails it, even when its own checks held. The list
        // belongs to the harness and has to be read before the harness goes.
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        // The interceptor is a member of the test and outlives the engine, so it is taken off
        // while the engine still exists. The harness then goes before the server, so that no page
        // is left loading from a server already destroyed.
        harness->view.engine()->removeUrlInterceptor(&standIns);
        harness.reset();
        server.reset();
    }

    // --- The selections, through the states.

    void temsiSelectionKeepsChoiceOrder()
    {
        // No page is needed here: the state is used alone. Europe is added at 12:00 and then at
        // 06:00, so a list sorted by time, or one that held a single chart for each region, would
        // fail the first comparison.
        TemsiConfigScreenState state;
        const TemsiChartRegion europe = temsiRegion(u"Europe"_s);
        const TemsiChartRegion maroc = temsiRegion(u"Maroc TEMSI"_s);
        QVERIFY(!state.hasSelection());
        state.toggleChartSelection(europe, temsiTime(europe, u"12:00"_s));
        state.toggleChartSelection(europe, temsiTime(europe, u"06:00"_s));
        state.toggleChartSelection(maroc, temsiTime(maroc, u"00:00"_s));
        QCOMPARE(labelsOf(state.chips()),
                 (QStringList{u"Europe (12:00)"_s, u"Europe (06:00)"_s, u"Maroc TEMSI (00:00)"_s}));
        QCOMPARE(urlsOf(state.selectedCharts()),
                 (QStringList{temsiTime(europe, u"12:00"_s).imageUrl, temsiTime(europe, u"06:00"_s).imageUrl,
                              temsiTime(maroc, u"00:00"_s).imageUrl}));

        // Picking it again removes it; once more puts it at the end.
        state.toggleChartSelection(europe, temsiTime(europe, u"12:00"_s));
        QCOMPARE(labelsOf(state.chips()), (QStringList{u"Europe (06:00)"_s, u"Maroc TEMSI (00:00)"_s}));
        state.toggleChartSelection(europe, temsiTime(europe, u"12:00"_s));
        QCOMPARE(labelsOf(state.chips()),
                 (QStringList{u"Europe (06:00)"_s, u"Maroc TEMSI (00:00)"_s, u"Europe (12:00)"_s}));

        // A chart is its region and time: another address does not make another chart.
        state.toggleChartSelection(europe, TemsiChartTime{u"06:00"_s, u"https://elsewhere.test/x.jpg"_s});
        QCOMPARE(labelsOf(state.chips()), (QStringList{u"Maroc TEMSI (00:00)"_s, u"Europe (12:00)"_s}));

        // A chip's delete mark removes that chart only.
        state.removeChartAt(0);
        QCOMPARE(labelsOf(state.chips()), QStringList{u"Europe (12:00)"_s});
        // One chart is left, so position 5 is out of range. Such a call changes nothing, and the
        // next line checks that the chart is still there.
        state.removeChartAt(5);
        QCOMPARE(state.selectedCharts().size(), 1);
        state.removeChartAt(0);
        QVERIFY(!state.hasSelection());
    }

    void selectedChartsCompareByIdentity_data()
    {
        QTest::addColumn<bool>("temsiRecords");
        QTest::addColumn<QStringList>("a");  // area or region, level, time, address
        QTest::addColumn<QStringList>("b");
        QTest::addColumn<bool>("equal");
        // Text that stands for an absent area, since a string list cannot hold an empty optional.
        // The test turns it back into nullopt. TEMSI rows leave the level, their second entry,
        // empty and do not use it.
        const QString none = u"<none>"_s;
        QTest::newRow("temsi other address") << true << QStringList{u"Europe"_s, {}, u"12:00"_s, u"a"_s}
                                             << QStringList{u"Europe"_s, {}, u"12:00"_s, u"b"_s} << true;
        QTest::newRow("temsi other time") << true << QStringList{u"Europe"_s, {}, u"12:00"_s, u"a"_s}
                                          << QStringList{u"Europe"_s, {}, u"06:00"_s, u"a"_s} << false;
        QTest::newRow("wintem other address") << false << QStringList{u"Europe"_s, u"FL 100"_s, u"06:00"_s, u"a"_s}
                                              << QStringList{u"Europe"_s, u"FL 100"_s, u"06:00"_s, u"b"_s} << true;
        QTest::newRow("maroc and maroc") << false << QStringList{none, u"FL 100"_s, u"06:00"_s, u"a"_s}
                                         << QStringList{none, u"FL 100"_s, u"06:00"_s, u"b"_s} << true;
        QTest::newRow("maroc and an area") << false << QStringList{none, u"FL 100"_s, u"06:00"_s, u"a"_s}
                                           << QStringList{u"Europe"_s, u"FL 100"_s, u"06:00"_s, u"a"_s} << false;
        // A WINTEM chart without an area is labelled "Maroc - ..." as well, so these two can look
        // alike on a chip. They are still two charts: the absent area counts in the comparison,
        // not the label.
        QTest::newRow("no area and an area named Maroc") << false << QStringList{none, u"FL 100"_s, u"06:00"_s, u"a"_s}
                                                         << QStringList{u"Maroc"_s, u"FL 100"_s, u"06:00"_s, u"a"_s} << false;
        QTest::newRow("wintem other level") << false << QStringList{u"Asie"_s, u"FL 100"_s, u"06:00"_s, u"a"_s}
                                            << QStringList{u"Asie"_s, u"FL 140"_s, u"06:00"_s, u"a"_s} << false;
    }

    void selectedChartsCompareByIdentity()
    {
        QFETCH(bool, temsiRecords);
        QFETCH(QStringList, a);
        QFETCH(QStringList, b);
        QFETCH(bool, equal);
        if (temsiRecords) {
            const SelectedTemsiChart x{a[0], a[2], a[3]};
            const SelectedTemsiChart y{b[0], b[2], b[3]};
            QCOMPARE(x == y, equal);
            // Equal records must have equal hashes, or a hash container could hold the same chart
            // twice. Unequal records may share a hash, so nothing is checked for them.
            if (equal)
                QCOMPARE(qHash(x), qHash(y));
            return;
        }
        // Maps the placeholder back to an absent area. Any other text, "Maroc" included, becomes
        // an area that is present.
        const auto area = [](const QString& name) { return name == u"<none>"_s ? std::nullopt : std::optional(name); };
        const SelectedWintemChart x{area(a[0]), a[1], a[2], a[3]};
        const SelectedWintemChart y{area(b[0]), b[1], b[2], b[3]};
        QCOMPARE(x == y, equal);
        if (equal)
            QCOMPARE(qHash(x), qHash(y));
        // Uses both functions together as a container does: equal charts with different addresses
        // collapse to one entry, different charts stay two.
        QCOMPARE(QSet<SelectedWintemChart>({x, y}).size(), equal ? 1 : 2);
    }

    void wintemSelectionKeepsChoiceOrder()
    {
        WintemConfigScreenState state;
        const WintemFlightLevel maroc100 = wintemLevel(u"Maroc"_s, u"FL 100"_s);
        const WintemFlightLevel europe100 = wintemLevel(u"Europe"_s, u"FL 100"_s);
        // The first argument says that the card is the national one. Its chart is stored without
        // an area, which the check on areaName further down confirms, although the label starts
        // with Maroc.
        state.toggleFromCard(true, maroc100, wintemTime(maroc100, u"06:00"_s));
        // The en-route card's charts take the area chosen in the en-route tab.
        state.chooseArea(indexOfArea(state, u"Europe"_s));
        state.toggleFromCard(false, europe100, wintemTime(europe100, u"06:00"_s));
        QCOMPARE(labelsOf(state.chips()), (QStringList{u"Maroc - FL 100 (06:00)"_s, u"Europe - FL 100 (06:00)"_s}));
        QCOMPARE(state.selectedCharts().first().areaName, std::nullopt);
        QCOMPARE(state.selectedCharts().last().areaName, std::optional(u"Europe"_s));

        // Toggling the Morocco chart again removes it and only it; once more puts it at the end.
        state.toggleFromCard(true, maroc100, wintemTime(maroc100, u"06:00"_s));
        QCOMPARE(labelsOf(state.chips()), QStringList{u"Europe - FL 100 (06:00)"_s});
        state.toggleFromCard(true, maroc100, wintemTime(maroc100, u"06:00"_s));
        state.toggleChartSelection(u"Asie"_s, wintemLevel(u"Asie"_s, u"FL 530"_s),
                                   wintemTime(wintemLevel(u"Asie"_s, u"FL 530"_s), u"18:00"_s));
        QCOMPARE(labelsOf(state.chips()), (QStringList{u"Europe - FL 100 (06:00)"_s, u"Maroc - FL 100 (06:00)"_s,
                                                       u"Asie - FL 530 (18:00)"_s}));
        // Both times belong to the same level, and only 06:00 is selected. The answer therefore
        // depends on the address of the single time, not on its area or level.
        QVERIFY(state.holdsImage(wintemTime(maroc100, u"06:00"_s).imageUrl));
        QVERIFY(!state.holdsImage(wintemTime(maroc100, u"09:00"_s).imageUrl));

        // Same area, level and time under another address: the same chart.
        state.toggleChartSelection(u"Europe"_s, europe100, WintemChartTime{u"06:00"_s, u"https://elsewhere.test/y.jpg"_s});
        QCOMPARE(labelsOf(state.chips()), (QStringList{u"Maroc - FL 100 (06:00)"_s, u"Asie - FL 530 (18:00)"_s}));
        state.removeChartAt(1);
        QCOMPARE(labelsOf(state.chips()), QStringList{u"Maroc - FL 100 (06:00)"_s});
    }

    // The two tabs start differently. The en-route tab, number 0, has no area chosen (-1) and no
    // card, while the Morocco tab already has its first level and so one card. That preselected
    // card does not count as a selection. Its key joins area and level, as in "Maroc-FL 020".
    void wintemStartsOnMarocFl020()
    {
        WintemConfigScreenState state;
        QCOMPARE(state.currentTab(), 0);
        QVERIFY(state.enRouteLoaded());
        QCOMPARE(state.selectedAreaIndex(), -1);
        QVERIFY(state.enRouteCards().isEmpty());
        QVERIFY(state.marocAvailable());
        QCOMPARE(state.selectedMarocLevelLabel(), u"FL 020"_s);
        QCOMPARE(state.selectedMarocLevelIndex(), 0);
        QCOMPARE(state.marocCards().size(), 1);
        QCOMPARE(state.marocCards().first().toMap().value(u"key"_s).toString(), u"Maroc-FL 020"_s);
        QVERIFY(!state.hasSelection());
    }

    void wintemAreaChoiceClearsTheLevel()
    {
        WintemConfigScreenState state;
        // Choosing an area alone shows no card: a card needs a level as well. Position 2 among the
        // Pacific's twelve levels is FL 140, and with it the card list gets the key "Pacific-FL
        // 140".
        state.chooseArea(indexOfArea(state, u"Pacific"_s));
        QVERIFY(state.enRouteCards().isEmpty());
        QCOMPARE(state.levelLabels().size(), 12);
        state.chooseLevel(2);
        QCOMPARE(state.selectedLevelLabel(), u"FL 140"_s);
        QCOMPARE(state.enRouteCards().first().toMap().value(u"key"_s).toString(), u"Pacific-FL 140"_s);
        // The level is dropped because its position refers to the old area's list. Were index 2
        // kept, it could silently mean another flight level under the new area.
        state.chooseArea(indexOfArea(state, u"Asie"_s));
        QCOMPARE(state.selectedLevelIndex(), -1);
        QCOMPARE(state.selectedLevelLabel(), QString());
        QVERIFY(state.enRouteCards().isEmpty());
    }

    // The button's text depends on whether a chosen step still follows this one in the wizard's
    // own order. The TEMSI step has English labels and the WINTEM step French ones, and the rows
    // expect each as it stands.
    void forwardButtonRules_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("label");
        const QString metar = WizardSteps::title(WizardStep::Opmet);
        QTest::newRow("temsi alone") << temsi << QStringList{temsi} << u"Generate Dossier"_s;
        QTest::newRow("temsi then wintem") << temsi << QStringList{temsi, wintem} << u"Continue"_s;
        QTest::newRow("temsi then mass") << temsi << QStringList{metar, temsi, WizardSteps::title(WizardStep::WeightBalance)}
                                         << u"Continue"_s;
        // A title that matches no step does not count as a following step, so TEMSI remains the
        // last one.
        QTest::newRow("temsi, unknown title") << temsi << QStringList{temsi, u"Météo"_s} << u"Generate Dossier"_s;
        QTest::newRow("wintem alone") << wintem << QStringList{wintem} << u"Terminer"_s;
        QTest::newRow("wintem after temsi") << wintem << QStringList{temsi, wintem, metar} << u"Terminer"_s;
        // NOTAM stands before WINTEM in the options but comes after it in the wizard. The expected
        // "Continuer" shows that the order of the options plays no part.
        QTest::newRow("wintem then notams") << wintem << QStringList{notams, wintem} << u"Continuer"_s;
    }

    void forwardButtonRules()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, options);
        QFETCH(QString, label);
        const bool temsiStep = step == temsi;
        QQuickItem* page = openStep(temsiStep ? kTemsi : kWintem, wizardOf(options));
        QQuickItem* forward = findItem(page, u"forwardButton"_s);
        QVERIFY(forward);
        QCOMPARE(forward->property("text").toString(), label);
        // Nothing chosen: disabled, and a press does nothing.
        QVERIFY(!forward->isEnabled());
        const int depth = nav->depth();
        click(forward);
        QCOMPARE(nav->depth(), depth);

        // One chart is enough to enable the button. It is added through the state, as this test is
        // about the button and not the cards. isLast is also compared with the sequencer's answer,
        // so the page and the sequencer cannot disagree unnoticed.
        if (temsiStep) {
            auto* state = page->findChild<TemsiConfigScreenState*>();
            const TemsiChartRegion asie = temsiRegion(u"Asie"_s);
            state->toggleChartSelection(asie, asie.times.first());
            QCOMPARE(state->isLast(), NavigationService::isLastScreen(WizardStep::Temsi, options));
        } else {
            auto* state = page->findChild<WintemConfigScreenState*>();
            // The Morocco level can be dereferenced without a choice being made first, because the
            // state starts with its first level selected.
            const WintemFlightLevel level = *state->selectedMarocLevel();
            state->toggleFromCard(true, level, level.times.first());
            QCOMPARE(state->isLast(), NavigationService::isLastScreen(WizardStep::Wintem, options));
        }
        QTRY_VERIFY(forward->isEnabled());
        click(forward);
        QCOMPARE(nav->depth(), depth + 1);
        // The last step leads to generation.
        if (label == u"Generate Dossier"_s || label == u"Terminer"_s)
            QCOMPARE(urlOf(top()), pageNamed(u"GeneratedDossierScreen.qml"_s));
    }

    // --- The way on.

    void temsiHandsOnACopyInChoiceOrder()
    {
        QQuickItem* page = openStep(kTemsi, wizardOf({WizardSteps::title(WizardStep::Opmet), temsi, wintem}));
        auto* state = page->findChild<TemsiConfigScreenState*>();
        QVERIFY(state);
        const TemsiChartRegion europe = temsiRegion(u"Europe"_s);
        const TemsiChartRegion maroc = temsiRegion(u"Maroc TEMSI"_s);
        state->toggleChartSelection(europe, temsiTime(europe, u"12:00"_s));
        state->toggleChartSelection(europe, temsiTime(europe, u"06:00"_s));
        state->toggleChartSelection(maroc, temsiTime(maroc, u"00:00"_s));
        // Copied before the button is pressed, so the comparison below uses the selection as it
        // was at the moment of handing on.
        const QList<SelectedTemsiChart> chosen = state->selectedCharts();

        click(findItem(page, u"forwardButton"_s));
        // Three pages deep: the home page, the TEMSI step and the step it has just pushed. The
        // push happens during the click, so no wait is needed.
        QCOMPARE(nav->depth(), 3);
        QQuickItem* next = top();
        QCOMPARE(urlOf(next), kWintem);
        const WizardData carried = next->property("wizard").value<WizardData>();
        QCOMPARE(carried.selectedOptions, (QStringList{WizardSteps::title(WizardStep::Opmet), temsi, wintem}));
        QCOMPARE(carried.airportsCsv, u"GMMN,GMME"_s);
        QCOMPARE(labelsOf(carried.selectedTemsiCharts),
                 (QStringList{u"Europe (12:00)"_s, u"Europe (06:00)"_s, u"Maroc TEMSI (00:00)"_s}));
        QCOMPARE(urlsOf(carried.selectedTemsiCharts), urlsOf(chosen));
        QVERIFY(carried.selectedWintemCharts.isEmpty());
        // Fields that belong to other steps must arrive unset. A value here would mean that the
        // TEMSI step had filled in something it was not asked for.
        QVERIFY(!carried.flightPlanPath && !carried.navLogPath && !carried.navLogBytes && !carried.flightPlanBytes);

        // The step below keeps its own selection; what was handed on does not change with it.
        state->removeChartAt(0);
        QCOMPARE(next->property("wizard").value<WizardData>().selectedTemsiCharts.size(), 3);
        QCOMPARE(next->findChild<WintemConfigScreenState*>()->carried().selectedTemsiCharts.size(), 3);
    }

    void wintemPassesTheTemsiChartsOnUnchanged()
    {
        // These addresses are not in the catalogue. If the WINTEM step looked the charts up again
        // by region and time instead of passing on the records it received, the addresses would
        // differ at the end.
        const QList<SelectedTemsiChart> received{{u"Asie"_s, u"06:00"_s, u"https://a.test/1.jpg"_s},
                                                 {u"Europe"_s, u"18:00"_s, u"https://a.test/2.jpg"_s}};
        QQuickItem* page = openStep(kWintem, wizardOf({temsi, wintem, notams}, received));
        auto* state = page->findChild<WintemConfigScreenState*>();
        QVERIFY(state);
        const WintemFlightLevel maroc100 = wintemLevel(u"Maroc"_s, u"FL 100"_s);
        state->chooseMarocLevel(2);
        state->toggleFromCard(true, maroc100, wintemTime(maroc100, u"06:00"_s));
        state->chooseArea(indexOfArea(*state, u"Europe"_s));
        state->chooseLevel(1);
        const WintemFlightLevel europe100 = wintemLevel(u"Europe"_s, u"FL 100"_s);
        state->toggleFromCard(false, europe100, wintemTime(europe100, u"06:00"_s));

        click(findItem(page, u"forwardButton"_s));
        QCOMPARE(top()->objectName(), u"stand-in"_s);
        QCOMPARE(urlOf(top()), pageNamed(u"NotamConfigScreen.qml"_s));
        const WizardData carried = top()->property("wizard").value<WizardData>();
        QCOMPARE(labelsOf(carried.selectedTemsiCharts), labelsOf(received));
        QCOMPARE(urlsOf(carried.selectedTemsiCharts), urlsOf(received));
        QCOMPARE(labelsOf(carried.selectedWintemCharts),
                 (QStringList{u"Maroc - FL 100 (06:00)"_s, u"Europe - FL 100 (06:00)"_s}));
        QCOMPARE(urlsOf(carried.selectedWintemCharts),
                 (QStringList{wintemTime(maroc100, u"06:00"_s).imageUrl, wintemTime(europe100, u"06:00"_s).imageUrl}));
        QCOMPARE(carried.selectedOptions, (QStringList{temsi, wintem, notams}));
        QCOMPARE(carried.airportsCsv, u"GMMN,GMME"_s);
    }

    void quitterPopsToTheFirstRouteAndBackPopsTheStep()
    {
        QQuickItem* page = openStep(kTemsi, wizardOf({temsi, wintem}));
        auto* state = page->findChild<TemsiConfigScreenState*>();
        const TemsiChartRegion asie = temsiRegion(u"Asie"_s);
        state->toggleChartSelection(asie, asie.times.first());
        state->goForward();
        QCOMPARE(nav->depth(), 3);
        QQuickItem* wintemPage = top();
        // The click point is taken from the page's present place, so the transition has to finish
        // before the back button is pressed. The same wait comes before the quit button below.
        QTRY_COMPARE(wintemPage->opacity(), 1.0);
        click(findItem(wintemPage, u"stepBack"_s));
        QCOMPARE(nav->depth(), 2);
        // Compares the item itself and not just its address: going back must uncover the same
        // page, for a newly built one would have lost its selection.
        QCOMPARE(top(), page);
        // The step below kept its selection.
        QCOMPARE(state->selectedCharts().size(), 1);

        state->goForward();
        QTRY_COMPARE(top()->opacity(), 1.0);
        click(findItem(top(), u"quitButton"_s));
        // From three pages deep, quitting removes two at once and leaves only the home page. Going
        // back, above, removed just one.
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(top()->objectName(), u"home"_s);
    }

    // --- The cards.

    void temsiCardTimeLineAndKey()
    {
        QQuickItem* page = openStep(kTemsi, wizardOf({temsi}));
        auto* state = page->findChild<TemsiConfigScreenState*>();
        QVERIFY(cardsOf<TemsiRegionCardState>(page).isEmpty());
        // Position 1 among the en-route regions is Europe. Before this choice the page has no card
        // at all, as the check above shows.
        state->chooseEnRouteRegion(1);
        auto* card = cardOf<TemsiRegionCardState>(page);
        QVERIFY(card);
        QCOMPARE(card->name(), u"Europe"_s);
        QQuickItem* item = cardItem(card);
        QQuickItem* previous = findItem(item, u"previousTime"_s);
        QQuickItem* next = findItem(item, u"nextTime"_s);
        QVERIFY(!previous->isEnabled());
        // The times are 00:00, 06:00, 12:00 and 18:00, so three steps from the first reach the
        // last. There the forward arrow is disabled and the back arrow enabled, the reverse of the
        // start.
        for (int i = 0; i < 3; ++i)
            click(next);
        QCOMPARE(card->currentTime(), u"18:00"_s);
        QVERIFY(!next->isEnabled());
        QVERIFY(previous->isEnabled());
        QVERIFY(findItem(item, u"time:18:00"_s)->property("current").toBool());
        // A tap on a label makes it current.
        click(findItem(item, u"time:06:00"_s));
        QCOMPARE(card->currentIndex(), 1);
        QCOMPARE(card->currentImageUrl(), temsiTime(temsiRegion(u"Europe"_s), u"06:00"_s).imageUrl);

        // The same region again keeps the card; another region gives a fresh one at its first time.
        state->chooseEnRouteRegion(1);
        // The pointer is compared, not the name: the card must be the very same object, as a
        // rebuilt one would have lost the chosen time.
        QCOMPARE(cardOf<TemsiRegionCardState>(page), card);
        state->chooseEnRouteRegion(10);
        // The old card disappears some time after the choice, so this waits until it is no longer
        // among the page's cards. Only then does cardOf surely return the new one.
        QTRY_VERIFY(!cardsOf<TemsiRegionCardState>(page).contains(card));
        card = cardOf<TemsiRegionCardState>(page);
        QCOMPARE(card->name(), u"Indochine"_s);
        QCOMPARE(card->currentIndex(), 0);
        QVERIFY(!card->canGoBack());

        // The card state on its own: a region of the same name keeps the time, another restarts.
        TemsiRegionCardState alone;
        // navigateTime takes a number of steps, not a position, and stops at the ends: 0 + 2 gives
        // 2, then 2 + 5 would be 7 and stays at 3. Further down, -1 from position 0 stays at 0.
        alone.setRegion(temsiRegion(u"Europe"_s));
        alone.navigateTime(2);
        alone.navigateTime(5);
        QCOMPARE(alone.currentIndex(), 3);
        // The region comes from a newly made service, so it is an equal copy and not the same
        // object. The kept position 3 shows that the card decides by value.
        alone.setRegion(TemsiDataService().getEnRouteCharts().at(1));
        QCOMPARE(alone.currentIndex(), 3);
        alone.setRegion(temsiRegion(u"Basses Couches TEMSI"_s));
        QCOMPARE(alone.currentIndex(), 0);
        // The low-level chart starts at 03:00, not 00:00. Position 0 therefore has to be read from
        // the new region's own list of times.
        QCOMPARE(alone.currentTime(), u"03:00"_s);
        alone.navigateTime(-1);
        QCOMPARE(alone.currentIndex(), 0);
    }

    // On the light step pages the title bar's logo stands out, and the tabs read as named.
    void lightPagesShowTheLogoAndTheTabNames_data()
    {
        QTest::addColumn<bool>("temsiStep");
        QTest::addColumn<QStringList>("tabs");
        QTest::newRow("TEMSI") << true << QStringList{u"TEMSI En Route"_s, u"TEMSI Basses Couches"_s};
        QTest::newRow("WINTEM") << false << QStringList{u"Wintem En Route"_s, u"Wintem Maroc"_s};
    }
    void lightPagesShowTheLogoAndTheTabNames()
    {
        QFETCH(bool, temsiStep);
        QFETCH(QStringList, tabs);
        QQuickItem* page = openStep(temsiStep ? kTemsi : kWintem, wizardOf({temsi, wintem}));
        auto* logo = findItem(page, u"windowLogo"_s);
        QVERIFY(logo);
        // The picture is grabbed only after the logo has loaded, or the count below would measure
        // an empty area.
        QTRY_COMPARE(logo->property("status").toInt(), 1);  // Image.Ready
        const QImage shot = harness->grab();
        const QRectF area = logo->mapRectToScene(QRectF(0, 0, logo->width(), logo->height()));
        // The colour to compare with is taken 40 pixels left of the logo at half its height. That
        // point must lie on the plain title bar, so a change to the layout there can upset this
        // test without any fault in the logo.
        const QColor background = shot.pixelColor(int(area.left()) - 40, int(area.center().y()));
        // Counts the pixels whose grey value differs from the background by more than 100 of 255.
        // More than an eighth of the area must do so: for a logo of 160 by 40 pixels, 6400 in all,
        // that means over 800.
        int standingOut = 0;
        for (int y = int(area.top()); y < int(area.bottom()); ++y)
            for (int x = int(area.left()); x < int(area.right()); ++x)
                if (std::abs(qGray(shot.pixel(x, y)) - qGray(background.rgb())) > 100)
                    ++standingOut;
        // The letters, not only the small red mark, stand out from the page.
        QVERIFY2(standingOut > int(area.width() * area.height() / 8), qPrintable(QString::number(standingOut)));
        for (const QString& tab : tabs) {
            QQuickItem* button = findText(page, tab);
            QVERIFY2(button, qPrintable(tab));
            // A font set to capitals changes what is seen but not the text property, so findText
            // would still succeed. The capitalization is checked for that reason.
            QCOMPARE(button->property("font").value<QFont>().capitalization(), QFont::MixedCase);
        }
    }

    void tabsKeepTheSelectionAndTheirRegions()
    {
        QQuickItem* page = openStep(kTemsi, wizardOf({temsi}));
        auto* state = page->findChild<TemsiConfigScreenState*>();
        state->chooseEnRouteRegion(2);
        auto* card = cardOf<TemsiRegionCardState>(page);
        QVERIFY(card);
        click(findItem(cardItem(card), u"includeBox"_s));
        // The tick takes the card's current time, and a new card stands on the first one, here
        // 00:00.
        QCOMPARE(labelsOf(state->chips()), QStringList{u"Amérique (00:00)"_s});

        click(findText(page, u"TEMSI Basses Couches"_s));
        QCOMPARE(state->currentTab(), 1);
        // A card of the hidden tab must leave the page. Otherwise cardOf would find two below and
        // not know which one is shown.
        QTRY_VERIFY(cardsOf<TemsiRegionCardState>(page).isEmpty());
        state->chooseBassesCouchesRegion(0);
        card = cardOf<TemsiRegionCardState>(page);
        QCOMPARE(card->name(), u"Maroc TEMSI"_s);
        click(findItem(cardItem(card), u"includeBox"_s));
        QCOMPARE(labelsOf(state->chips()), (QStringList{u"Amérique (00:00)"_s, u"Maroc TEMSI (00:00)"_s}));
        QVERIFY(findItem(page, u"chip:Amérique (00:00)"_s)->isVisible());

        click(findText(page, u"TEMSI En Route"_s));
        QCOMPARE(state->currentTab(), 0);
        // Each tab remembers its own region: returning to the first shows Amérique again without a
        // new choice, while the second still holds Maroc TEMSI. Both tabs feed one selection, so
        // two charts remain.
        QCOMPARE(state->enRouteRegionName(), u"Amérique"_s);
        QCOMPARE(state->bassesCouchesRegionName(), u"Maroc TEMSI"_s);
        QCOMPARE(cardOf<TemsiRegionCardState>(page)->name(), u"Amérique"_s);
        QCOMPARE(state->selectedCharts().size(), 2);
    }

    void deletingAChipClearsTheCardsCheckBox()
    {
        QQuickItem* page = openStep(kWintem, wizardOf({wintem}));
        auto* state = page->findChild<WintemConfigScreenState*>();
        state->chooseArea(indexOfArea(*state, u"Indochine"_s));
        // Position 4 is FL 240 for this area, and the label expected after the tick spells that
        // out, so a shifted catalogue shows up there.
        state->chooseLevel(4);
        auto* card = cardOf<WintemChartCardState>(page);
        QVERIFY(card);
        QQuickItem* box = findItem(cardItem(card), u"includeBox"_s);
        QVERIFY(!box->property("checked").toBool());
        click(box);
        QVERIFY(box->property("checked").toBool());
        QCOMPARE(labelsOf(state->chips()), QStringList{u"Indochine - FL 240 (00:00)"_s});
        // Another time of the same card is another chart, not ticked.
        click(findItem(cardItem(card), u"nextTime"_s));
        QVERIFY(!box->property("checked").toBool());
        click(findItem(cardItem(card), u"previousTime"_s));
        QVERIFY(box->property("checked").toBool());

        QQuickItem* chip = findItem(page, u"chip:Indochine - FL 240 (00:00)"_s);
        QTRY_VERIFY(chip && chip->isVisible());
        // The chart is removed from the chip and not from the card, so the card can learn of it
        // only through the step's selection. With the last chart gone, the row of chips hides and
        // the way on closes again.
        click(findItem(chip, u"chipDelete"_s));
        QVERIFY(!state->hasSelection());
        QVERIFY(!box->property("checked").toBool());
        QTRY_VERIFY(!findItem(page, u"chips"_s)->isVisible());
        QVERIFY(!findItem(page, u"forwardButton"_s)->isEnabled());
    }

    void wintemCardGoesBackToTheFirstTimeOnAnotherLevel()
    {
        // On its own: an equal level keeps the time, another level restarts at its first time.
        WintemChartCardState card;
        card.setLevel(wintemLevel(u"Maroc"_s, u"FL 020"_s));
        // navigateTime moves by steps and selectTime goes to a position. The first leads to
        // position 1, the second from there straight to position 5, which is 15:00.
        card.navigateTime(1);
        card.selectTime(5);
        QCOMPARE(card.currentTime(), u"15:00"_s);
        // The same level fetched from another service is an equal copy, so the time stays at
        // 15:00. Setting a level again, as a binding may do, must not throw the user's place away.
        card.setLevel(WintemDataService().getMarocCharts().first().levels.first());
        QCOMPARE(card.currentTime(), u"15:00"_s);
        card.setLevel(wintemLevel(u"Europe"_s, u"FL 050"_s));
        QCOMPARE(card.currentIndex(), 0);
        QCOMPARE(card.currentTime(), u"00:00"_s);
        QCOMPARE(card.currentImageUrl(), wintemTime(wintemLevel(u"Europe"_s, u"FL 050"_s), u"00:00"_s).imageUrl);
        // Moves off the first position beforehand, since otherwise the 0 expected after the next
        // level would prove nothing.
        card.selectTime(3);
        // Same label, other times: another level.
        card.setLevel(wintemLevel(u"Asie"_s, u"FL 050"_s));
        QCOMPARE(card.currentIndex(), 0);

        // On the page: the Morocco tab opens on FL 020 at its first time.
        QQuickItem* page = openStep(kWintem, wizardOf({wintem}));
        auto* state = page->findChild<WintemConfigScreenState*>();
        QVERIFY(cardsOf<WintemChartCardState>(page).isEmpty());
        // Goes through the tab itself, so the click has to change both the state's tab number and
        // the card on the page. The picker must show FL 020 though nobody chose it.
        click(findText(page, u"Wintem Maroc"_s));
        QCOMPARE(state->currentTab(), 1);
        auto* shown = cardOf<WintemChartCardState>(page);
        QVERIFY(shown);
        QCOMPARE(findItem(page, u"marocLevelPicker"_s)->property("displayText").toString(), u"FL 020"_s);
        QCOMPARE(shown->currentTime(), u"00:00"_s);
        click(findItem(cardItem(shown), u"time:09:00"_s));
        QCOMPARE(shown->currentTime(), u"09:00"_s);
        state->chooseMarocLevel(3);
        // Unlike the card used alone above, the page replaces the whole card when the level
        // changes. The old pointer is therefore only looked for in the list and not used again.
        QTRY_VERIFY(!cardsOf<WintemChartCardState>(page).contains(shown));
        shown = cardOf<WintemChartCardState>(page);
        QCOMPARE(shown->level().name, u"FL 150"_s);
        QCOMPARE(shown->currentTime(), u"00:00"_s);
        QVERIFY(!state->hasSelection());
    }

    void cardsTakeChartsOnlyFromALiveStepOfTheirKind()
    {
        // A card handed the other kind of step ticks nothing and adds nothing to it.
        WintemConfigScreenState wintemStep;
        TemsiRegionCardState temsiCard;
        temsiCard.setRegion(temsiRegion(u"Europe"_s));
        // setStep accepts either kind of step, so the mismatch appears only at run time. The card
        // must then behave as if it had no step: the toggle changes neither its tick nor the other
        // step's selection.
        temsiCard.setStep(&wintemStep);
        temsiCard.toggleInclude();
        QVERIFY(!temsiCard.included());
        QVERIFY(!wintemStep.hasSelection());

        TemsiConfigScreenState temsiStep;
        WintemChartCardState wintemCard;
        wintemCard.setLevel(wintemLevel(u"Maroc"_s, u"FL 100"_s));
        // Marks the card as the Morocco one, whose charts go in without an area. The chip is then
        // labelled "Maroc - FL 100 (00:00)" although no area was chosen in the step.
        wintemCard.setNational(true);
        wintemCard.setStep(&temsiStep);
        wintemCard.toggleInclude();
        QVERIFY(!wintemCard.included());
        QVERIFY(!temsiStep.hasSelection());

        // Its own kind: the card ticks, and follows the step's selection.
        wintemCard.setStep(&wintemStep);
        // The spy starts after the step is set, so it sees only the changes that follow: one
        // signal for the tick, and a second when the step drops the chart by itself. More than one
        // for a single change would also fail.
        QSignalSpy included(&wintemCard, &ChartCardState::includedChanged);
        wintemCard.toggleInclude();
        QVERIFY(wintemCard.included());
        QCOMPARE(included.count(), 1);
        QCOMPARE(labelsOf(wintemStep.chips()), QStringList{u"Maroc - FL 100 (00:00)"_s});
        wintemStep.removeChartAt(0);
        QVERIFY(!wintemCard.included());
        QCOMPARE(included.count(), 2);

        // A step that is gone leaves the card with none.
        auto* gone = new TemsiConfigScreenState;
        temsiCard.setStep(gone);
        temsiCard.toggleInclude();
        QVERIFY(temsiCard.included());
        // Destroyed while the card still refers to it. The card must then report no step and no
        // tick, and the last toggle must return without touching the deleted object.
        delete gone;
        QCOMPARE(temsiCard.step(), nullptr);
        QVERIFY(!temsiCard.included());
        temsiCard.toggleInclude();
    }

    void wintemFrameFollowsTheWindowWidth_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("wide") << 1280 << 16.0 / 9;
        // These two rows pin the border: 601 is still wide with 16:9, while 600 already counts as
        // narrow with 4:3.
        QTest::newRow("601") << 601 << 16.0 / 9;
        QTest::newRow("600") << 600 << 4.0 / 3;
        QTest::newRow("narrow") << 420 << 4.0 / 3;
    }

    void wintemFrameFollowsTheWindowWidth()
    {
        QFETCH(int, windowWidth);
        QFETCH(qreal, ratio);
        // The window gets its width before the page opens, so the first layout already uses the
        // ratio under test.
        harness->view.resize(windowWidth, 1600);
        QQuickItem* page = openStep(kWintem, wizardOf({wintem}));
        page->findChild<WintemConfigScreenState*>()->setCurrentTab(1);
        auto* card = cardOf<WintemChartCardState>(page);
        QVERIFY(card);
        QQuickItem* frame = findItem(cardItem(card), u"cardImage"_s);
        QTRY_VERIFY(frame->height() > 0);
        // The ratio is compared with a small allowance because the frame's sides may be rounded.
        // The two expected values, about 1.78 and 1.33, lie far further apart than 0.01.
        QTRY_VERIFY(qAbs(frame->width() / frame->height() - ratio) < 0.01);
        auto* image = qobject_cast<ChartImage*>(findItem(frame, u"chartImage"_s));
        QTRY_COMPARE(image->status(), ChartImage::Ready);
        // With the Cover mode the image fills the frame whatever its own proportions, so the
        // painted area equals the whole item. The small test images do not have the frame's ratio,
        // and a fitted one would leave bars.
        QCOMPARE(image->fillMode(), ChartImage::Cover);
        QCOMPARE(image->paintedRect(), image->boundingRect());
    }

    // --- Chart images and the viewer.

    void viewerShowsTheCardsCurrentImage()
    {
        QQuickItem* page = openStep(kTemsi, wizardOf({temsi}));
        page->findChild<TemsiConfigScreenState*>()->chooseEnRouteRegion(1);
        auto* card = cardOf<TemsiRegionCardState>(page);
        // Two steps from 00:00 lead to 12:00. A viewer that opened the region's first chart
        // instead of the current one would then be noticed.
        click(findItem(cardItem(card), u"nextTime"_s));
        click(findItem(cardItem(card), u"nextTime"_s));
        const QString expected = temsiTime(temsiRegion(u"Europe"_s), u"12:00"_s).imageUrl;
        QCOMPARE(card->currentImageUrl(), expected);
        QQuickItem* frame = findItem(cardItem(card), u"cardImage"_s);
        auto* cardImage = qobject_cast<ChartImage*>(findItem(frame, u"chartImage"_s));
        QTRY_COMPARE(cardImage->status(), ChartImage::Ready);
        QCOMPARE(cardImage->source(), expected);
        // The card's frame takes the image's proportions.
        QTRY_VERIFY(qAbs(frame->width() / frame->height() - qreal(cardImage->sourceSize().width()) / cardImage->sourceSize().height()) < 0.02);

        click(frame);
        QCOMPARE(nav->depth(), 3);
        QQuickItem* viewer = top();
        QCOMPARE(urlOf(viewer), kViewer);
        QCOMPARE(viewer->property("imageUrl").toString(), expected);
        auto* image = qobject_cast<ChartImage*>(findItem(viewer, u"viewerImage"_s));
        QCOMPARE(image->source(), expected);
        QTRY_COMPARE(image->status(), ChartImage::Ready);
        QCOMPARE(image->sourceSize(), cardImage->sourceSize());
        // The card's image was on screen: the viewer shows it without asking the server again.
        int asked = 0;
        // The server was made for this test alone, so its list holds every request for this chart,
        // from the card and from the viewer. Exactly one means that the viewer reused the image
        // already loaded.
        for (const auto& request : server->requests())
            asked += request.path == pathOf(expected) ? 1 : 0;
        QCOMPARE(asked, 1);

        // From the fitting scale up to twice the covering scale, and back.
        QQuickItem* body = findItem(viewer, u"viewerBody"_s);
        auto* zoom = viewer->findChild<FullScreenImageViewerState*>();
        const QSizeF size = image->sourceSize();
        // Fitting takes the smaller ratio, so the whole image is seen, and covering the larger, so
        // no gap is left. For a body of 1200 by 1500 and an image of 60 by 30 the ratios are 20
        // and 50: the scale runs from 20 to 100.
        const qreal fit = std::min(body->width() / size.width(), body->height() / size.height());
        const qreal cover = std::max(body->width() / size.width(), body->height() / size.height());
        QCOMPARE(zoom->minScale(), fit);
        QCOMPARE(zoom->maxScale(), 2 * cover);
        QTRY_VERIFY(qAbs(image->width() - size.width() * fit) < 0.5);
        // Once the image has moved out of the card, the zoomable one shows.
        QTRY_VERIFY(image->isVisible());
        // More notches than the range should need, so the scale runs into its limit and the width
        // can be compared with the exact maximum. The way back uses 60 and ends at the fitting
        // width in the same manner.
        for (int i = 0; i < 40; ++i)
            sendWheel(body, 120);
        QTRY_VERIFY(qAbs(image->width() - size.width() * 2 * cover) < 0.5);
        for (int i = 0; i < 60; ++i)
            sendWheel(body, -120);
        QTRY_VERIFY(qAbs(image->width() - size.width() * fit) < 0.5);

        click(findItem(viewer, u"viewerBack"_s));
        QTRY_COMPARE(nav->depth(), 2);
        QCOMPARE(top(), page);
    }

    void aFailedImageShowsTheErrorAndCanStillBeTicked()
    {
        const TemsiChartRegion low = temsiRegion(u"Basses Couches TEMSI"_s);
        // Replaces the image route that init registered for this address, so it has to come before
        // the card is chosen and asks for the image.
        server->addRoute("GET", pathOf(low.times.first().imageUrl), HttpFixtureServer::Response().withStatus(404));
        QQuickItem* page = openStep(kTemsi, wizardOf({temsi, wintem}));
        auto* state = page->findChild<TemsiConfigScreenState*>();
        state->setCurrentTab(1);
        state->chooseBassesCouchesRegion(1);
        auto* card = cardOf<TemsiRegionCardState>(page);
        QQuickItem* frame = findItem(cardItem(card), u"cardImage"_s);
        auto* image = qobject_cast<ChartImage*>(findItem(frame, u"chartImage"_s));
        QTRY_COMPARE(image->status(), ChartImage::Error);
        QTRY_VERIFY(findItem(frame, u"imageError"_s)->isVisible());
        QCOMPARE(findItem(frame, u"imageError"_s)->property("font").value<QFont>().pixelSize(), 48);

        click(findItem(cardItem(card), u"includeBox"_s));
        QCOMPARE(labelsOf(state->chips()), QStringList{u"Basses Couches TEMSI (03:00)"_s});
        // The tick needs only the region, the time and the address. That the image could not be
        // loaded changes nothing in what is handed on.
        QCOMPARE(state->selectedCharts().first().imageUrl, low.times.first().imageUrl);
        QTRY_VERIFY(findItem(page, u"forwardButton"_s)->isEnabled());

        // The next time loads.
        click(findItem(cardItem(card), u"nextTime"_s));
        // The same image item gets the next time's address, so an earlier failure must not stick
        // to it: it becomes ready and the error mark goes.
        QTRY_COMPARE(image->status(), ChartImage::Ready);
        QVERIFY(!findItem(frame, u"imageError"_s)->isVisible());
    }

    void progressShowsWhileTheImageArrives()
    {
        const TemsiChartRegion europe = temsiRegion(u"Europe"_s);
        const QByteArray body = imageBytes(QSize(300, 200), Qt::red);
        server->addRoute("GET", pathOf(europe.times.first().imageUrl),
                         HttpFixtureServer::Response().withBody(body).withChunks(body.size() / 8 + 1, 60));
        QQuickItem* page = openStep(kTemsi, wizardOf({temsi}));
        page->findChild<TemsiConfigScreenState*>()->chooseEnRouteRegion(1);
        auto* card = cardOf<TemsiRegionCardState>(page);
        QQuickItem* frame = findItem(cardItem(card), u"cardImage"_s);
        auto* image = qobject_cast<ChartImage*>(findItem(frame, u"chartImage"_s));
        // Requires a progress strictly between 0 and 1, so neither the start nor the finished
        // image satisfies it. The two checks after it must run while pieces are still arriving.
        QTRY_VERIFY(image->progressKnown() && image->progress() > 0 && image->progress() < 1);
        QVERIFY(image->status() == ChartImage::Loading);
        QVERIFY(findItem(frame, u"progressRing"_s)->isVisible());
        QTRY_COMPARE(image->status(), ChartImage::Ready);
        QCOMPARE(image->sourceSize(), QSize(300, 200));
        QVERIFY(!findItem(frame, u"progressRing"_s)->isVisible());
        QVERIFY(!findItem(frame, u"indeterminateProgress"_s)->isVisible());
    }

    void imagesAreFetchedAgainOnEveryVisit()
    {
        const TemsiChartRegion atlantic = temsiRegion(u"Nord Atlantique"_s);
        const QString path = pathOf(atlantic.times.first().imageUrl);
        server->addRoute("GET", path, HttpFixtureServer::Response().withBody(imageBytes(QSize(40, 20), Qt::red)));
        // Counts the requests for this one chart since the test began. Nothing clears the list
        // between the visits, so the count should go from 1 to 2.
        const auto asked = [&] {
            int n = 0;
            for (const auto& request : server->requests())
                n += request.path == path ? 1 : 0;
            return n;
        };
        // One visit: open the step, wait for the chart, check its size, go back. The size tells
        // which version of the chart was shown, as the two served here differ.
        const auto visit = [&](QSize expected) {
            QQuickItem* page = openStep(kTemsi, wizardOf({temsi}));
            page->findChild<TemsiConfigScreenState*>()->chooseEnRouteRegion(0);
            auto* card = cardOf<TemsiRegionCardState>(page);
            auto* image = qobject_cast<ChartImage*>(findItem(cardItem(card), u"chartImage"_s));
            QTRY_COMPARE(image->status(), ChartImage::Ready);
            QCOMPARE(image->sourceSize(), expected);
            QPointer<QQuickItem> gone(page);
            click(findItem(page, u"stepBack"_s));
            QCOMPARE(nav->depth(), 1);
            // Waits until the page is really destroyed and not just off the stack. While its image
            // item lived, the next visit might find the picture in memory and tell nothing about a
            // new request.
            QTRY_VERIFY(gone.isNull());
        };
        visit(QSize(40, 20));
        QCOMPARE(asked(), 1);
        // The server writes a new chart under the same name.
        server->addRoute("GET", path, HttpFixtureServer::Response().withBody(imageBytes(QSize(60, 30), Qt::blue)));
        visit(QSize(60, 30));
        QCOMPARE(asked(), 2);
        // Nothing of it went to disk (the engine's compiled QML aside).
        QDirIterator files(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation), QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            QVERIFY2(file.contains(u"/qmlcache/"_s), qPrintable(file));
        }
    }

    void onlyHttpsOrLoopbackIsFetched_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("status");
        QTest::newRow("http elsewhere") << u"http://charts.example.test/samba/a.jpg"_s << int(ChartImage::Error);
        QTest::newRow("file") << u"file:///etc/hostname"_s << int(ChartImage::Error);
        // Qt Test calls the data function before init, when this test's server does not exist yet.
        // A placeholder stands in the row, and the test replaces it with a catalogue address once
        // the server is running.
        QTest::newRow("loopback") << u"<fixture>"_s << int(ChartImage::Ready);
    }

    void onlyHttpsOrLoopbackIsFetched()
    {
        QFETCH(QString, address);
        QFETCH(int, status);
        if (address == u"<fixture>"_s)
            address = TemsiDataService().getEnRouteCharts().first().times.first().imageUrl;
        // Used alone, without a window or a page, so the decision to fetch or refuse is seen to
        // lie in the image item and not in the screens around it.
        ChartImage image;
        server->clearRequests();
        image.setSource(address);
        QTRY_COMPARE(int(image.status()), status);
        if (status == ChartImage::Error)
            QCOMPARE(server->requests().size(), 0);
    }
};

SKYVANE_TEST_MAIN(ChartStepsTest)
#include "tst_chart_steps.moc"
