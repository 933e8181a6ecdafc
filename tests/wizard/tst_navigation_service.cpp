// The dossier wizard's sequencer: the step order over every option set, and what each page
// is built with.
#include "wizard/NavigationService.h"
#include "QmlHarness.h"
#include "TestMain.h"

using namespace Qt::StringLiterals;

namespace {

// Checks the wizard's sequencer against a second, hand-written copy of the step order. kOrder and
// kGeneration hold the expectation; pageOf turns a screen name into a URL to compare, carriedBy
// unpacks the WizardData from a route, and stepOf maps a page back to its step. With these a test
// can walk as the wizard does: take a route, find the step of its page and hand the carried data
// to getNextScreenRoute until the generation page comes up. Other tests give fullData to a single
// transition and check which values come through.
struct Step {
    WizardStep step;
    QString title;
    QString screen;  // empty: no page of its own
};

// The wizard's order as the dossier expects it, written out independently of the sequencer.
const QList<Step> kOrder = {
    {WizardStep::Opmet, u"METAR / TAF / SIGMET"_s, {}},
    {WizardStep::Temsi, u"Carte TEMSI"_s, u"TemsiConfigScreen"_s},
    {WizardStep::Wintem, u"Carte WINTEM"_s, u"WintemConfigScreen"_s},
    {WizardStep::Notams, u"NOTAMs"_s, u"NotamConfigScreen"_s},
    {WizardStep::NavLog, u"LOG de Navigation"_s, u"NavLogScreen"_s},
    {WizardStep::FlightPlan, u"Plan de Vol"_s, u"FlightPlanScreen"_s},
    {WizardStep::WeightBalance, u"Masse et Centrage"_s, u"WeightBalanceScreen"_s},
};
// The page that ends a walk. It stands outside kOrder because it belongs to no WizardStep, so
// stepOf has no answer for it and a walk must stop before asking.
const QString kGeneration = u"GeneratedDossierScreen"_s;

QUrl pageOf(const QString& screen)
{
    return pageNamed(screen);
}

// Checks the type before unpacking, because QVariant::value gives a default-built WizardData when
// the property is missing or of another type, and tests that expect empty fields would then pass
// on no data at all. The function returns a value, so QVERIFY, which needs a void function, cannot
// be used; qFatal ends the whole run instead.
WizardData carriedBy(const PageRoute& route)
{
    const QVariant value = route.properties.value(u"wizard"_s);
    if (value.metaType() != QMetaType::fromType<WizardData>())
        qFatal("the page carries no wizard data");
    return value.value<WizardData>();
}

// The inverse of pageOf over kOrder. Opmet is passed over since it has no screen, and a page
// outside the table, such as generation, gives nullopt.
std::optional<WizardStep> stepOf(const QUrl& page)
{
    for (const Step& step : kOrder)
        if (!step.screen.isEmpty() && pageOf(step.screen) == page)
            return step.step;
    return std::nullopt;
}

// Everything a walk can carry, each value distinct.
WizardData fullData(const QStringList& options)
{
    WizardData data;
    data.selectedOptions = options;
    data.airportsCsv = u"GMMN,GMME"_s;
    data.selectedTemsiCharts = {{u"Europe"_s, u"12:00"_s, u"https://charts.test/t1.gif"_s},
                                {u"Maroc"_s, u"06:00"_s, u"https://charts.test/t2.gif"_s}};
    data.selectedWintemCharts = {{std::nullopt, u"FL 100"_s, u"06:00"_s, u"https://charts.test/w1.gif"_s},
                                 {u"Europe"_s, u"FL 050"_s, u"12:00"_s, u"https://charts.test/w2.gif"_s}};
    Notam first;
    first.id = u"A0001/26"_s;
    Notam second;
    second.id = u"A0002/26"_s;
    // Against the id order, so a sequencer that sorted the list would put A0001 first and be
    // caught in carriedValues.
    data.notams = {second, first};
    data.navLogPath = u"/tmp/nav log.pdf"_s;
    data.navLogBytes = QByteArray("%PDF-nav");
    data.flightPlanPath = u"/tmp/plan.pdf"_s;
    data.flightPlanBytes = QByteArray("%PDF-plan");
    data.balanceSheetBytes = QByteArray("%PDF-wb");
    return data;
}

// Flattens both lists, TEMSI first, into plain strings, so carriedValues can compare content and
// order without leaning on the chart types' own equality.
QStringList imageUrls(const WizardData& data)
{
    QStringList urls;
    for (const SelectedTemsiChart& chart : data.selectedTemsiCharts)
        urls << chart.imageUrl;
    for (const SelectedWintemChart& chart : data.selectedWintemCharts)
        urls << chart.imageUrl;
    return urls;
}

} // namespace

