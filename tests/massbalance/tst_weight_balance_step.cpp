// The "Masse et Centrage" step in an offscreen window: typing a load, the custom-aircraft
// dialog, the chart on screen and its tooltips, and the way on to the generation page with the
// balance sheet of the tab shown, made once however often the button is pressed.
#include "wizard/NavigationService.h"
#include "massbalance/CgChart.h"
#include "massbalance/CgChartItem.h"
#include "massbalance/WeightBalanceScreenState.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/MessageBar.h"

#include <QPdfDocument>
#include <QPdfSelection>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

// Wizard data with a value in each field that forwardOnce() reads back from the next page, so that
// a field lost or altered on the way is noticed. The nav log and the flight plan each have a path
// and bytes, because the step is expected to pass on the bytes and drop the paths.
WizardData wizardOf(QStringList options)
{
    WizardData data;
    data.selectedOptions = std::move(options);
    data.airportsCsv = u"GMMN,GMME"_s;
    data.selectedTemsiCharts = {{u"Europe"_s, u"12:00"_s, u"https://charts.test/t.gif"_s}};
    data.navLogPath = u"/tmp/log.pdf"_s;
    data.navLogBytes = QByteArray("%PDF-log");
    // Set, but to an empty string: forwardOnce() expects this path to be absent afterwards, just
    // like the filled one above.
    data.flightPlanPath = QString();
    data.flightPlanBytes = QByteArray("%PDF-plan");
    return data;
}

// Reads back what the navigator handed to a page. The type is compared first, so a missing page, a
// missing property or a value of another type gives default data instead of a crash or a silent
// conversion.
WizardData carriedBy(QQuickItem* page)
{
    const QVariant value = page ? page->property("wizard") : QVariant();
    return value.metaType() == QMetaType::fromType<WizardData>() ? value.value<WizardData>() : WizardData();
}

// The text of a PDF's only page, or nothing when it is not a one-page PDF.
std::optional<QString> onePageText(const QByteArray& bytes)
{
    // The file is deleted when this object is destroyed. The document is declared after it and so
    // is destroyed first, which closes the PDF before its file goes.
    QTemporaryFile file(QDir::tempPath() + u"/sheet-XXXXXX.pdf"_s);
    if (!file.open())
        return std::nullopt;
    file.write(bytes);
    // The document opens the file by name, apart from this object, so bytes still in the write
    // buffer would be missing from what it reads.
    file.flush();
    QPdfDocument document;
    if (document.load(file.fileName()) != QPdfDocument::Error::None || document.pageCount() != 1)
        return std::nullopt;
    return document.getAllText(0).text();
}

} // namespace

class WeightBalanceStepTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Made anew in init() and dropped in cleanup(). Items and state objects taken from it must not
    // be kept from one test to the next.
    std::unique_ptr<QmlHarness> harness;
    PageStandIns standIns;
    RootNavigator* nav = nullptr;

    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }

    // Sends a real mouse click to the middle of the item, through the window. False means the item
    // was null or hidden and nothing was sent; true means only that the click was sent, since a
    // disabled item or one lying on top may still keep it from having an effect.
    bool click(QQuickItem* item)
    {
        if (!item || !item->isVisible())
            return false;
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
        return true;
    }

    // The keys go to the window, which passes them to the item with the focus, so a field must be
    // clicked first.
    void type(const QByteArray& text)
    {
        for (const char key : text)
            QTest::keyClick(&harness->view, key);
    }

    // Pushes the step and waits until it has finished sliding and fading in. Clicks are aimed at
    // positions in the window, and these keep changing while the page moves. Null means the page
    // did not settle in time.
    QQuickItem* openStep(const WizardData& data)
    {
        nav->push(Pages::url(Page::WeightBalance), {{u"wizard"_s, QVariant::fromValue(data)}});
        QQuickItem* page = top();
        if (!QTest::qWaitFor([page] { return page->y() == 0 && page->opacity() == 1; }))
            return nullptr;
        harness->waitForFrame();
        return page;
    }

    static WeightBalanceScreenState* stateOf(QQuickItem* page)
    {
        // Found by type and object name among the QObject children of the page; null when the page
        // is null or has no such child.
        return page ? page->findChild<WeightBalanceScreenState*>(u"weightBalanceState"_s) : nullptr;
    }

    // The chart item shown on a tab, once laid out.
    CgChartItem* chartOn(QQuickItem* tab)
    {
        CgChartItem* chart = nullptr;
        (void)QTest::qWaitFor([&] {
            // Searched afresh on each poll, so a chart that has been replaced in the meantime is
            // not kept. Exactly one must be found: with none or several the result is null and the
            // wait goes on.
            QList<CgChartItem*> charts;
            collect(tab, charts);
            chart = charts.size() == 1 ? charts.first() : nullptr;
            return chart && chart->width() > 0 && chart->isVisible();
        });
        // After a timeout this is whatever the last poll found, so callers check it for null.
        return chart;
    }

    // The chart items under an item, through the item tree (a Repeater's delegates are not its
    // QObject children).
    static void collect(QQuickItem* item, QList<CgChartItem*>& out)
    {
        if (auto* chart = qobject_cast<CgChartItem*>(item))
            out.append(chart);
        for (QQuickItem* child : item->childItems())
            collect(child, out);
    }

    QQuickItem* field(QQuickItem* tab, const QString& label) { return findItem(tab, u"station:"_s + label); }