// QTest::addColumn needs WizardStep declared as a metatype for the "from" column. The macro
// specialises a template and so has to stand at global scope, after the anonymous namespace is
// closed.
Q_DECLARE_METATYPE(WizardStep)

class NavigationServiceTest : public QObject {
    Q_OBJECT

private slots:
    // Every one of the 128 option sets, given in reverse order and with a foreign title: the walk
    // visits exactly the ticked steps that have a page, in the fixed order, then generation; the
    // forward label of each step says whether a ticked step follows.
    void everyOptionSet()
    {
        // Bit i of the mask ticks kOrder[i], and seven steps give 2^7 = 128 sets. Mask 9, for
        // example, is bits 0 and 3: METAR and NOTAMs.
        for (int mask = 0; mask < 128; ++mask) {
            QStringList options;
            // Built from the last step to the first, so a sequencer that followed the list rather
            // than the fixed order would fail.
            for (int i = int(kOrder.size()) - 1; i >= 0; --i)
                if (mask & (1 << i))
                    options << kOrder[i].title;
            // The unknown title goes in the middle: for mask 9 the list becomes NOTAMs, Météo
            // locale, METAR. For mask 0 it is the sole entry.
            options.insert(options.size() / 2, u"Météo locale"_s);

            // A ticked METAR step adds nothing, having no screen. Mask 9 therefore expects
            // NotamConfigScreen and then generation.
            QList<QUrl> expected;
            for (const Step& step : kOrder)
                if (options.contains(step.title) && !step.screen.isEmpty())
                    expected << pageOf(step.screen);
            expected << pageOf(kGeneration);

            // Asked for each step, ticked or not. For mask 9 the first three steps still have
            // NOTAMs ahead, so the answer is false; from NOTAMs on it is true.
            for (int i = 0; i < kOrder.size(); ++i) {
                bool laterTicked = false;
                for (int j = i + 1; j < kOrder.size(); ++j)
                    laterTicked = laterTicked || (mask & (1 << j));
                QVERIFY2(NavigationService::isLastScreen(kOrder[i].step, options) == !laterTicked,
                         qPrintable(u"mask %1, step %2"_s.arg(mask).arg(kOrder[i].title)));
            }

            QList<QUrl> walked;
            PageRoute route = NavigationService::getFirstScreenRoute(u"GMMN"_s, options);
            walked << route.page;
            // The longest right walk has seven pages, six steps with a screen plus generation. The
            // size limit ends the loop when the sequencer goes in circles, and the comparison with
            // expected then fails instead of the test hanging.
            while (route.page != pageOf(kGeneration) && walked.size() <= kOrder.size()) {
                const std::optional<WizardStep> step = stepOf(route.page);
                QVERIFY2(step, qPrintable(route.page.toString()));
                // The data comes out of the last route, not from a fixed copy, so an option or
                // airport lost at one step stays lost and shows at the end of the walk.
                const std::optional<PageRoute> next = NavigationService::getNextScreenRoute(*step, carriedBy(route));
                QVERIFY(next);
                route = *next;
                walked << route.page;
            }
            QVERIFY2(walked == expected, qPrintable(u"mask %1"_s.arg(mask)));
            QCOMPARE(carriedBy(route).selectedOptions, options);
            QCOMPARE(carriedBy(route).airportsCsv, u"GMMN"_s);
        }
    }

    // The steps, their order and their titles; a title outside the seven names no step.
    void theStepTable()
    {
        QList<WizardStep> order;
        QStringList titles;
        for (const Step& step : kOrder) {
            order << step.step;
            titles << step.title;
            QCOMPARE(WizardSteps::title(step.step), step.title);
            QCOMPARE(WizardSteps::titled(step.title), std::optional<WizardStep>(step.step));
        }
        QCOMPARE(WizardSteps::all(), order);
        QCOMPARE(WizardSteps::titles(), titles);
        // Lookup is exact: an unknown title, another case and a null string each name no step.
        QCOMPARE(WizardSteps::titled(u"Carte SIGWX"), std::nullopt);
        QCOMPARE(WizardSteps::titled(u"notams"), std::nullopt);
        QCOMPARE(WizardSteps::titled(QString()), std::nullopt);
        // A match may stand anywhere in the list, here behind a foreign title.
        QVERIFY(WizardSteps::isTicked({u"Météo locale"_s, kOrder[3].title}, WizardStep::Notams));
        QVERIFY(!WizardSteps::isTicked({u"notams"_s, kOrder[2].title}, WizardStep::Notams));
    }