private slots:
    void initTestCase()
    {
        QFile generation(dir.filePath(u"GeneratedDossierScreen.qml"_s));
        QVERIFY(generation.open(QIODevice::WriteOnly));
        // The wizard property has to be declared, as the navigator sets it by name and carriedBy()
        // reads it by the same name. Being a var, it can hold the C++ value as it is.
        generation.write("import QtQuick\nRectangle { objectName: \"generation\"; color: \"#202020\"; property var wizard }\n");
        generation.close();
        // Keyed by the real page's address, so the step goes forward as usual and only the page
        // that loads is different.
        standIns.pages.insert(Pages::url(Page::GeneratedDossier), QUrl::fromLocalFile(generation.fileName()));
        QFile home(dir.filePath(u"Home.qml"_s));
        QVERIFY(home.open(QIODevice::WriteOnly));
        // Written out to disk when the file object closes at the end of this function, before the
        // first init() loads the page.
        home.write("import QtQuick\nRectangle { objectName: \"home\"; color: \"#202020\" }\n");
    }

    void init()
    {
        harness = std::make_unique<QmlHarness>();
        // Installed before any page is loaded, because an address resolved earlier would not pass
        // through it.
        harness->view.engine()->addUrlInterceptor(&standIns);
        nav = harness->showNavigator();
        QVERIFY(nav);
        harness->view.resize(1280, 1400);
        harness->view.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        // The route under the step, so that leaving the step has somewhere to go. With it the
        // depth is 1, which quitAndBack() expects to find again.
        nav->push(QUrl::fromLocalFile(dir.filePath(u"Home.qml"_s)));
        // The bar is one shared instance that outlives the window. A message left by
        // reportFailure() would otherwise make notTicked() fail, as it expects no message.
        MessageBar::instance()->hide();
    }

    void cleanup()
    {
        // A QML warning raised during a test fails it, even when the test's own checks have
        // passed.
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        // Taken out while the engine still exists, since the next line destroys it.
        harness->view.engine()->removeUrlInterceptor(&standIns);
        harness.reset();
    }

    void typingALoad()
    {
        QQuickItem* page = openStep(wizardOf(WizardSteps::titles()));
        QVERIFY(page);
        QQuickItem* tab = findItem(page, u"da40Tab"_s);
        QVERIFY(findText(tab, u"QX-TBK"_s));
        QQuickItem* takeoff = findItem(tab, u"takeoffCard"_s);
        // The figures with no load typed. The steps below build on them: 974.3 + 80 = 1054.3, then
        // 1054.3 + 7.5 = 1061.8.
        QVERIFY(findText(takeoff, u"974.3 kg"_s));
        QVERIFY(findText(takeoff, u"2.470 m"_s));

        QVERIFY(click(field(tab, u"Pilot"_s)));
        // The typing waits for the focus; keys sent earlier would go to another item.
        QTRY_VERIFY(field(tab, u"Pilot"_s)->hasActiveFocus());
        type("80");
        QTRY_VERIFY(findText(takeoff, u"1054.3 kg"_s));
        QVERIFY(!findItem(tab, u"mark:Pilot"_s)->isVisible());

        // A decimal comma is a decimal point.
        QVERIFY(click(field(tab, u"Co-pilot"_s)));
        QTRY_VERIFY(field(tab, u"Co-pilot"_s)->hasActiveFocus());
        type("7,5");
        QTRY_VERIFY(findText(takeoff, u"1061.8 kg"_s));

        // Letters count as 0 and mark the field and the cards.
        type("x");
        // The field now reads "7,5x". The whole text is refused, not just its last letter, so the
        // 7.5 kg goes too and the total falls from 1061.8 back to 1054.3.
        QTRY_VERIFY(findText(takeoff, u"1054.3 kg"_s));
        QTRY_VERIFY(findItem(tab, u"mark:Co-pilot"_s)->isVisible());
        QCOMPARE(findItem(tab, u"mark:Co-pilot"_s)->property("text").toString(), u"Not a number: counted as 0"_s);
        QVERIFY(findItem(takeoff, u"markedNote"_s)->isVisible());
        // The landing card is marked as well, since the refused load counts in both masses.
        QVERIFY(findItem(findItem(tab, u"landingCard"_s), u"markedNote"_s)->isVisible());
    }

    void customAircraftThroughTheDialog()
    {
        QQuickItem* page = openStep(wizardOf(WizardSteps::titles()));
        QVERIFY(page);
        QQuickItem* tab = findItem(page, u"da40Tab"_s);
        AircraftLoadSheet* sheet = stateOf(page)->da40();
        QQuickItem* picker = findItem(tab, u"aircraftPicker"_s);
        QVERIFY(click(picker));
        auto* popup = picker->property("popup").value<QObject*>();
        QTRY_VERIFY(popup->property("opened").toBool());
        QQuickItem* row = nullptr;
        // Looked up again on each poll, because the row may not exist until the list has opened.
        // It must also be shown in full, or the click at its centre could miss it.
        QTRY_VERIFY((row = findText(popup->property("contentItem").value<QQuickItem*>(), u"Custom / Enter Manually..."_s))
                    && shownInFull(row));
        QVERIFY(click(row));

        // The dialog is searched for from the root of the window, so finding it does not depend on
        // which item it is placed under.
        QQuickItem* window = harness->view.contentItem();
        QQuickItem* save = nullptr;
        QTRY_VERIFY((save = findItem(window, u"saveButton"_s)) && shownInFull(save));
        QVERIFY(findText(window, u"Custom DA40 NG Data"_s));
        // Saving the empty form must mark all three fields and leave the dialog open.
        QVERIFY(click(save));
        QTRY_VERIFY(findItem(window, u"registrationRefused"_s)->isVisible());
        QCOMPARE(findItem(window, u"registrationRefused"_s)->property("text").toString(), u"Required"_s);
        QVERIFY(findItem(window, u"emptyWeightRefused"_s)->isVisible());
        QVERIFY(findItem(window, u"emptyCgRefused"_s)->isVisible());

        QVERIFY(click(findItem(window, u"cancelButton"_s)));
        QTRY_VERIFY(!save->isVisible());
        // Cancelling changes neither the aircraft nor the text of the picker, although the custom
        // row had been chosen there.
        QCOMPARE(sheet->aircraft().registration, u"QX-TBK"_s);
        QCOMPARE(picker->property("displayText").toString(), u"QX-TBK"_s);

        // Opened again it is empty; saved, the aircraft is the one typed.
        sheet->chooseRow(0);
        QTRY_VERIFY(save->isVisible() && shownInFull(save));
        QCOMPARE(findItem(window, u"registrationField"_s)->property("text").toString(), QString());
        QVERIFY(!findItem(window, u"registrationRefused"_s)->isVisible());
        // The leading space and the small letters are deliberate: " cn-abc" must be stored as
        // "CN-ABC".
        for (const auto& [name, text] : {std::pair{"registrationField", QByteArray(" cn-abc")},
                                         std::pair{"emptyWeightField", QByteArray("900")},
                                         std::pair{"emptyCgField", QByteArray("2.45")}}) {
            QVERIFY(click(findItem(window, QString::fromLatin1(name))));
            type(text);
        }
        QVERIFY(click(save));
        QTRY_VERIFY(!save->isVisible());
        QCOMPARE(sheet->aircraft().registration, u"CN-ABC"_s);
        QCOMPARE(picker->property("displayText").toString(), u"Custom: CN-ABC"_s);
        // With no load typed, the takeoff figures are the empty weight and arm just entered: 900
        // gives 900.0 kg and 2.45 gives 2.450 m.
        QVERIFY(findText(findItem(tab, u"takeoffCard"_s), u"900.0 kg"_s));
        QVERIFY(findText(findItem(tab, u"takeoffCard"_s), u"2.450 m"_s));
    }

    // The chart on screen is the painter's picture: the points where the mapping puts them, and
    // the pointer over one shows its tooltip.
    void chartOnScreen()
    {
        QQuickItem* page = openStep(wizardOf(WizardSteps::titles()));
        QVERIFY(page);
        WeightBalanceScreenState* state = stateOf(page);
        // Texts for stations 0 to 6, with stations 2 and 4 left empty. They lead to the takeoff
        // point of 1195.6 kg at 2.469 m that the tooltip must show further down.
        const QStringList worked = {u"80"_s, u"70"_s, {}, u"10"_s, {}, u"20"_s, u"10"_s};
        for (int i = 0; i < worked.size(); ++i)
            state->da40()->setStationText(i, worked[i]);
        QQuickItem* tab = findItem(page, u"da40Tab"_s);
        CgChartItem* chart = chartOn(tab);
        QVERIFY(chart);
        QCOMPARE(chart->identity(), state->da40()->chartKey());
        // The picture for the report is drawn at the size of this chart.
        QTRY_COMPARE(state->chartSize(), chart->size());

        // Bring the chart into view, then look at it.
        auto* column = qobject_cast<QQuickItem*>(chart->parentItem());
        // Climbs to the scrolling area around the chart. It is recognised by class name because
        // QQuickFlickable is not part of Qt's public C++ headers.
        while (column && !column->inherits("QQuickFlickable"))
            column = column->parentItem();
        QVERIFY(column);
        // The position is taken within the scrolled content, which is what contentY counts in. The
        // chart ends up 20 pixels below the top edge, and the lower bound of 0 prevents scrolling
        // above the start.
        const QPointF inColumn = chart->mapToItem(column->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
        column->setProperty("contentY", std::max(0.0, inColumn.y() - 20));
        QVERIFY(harness->waitForFrame());

        const CgChartData data = state->da40()->chartData();
        // Built from the same data and size as the chart on screen, so toPixels() gives the place
        // inside the item where a point must have been painted.
        const CgChart::Layout layout(data, chart->size());
        const QImage window = harness->grab();
        const qreal ratio = window.devicePixelRatio();
        for (const auto& [point, colour] : {std::pair{data.takeoff, CgChart::kTakeoffColour},
                                            std::pair{data.landing, CgChart::kLandingColour}}) {
            // The grabbed image counts device pixels and the scene logical ones. At a ratio of 2,
            // a point at (100, 50) in the scene is read at (200, 100) in the image.
            const QPointF at = chart->mapToScene(layout.toPixels(point)) * ratio;
            const QColor seen = window.pixelColor(at.toPoint());
            // Each channel may differ by up to 15, which leaves room for slight blending when the
            // point is drawn.
            QVERIFY2(std::abs(seen.red() - colour.red()) < 16 && std::abs(seen.green() - colour.green()) < 16
                         && std::abs(seen.blue() - colour.blue()) < 16,
                     qPrintable(seen.name()));
        }

        // Mouse positions are in logical pixels, so the ratio is not applied here.
        QTest::mouseMove(&harness->view, chart->mapToScene(layout.toPixels(data.takeoff)).toPoint());
        QTRY_COMPARE(chart->tooltipText(), u"Takeoff\n1195.6 kg\n2.469 m"_s);
        // A spot on the chart away from both points, where the tooltip must disappear.
        QTest::mouseMove(&harness->view, chart->mapToScene(layout.toPixels({2.5, 1000})).toPoint());
        QTRY_COMPARE(chart->tooltipText(), QString());

        // A DA40 NG computation makes a fresh chart, which starts without a tooltip.
        QTest::mouseMove(&harness->view, chart->mapToScene(layout.toPixels(data.landing)).toPoint());
        // A tooltip has to be showing first, or its absence after the new computation would prove
        // nothing.
        QTRY_VERIFY(chart->tooltipText().startsWith(u"Landing"_s));
        const QString key = chart->identity();
        state->da40()->setStationText(1, u"75"_s);
        // Checked without waiting: the chart must take the new key as part of the change itself.
        // The tooltip must go as well, although the pointer has not moved.
        QVERIFY(chart->identity() != key);
        QCOMPARE(chart->identity(), state->da40()->chartKey());
        QCOMPARE(chart->tooltipText(), QString());
    }

    // However often it is pressed, the button makes one report and one push, of the tab shown.
    void forwardOnce_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("aircraft");
        QTest::addColumn<QString>("other");
        QTest::newRow("DA40 NG tab") << 0 << u"Aircraft: DA40 NG (QX-TBK)"_s << u"DA42"_s;
        QTest::newRow("DA42 VI tab") << 1 << u"Aircraft: DA42 VI (QX-TKB)"_s << u"DA40"_s;
    }

    void forwardOnce()
    {
        QFETCH(int, tab);
        QFETCH(QString, aircraft);
        QFETCH(QString, other);
        QQuickItem* page = openStep(wizardOf(WizardSteps::titles()));
        QVERIFY(page);
        WeightBalanceScreenState* state = stateOf(page);
        if (tab == 1) {
            QVERIFY(click(findItem(page, u"tab:DA42 VI"_s)));
            QTRY_COMPARE(state->currentTab(), 1);
            QVERIFY(harness->waitForFrame());
        }
        // The DA40 NG sheet is filled for both rows. In the DA42 VI row this checks that the
        // report follows the tab shown and not the sheet that was edited.
        state->da40()->setStationText(0, u"80"_s);
        QQuickItem* forward = findItem(page, u"forwardButton"_s);
        QCOMPARE(forward->property("text").toString(), u"Generate Dossier"_s);
        const int depth = nav->depth();
        QVERIFY(click(forward));
        QVERIFY(click(forward));
        // The third request skips the button, so the state itself has to refuse it; a disabled
        // button would not be enough.
        state->goForward();
        QTRY_COMPARE(nav->depth(), depth + 1);
        // The wait above ends as soon as one push has arrived. This pause gives a second, later
        // one the time to show up before the depth is checked again.
        QTest::qWait(200);
        QCOMPARE(nav->depth(), depth + 1);
        QVERIFY(state->isGenerating());
        QVERIFY(!forward->isEnabled());

        QQuickItem* generation = top();
        QCOMPARE(generation->objectName(), u"generation"_s);
        const WizardData carried = carriedBy(generation);
        QCOMPARE(carried.selectedOptions, WizardSteps::titles());
        QCOMPARE(carried.airportsCsv, u"GMMN,GMME"_s);
        QCOMPARE(carried.selectedTemsiCharts.size(), 1);
        QCOMPARE(carried.navLogBytes, std::optional<QByteArray>("%PDF-log"));
        QCOMPARE(carried.flightPlanBytes, std::optional<QByteArray>("%PDF-plan"));
        // Only the contents travel on. Both paths are gone, while the bytes checked above are
        // still there.
        QVERIFY(!carried.navLogPath);
        QVERIFY(!carried.flightPlanPath);
        QVERIFY(carried.balanceSheetBytes);
        const std::optional<QString> text = onePageText(*carried.balanceSheetBytes);
        QVERIFY(text);
        QVERIFY2(text->contains(aircraft), qPrintable(*text));
        QVERIFY(!text->contains(other));

        // Back from the generation page, the button works again.
        nav->pop();
        // The state stays busy for as long as the generation page covers the step, and is released
        // once the step is on top again.
        QTRY_VERIFY(!state->isGenerating());
        QVERIFY(forward->isEnabled());
    }

    // A balance sheet that cannot be made is said, and the wizard goes on without it.
    void reportFailure()
    {
        QQuickItem* page = openStep(wizardOf(WizardSteps::titles()));
        QVERIFY(page);
        WeightBalanceScreenState* state = stateOf(page);
        // Larger than any chart can be drawn.
        state->setChartSize(QSizeF(20000, 20000));
        const int depth = nav->depth();
        state->goForward();
        QTRY_COMPARE(nav->depth(), depth + 1);
        QVERIFY(!carriedBy(top()).balanceSheetBytes);
        QVERIFY(MessageBar::instance()->isVisible());
        QCOMPARE(MessageBar::instance()->text(),
                 u"Erreur: Le rapport de masse et centrage n'a pas pu être créé. Le dossier sera généré sans lui."_s);
        QCOMPARE(MessageBar::instance()->color(), QColor(Qt::red));
    }

    // Reached without the step ticked, nothing is made.
    void notTicked()
    {
        // Only another step is ticked, yet the page is opened directly. Going forward must then
        // carry no balance sheet and also show no message, which sets this case apart from a
        // failed report.
        QQuickItem* page = openStep(wizardOf({WizardSteps::title(WizardStep::Notams)}));
        QVERIFY(page);
        const int depth = nav->depth();
        stateOf(page)->goForward();
        QTRY_COMPARE(nav->depth(), depth + 1);
        const WizardData carried = carriedBy(top());
        QVERIFY(!carried.balanceSheetBytes);
        QCOMPARE(carried.selectedOptions, QStringList{WizardSteps::title(WizardStep::Notams)});
        QVERIFY(!MessageBar::instance()->isVisible());
    }

    void quitAndBack()
    {
        QQuickItem* page = openStep(wizardOf(WizardSteps::titles()));
        QVERIFY(page);
        QVERIFY(click(findItem(page, u"quitButton"_s)));
        // Depth 1 is the home page alone, as init() left it.
        QTRY_COMPARE(nav->depth(), 1);
    }
};

// The include that follows is needed because the Q_OBJECT class is defined in this source file;
// without it the class's meta-object code would be missing at link time.
SKYVANE_TEST_MAIN(WeightBalanceStepTest)
#include "tst_weight_balance_step.moc"