    void firstRoute_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("screen");
        QTest::newRow("nothing ticked") << QStringList() << kGeneration;
        QTest::newRow("only METAR") << QStringList{kOrder[0].title} << kGeneration;
        QTest::newRow("METAR and NOTAMs") << QStringList{kOrder[0].title, kOrder[3].title} << u"NotamConfigScreen"_s;
        QTest::newRow("only foreign titles") << QStringList{u"SIGMET"_s} << kGeneration;
        QTest::newRow("everything") << QStringList{kOrder[6].title, kOrder[1].title, kOrder[0].title} << u"TemsiConfigScreen"_s;
    }
    void firstRoute()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, screen);
        const PageRoute route = NavigationService::getFirstScreenRoute(u"GMMN,GMFF"_s, options);
        QCOMPARE(route.page, pageOf(screen));
        // The whole key list is compared, so a second property beside the wizard data would fail.
        QCOMPARE(route.properties.keys(), QStringList{u"wizard"_s});
        // The first page has only what the briefing gave.
        const WizardData data = carriedBy(route);
        QCOMPARE(data.selectedOptions, options);
        QCOMPARE(data.airportsCsv, u"GMMN,GMFF"_s);
        QVERIFY(data.selectedTemsiCharts.isEmpty());
        QVERIFY(data.selectedWintemCharts.isEmpty());
        QVERIFY(!data.navLogPath && !data.navLogBytes && !data.flightPlanPath && !data.flightPlanBytes);
        QVERIFY(!data.balanceSheetBytes);
    }

    void metarAndNotamsMakeTheNotamStepTheLast()
    {
        const QStringList options = {kOrder[0].title, kOrder[3].title};
        QVERIFY(NavigationService::isLastScreen(WizardStep::Notams, options));
        const std::optional<PageRoute> next = NavigationService::getNextScreenRoute(WizardStep::Notams, fullData(options));
        QVERIFY(next);
        QCOMPARE(next->page, pageOf(kGeneration));
    }

    // What each page is built with, when the previous step hands on everything there is.
    void carriedValues_data()
    {
        // The five flags name the groups expected on the next page. fullData fills them all, so a
        // false flag means that the sequencer took the value out, not that it was missing.
        QTest::addColumn<WizardStep>("from");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("planPathGiven");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("temsi");
        QTest::addColumn<bool>("wintem");
        QTest::addColumn<bool>("notams");
        QTest::addColumn<bool>("paths");  // navLogPath and flightPlanPath
        QTest::addColumn<bool>("bytes");  // navLogBytes and flightPlanBytes
        const QString metar = kOrder[0].title, temsi = kOrder[1].title, wintem = kOrder[2].title,
                      notams = kOrder[3].title, navLog = kOrder[4].title, plan = kOrder[5].title,
                      wb = kOrder[6].title;
        QTest::newRow("TEMSI gets no earlier selection")
            << WizardStep::Opmet << QStringList{metar, temsi} << true << u"TemsiConfigScreen"_s << false << false << false << false << false;
        QTest::newRow("WINTEM gets the TEMSI charts")
            << WizardStep::Temsi << QStringList{temsi, wintem} << true << u"WintemConfigScreen"_s << true << false << false << false << false;
        QTest::newRow("NOTAMs get both chart lists")
            << WizardStep::Wintem << QStringList{wintem, notams} << true << u"NotamConfigScreen"_s << true << true << false << false << false;
        QTest::newRow("the navigation log gets everything")
            << WizardStep::Notams << QStringList{notams, navLog} << true << u"NavLogScreen"_s << true << true << true << true << true;
        QTest::newRow("the flight plan gets everything")
            << WizardStep::NavLog << QStringList{navLog, plan} << true << u"FlightPlanScreen"_s << true << true << true << true << true;
        QTest::newRow("mass and balance gets everything")
            << WizardStep::FlightPlan << QStringList{plan, wb} << true << u"WeightBalanceScreen"_s << true << true << true << true << true;
        // Jumps over four unticked steps: the page arrived at decides what is carried, not the
        // step left. Without a plan path the paths flag still stays true, since carriedValues
        // treats that field apart for this page.
        QTest::newRow("mass and balance without a flight-plan path")
            << WizardStep::Temsi << QStringList{temsi, wb} << false << u"WeightBalanceScreen"_s << true << true << true << true << true;
        // Generation keeps the document bytes and loses both paths.
        QTest::newRow("generation gets no paths")
            << WizardStep::FlightPlan << QStringList{metar, plan} << true << kGeneration << true << true << true << false << true;
        QTest::newRow("generation after the last step")
            << WizardStep::WeightBalance << QStringList{temsi, wb} << false << kGeneration << true << true << true << false << true;
    }
    void carriedValues()
    {
        QFETCH(WizardStep, from);
        QFETCH(QStringList, options);
        QFETCH(bool, planPathGiven);
        QFETCH(QString, screen);
        QFETCH(bool, temsi);
        QFETCH(bool, wintem);
        QFETCH(bool, notams);
        QFETCH(bool, paths);
        QFETCH(bool, bytes);
        WizardData given = fullData(options);
        if (!planPathGiven)
            given.flightPlanPath.reset();

        const std::optional<PageRoute> route = NavigationService::getNextScreenRoute(from, given);
        QVERIFY(route);
        QCOMPARE(route->page, pageOf(screen));
        const WizardData data = carriedBy(*route);
        QCOMPARE(data.selectedOptions, options);
        QCOMPARE(data.airportsCsv, given.airportsCsv);
        QCOMPARE(data.selectedTemsiCharts, temsi ? given.selectedTemsiCharts : QList<SelectedTemsiChart>());
        QCOMPARE(data.selectedWintemCharts, wintem ? given.selectedWintemCharts : QList<SelectedWintemChart>());
        // A copy of the input without the groups this row expects to be dropped, so one comparison
        // covers both lists.
        WizardData charts = given;
        if (!temsi)
            charts.selectedTemsiCharts.clear();
        if (!wintem)
            charts.selectedWintemCharts.clear();
        QCOMPARE(imageUrls(data), imageUrls(charts));
        QCOMPARE(data.notams, notams ? given.notams : QList<Notam>());
        if (notams)
            QCOMPARE(data.notams.first().id, u"A0002/26"_s);  // the order ticked

        QCOMPARE(data.navLogPath, paths ? given.navLogPath : std::nullopt);
        // This page gets a set but empty path when none was given, where the flight plan page
        // keeps the optional unset; to QCOMPARE the two are different values.
        if (screen == u"WeightBalanceScreen"_s)
            QCOMPARE(data.flightPlanPath, planPathGiven ? given.flightPlanPath : std::optional<QString>(QString()));
        else
            QCOMPARE(data.flightPlanPath, paths ? given.flightPlanPath : std::nullopt);
        QCOMPARE(data.navLogBytes, bytes ? given.navLogBytes : std::nullopt);
        QCOMPARE(data.flightPlanBytes, bytes ? given.flightPlanBytes : std::nullopt);
        // The balance sheet never travels through the sequencer.
        QVERIFY(!data.balanceSheetBytes);
    }

    // Missing optional values stay missing on the way to generation.
    void absentValuesStayAbsent()
    {
        WizardData given;
        given.selectedOptions = {kOrder[4].title, kOrder[5].title};
        given.airportsCsv = u"GMFF"_s;
        const std::optional<PageRoute> plan = NavigationService::getNextScreenRoute(WizardStep::NavLog, given);
        QVERIFY(plan);
        QCOMPARE(plan->page, pageOf(u"FlightPlanScreen"_s));
        QVERIFY(!carriedBy(*plan).flightPlanPath);
        QVERIFY(!carriedBy(*plan).navLogBytes);
        // Feeds the data of the first transition into the second, so a value made up on either one
        // would show.
        const std::optional<PageRoute> end = NavigationService::getNextScreenRoute(WizardStep::FlightPlan, carriedBy(*plan));
        QVERIFY(end);
        QCOMPARE(end->page, pageOf(kGeneration));
        QVERIFY(!carriedBy(*end).navLogBytes && !carriedBy(*end).flightPlanBytes);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output is included after this line; without
// it the meta-object would be undefined at link time.
SKYVANE_TEST_MAIN(NavigationServiceTest)
#include "tst_navigation_service.moc"
