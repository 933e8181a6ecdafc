// The briefing screen: its two checks, the airport list it hands to the wizard, the airport
// suggestions, and a walk through the wizard's plain steps to the generation page.
#include "QmlHarness.h"
#include "TestMain.h"
#include "platform/PreferenceStore.h"
#include "screens/BriefingScreenState.h"
#include "screens/PlaceholderStepState.h"
#include "screens/WizardSummaryState.h"
#include "services/AppException.h"
#include "services/AppServices.h"
#include "services/NavigationService.h"
#include "services/ThemeService.h"
#include "views/MessageBar.h"
#include "views/RootNavigator.h"

#include <QCoroTimer>
#include <QQmlContext>
#include <QQuickItem>

using namespace std::chrono_literals;

namespace {

// Checks the briefing page against a fixed table of six airports, served by a coroutine search
// that a test can make slow or make fail. The search is registered once for the class, while each
// test or data row gets its own harness, navigator and cleared query log. The tests before the
// last two drive a bare BriefingScreenState and look at its fields, the message bar or the pushed
// page. The last two load real pages and follow the wizard data from step to step. Table order
// matters, because results keep it and two tests choose by position.
const QList<Airport> kAirports = {
    {u"Mohammed V"_qs, u"GMMN"_qs, u"Maroc"_qs},  {u"Rabat-Salé"_qs, u"GMME"_qs, u"Maroc"_qs},
    {u"Fès-Saïss"_qs, u"GMFF"_qs, u"Maroc"_qs},   {u"Tanger Ibn Battouta"_qs, u"GMTT"_qs, u"Maroc"_qs},
    {u"Marrakech Menara"_qs, u"GMMX"_qs, u"Maroc"_qs}, {u"Paris Charles de Gaulle"_qs, u"LFPG"_qs, u"France"_qs},
};

// Looks an airport up by code. A code missing from the table aborts the run through qFatal(), so a
// typing slip in a test cannot pass as an empty airport.
Airport airport(const QString& icao)
{
    for (const Airport& a : kAirports)
        if (a.icaoCode == icao)
            return a;
    qFatal("no such fixture airport");
}

// What the fixture search was asked, in order.
QStringList s_asked;

// Name or code containing the pattern, in table order; "zz" fails; patterns starting with
// "slow" answer after 400 ms.
QCoro::Task<QList<Airport>> fixtureSearch(QString pattern)
{
    // Logged before any delay, so a test can tell that a slow search has started while its answer
    // is still pending.
    s_asked << pattern;
    if (pattern.startsWith(u"slow"_qs))
        co_await QCoro::sleepFor(400ms);
    if (pattern == u"zz"_qs)
        throw AppException(u"database unreadable"_qs);
    // The prefix only controls the delay: "slowgm" searches for "gm". The pattern is a by-value
    // parameter, so it lives in the coroutine and is still valid after the sleep.
    const QString needle = pattern.startsWith(u"slow"_qs) ? pattern.mid(4) : pattern;
    QList<Airport> found;
    // "gm" matches the five Moroccan codes and not LFPG, "gmm" matches GMMN, GMME and GMMX, and
    // "tanger" matches GMTT by its name.
    for (const Airport& a : kAirports)
        if (a.name.contains(needle, Qt::CaseInsensitive) || a.icaoCode.contains(needle, Qt::CaseInsensitive))
            found << a;
    co_return found;
}

QStringList codes(const QList<Airport>& airports)
{
    QStringList out;
    for (const Airport& a : airports)
        out << a.icaoCode;
    return out;
}

QUrl screen(const QString& name)
{
    return QUrl(u"qrc:/qt/qml/Skyvane/screens/"_qs + name + u".qml"_qs);
}

WizardData wizardOf(QQuickItem* page)
{
    return WizardSummaryState::wizardFrom(page ? page->property("wizard") : QVariant());
}

} // namespace

class BriefingScreenTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // The theme is built on prefs, so prefs is declared first and, members being destroyed in
    // reverse, is destroyed after it.
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<QmlHarness> harness;
    // Borrowed from the current harness: set in init(), null again after cleanup().
    RootNavigator* nav = nullptr;

    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }

    // Waits until a pushed page has reached its final place and full opacity, then for a frame
    // drawn in that state. click() turns item positions into window coordinates, so on a page
    // still moving it could miss. A null page or a timeout gives false.
    bool settle(QQuickItem* page)
    {
        return QTest::qWaitFor([page] { return page && page->y() == 0 && page->opacity() == 1; })
               && harness->waitForFrame();
    }

    // Clicks the middle of the item through the window, so hit testing and overlapping items count
    // as they do for a user. A missing or hidden item returns false for QVERIFY to catch.
    // isVisible() says nothing about lying outside the window, so the item must also fit in the
    // view.
    bool click(QQuickItem* item)
    {
        if (!item || !item->isVisible())
            return false;
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centre);
        return true;
    }


    // Waits out the typing pause and any search it starts.
    static void waitPastThePause() { QTest::qWait(AirportFieldState::kPauseMs + 150); }

private slots:
    // Runs once. The search is a static setting of BriefingScreenState, so it has to be in place
    // before a test creates one, and it then serves them all.
    void initTestCase()
    {
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_qs));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
        BriefingScreenState::setAirportSearch(fixtureSearch);
    }

    void init()
    {
        s_asked.clear();
        // The message bar is one shared instance, so a message left by an earlier row would break
        // the visibility checks in generate().
        MessageBar::instance()->hide();
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(nav);
    }

    void cleanup()
    {
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
        nav = nullptr;
    }

    void generate_data()
    {
        // Options are numbered in the order of the steps: 0 is METAR, 1 TEMSI, 2 WINTEM, 3 NOTAM,
        // 4 the navigation log, 5 the flight plan and 6 weight and balance. The lists must stay in
        // ascending order, since generate() removes titles from the back.
        QTest::addColumn<QList<int>>("off");  // positions of the options switched off
        QTest::addColumn<QStringList>("departure");
        QTest::addColumn<QStringList>("arrival");
        QTest::addColumn<QStringList>("enRoute");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("page");
        const QStringList none;
        // A departure is given, so the refusal can only come from the empty selection.
        QTest::newRow("nothing ticked") << QList<int>{0, 1, 2, 3, 4, 5, 6} << QStringList{u"GMMN"_qs} << none << none
                                        << BriefingScreenState::kNothingSelected << QString() << QString();
        QTest::newRow("METAR without an airport") << QList<int>{} << none << none << none
                                                  << BriefingScreenState::kNoAirport << QString() << QString();
        QTest::newRow("no METAR, no airport")
            << QList<int>{0} << none << none << none << QString() << QString() << u"TemsiConfigScreen"_qs;
        QTest::newRow("departure and arrival") << QList<int>{} << QStringList{u"GMMN"_qs} << QStringList{u"GMME"_qs}
                                               << none << QString() << u"GMMN,GMME"_qs << u"TemsiConfigScreen"_qs;
        // With 1 and 2 off the wizard opens on the NOTAM step; the codes keep the order in which
        // they were picked.
        QTest::newRow("en route only") << QList<int>{1, 2} << none << none << QStringList{u"GMTT"_qs, u"GMFF"_qs}
                                       << QString() << u"GMTT,GMFF"_qs << u"NotamConfigScreen"_qs;
        // The list runs departure, arrival, then en route. Only 0 and 6 stay on and METAR has no
        // page of its own, so weight and balance comes first.
        QTest::newRow("all three") << QList<int>{1, 2, 3, 4, 5} << QStringList{u"GMMN"_qs} << QStringList{u"GMME"_qs}
                                   << QStringList{u"GMFF"_qs, u"GMTT"_qs} << QString() << u"GMMN,GMME,GMFF,GMTT"_qs
                                   << u"WeightBalanceScreen"_qs;
        QTest::newRow("arrival and METAR only") << QList<int>{1, 2, 3, 4, 5, 6} << none << QStringList{u"GMME"_qs} << none
                                                << QString() << u"GMME"_qs << u"GeneratedDossierScreen"_qs;
    }
    void generate()
    {
        QFETCH(QList<int>, off);
        QFETCH(QStringList, departure);
        QFETCH(QStringList, arrival);
        QFETCH(QStringList, enRoute);
        QFETCH(QString, message);
        QFETCH(QString, csv);
        QFETCH(QString, page);
        BriefingScreenState briefing;
        for (int i : off)
            briefing.setOption(i, false);
        for (const QString& code : departure)
            briefing.departure()->choose(airport(code));
        for (const QString& code : arrival)
            briefing.arrival()->choose(airport(code));
        for (const QString& code : enRoute)
            briefing.enRoute()->choose(airport(code));

        QStringList expectedOptions = NavigationService::stepTitles();
        // Removing from the back keeps the earlier positions valid. For {1, 2}, taking 1 first
        // would move the title at 2 down to 1, and the second removal would hit the one from 3.
        for (int i = int(off.size()) - 1; i >= 0; --i)
            expectedOptions.removeAt(off[i]);
        briefing.generate();

        MessageBar* bar = MessageBar::instance();
        if (!message.isEmpty()) {
            QVERIFY(bar->isVisible());
            QCOMPARE(bar->text(), message);
            QCOMPARE(bar->color(), QColor(Qt::red));
            QCOMPARE(nav->depth(), 0);
            return;
        }
        QVERIFY(!bar->isVisible());
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(urlOf(top()), screen(page));
        const WizardData carried = wizardOf(top());
        QCOMPARE(carried.airportsCsv, csv);
        QCOMPARE(carried.selectedOptions, expectedOptions);
    }

    void shortTextsDoNotSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("one letter") << u"G"_qs << QStringList();
        // Five characters long but one after trimming, so the two-letter minimum applies to the
        // trimmed text.
        QTest::newRow("one letter in blanks") << u"  g  "_qs << QStringList();
        QTest::newRow("blanks only") << u"     "_qs << QStringList();
        QTest::newRow("two letters") << u"gm"_qs << QStringList{u"gm"_qs};
        QTest::newRow("blanks around") << u"  Fès "_qs << QStringList{u"Fès"_qs};
    }
    void shortTextsDoNotSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, asked);
        BriefingScreenState briefing;
        briefing.arrival()->setText(typed);
        // A fixed wait, because a check that nothing was asked would pass at once under QTRY.
        waitPastThePause();
        QCOMPARE(s_asked, asked);
        QCOMPARE(briefing.arrival()->suggestionList().isEmpty(), asked.isEmpty());
    }

    void onlyThePausedTextIsSearched()
    {
        BriefingScreenState briefing;
        AirportFieldState* field = briefing.departure();
        field->setText(u"g"_qs);
        field->setText(u"gm"_qs);
        field->setText(u"gmm"_qs);
        // The three texts were set without returning to the event loop, so the typing pause cannot
        // have ended yet. One search for the last text must follow.
        QVERIFY(s_asked.isEmpty());
        QTRY_COMPARE(s_asked, QStringList{u"gmm"_qs});
        QCOMPARE(codes(field->suggestionList()), (QStringList{u"GMMN"_qs, u"GMME"_qs, u"GMMX"_qs}));
        const QVariantMap row = field->suggestionValues().value(2).toMap();
        QCOMPARE(row.value(u"name"_qs).toString(), u"Marrakech Menara"_qs);
        QCOMPARE(row.value(u"icaoCode"_qs).toString(), u"GMMX"_qs);
    }

    // Once picked in any field, an airport is offered in none.
    void pickedAirportsAreNeverOffered()
    {
        BriefingScreenState briefing;
        briefing.departure()->choose(airport(u"GMMN"_qs));
        briefing.arrival()->setText(u"gm"_qs);
        QTRY_COMPARE(codes(briefing.arrival()->suggestionList()), (QStringList{u"GMME"_qs, u"GMFF"_qs, u"GMTT"_qs, u"GMMX"_qs}));
        briefing.enRoute()->setText(u"gm"_qs);
        QTRY_VERIFY(!briefing.enRoute()->suggestionList().isEmpty());
        briefing.enRoute()->choose(1);  // GMFF
        QCOMPARE(codes(briefing.enRoute()->airportList()), QStringList{u"GMFF"_qs});
        // Suggestions already shown elsewhere lose it too.
        QCOMPARE(codes(briefing.arrival()->suggestionList()), (QStringList{u"GMME"_qs, u"GMTT"_qs, u"GMMX"_qs}));
        briefing.departure()->setText(u"gm"_qs);
        // GMMN is the departure's own pick and GMFF belongs to the en-route field; neither is
        // offered, whichever field asks.
        QTRY_COMPARE(codes(briefing.departure()->suggestionList()), (QStringList{u"GMME"_qs, u"GMTT"_qs, u"GMMX"_qs}));
        briefing.enRoute()->setText(u"gm"_qs);
        QTRY_COMPARE(codes(briefing.enRoute()->suggestionList()), (QStringList{u"GMME"_qs, u"GMTT"_qs, u"GMMX"_qs}));
    }

    void choosing()
    {
        BriefingScreenState briefing;
        AirportFieldState* departure = briefing.departure();
        departure->setText(u" gm"_qs);
        QTRY_VERIFY(!departure->suggestionList().isEmpty());
        departure->choose(0);
        // The typed text goes and the suggestions close.
        QCOMPARE(departure->text(), QString());
        QVERIFY(departure->suggestionList().isEmpty());
        QCOMPARE(codes(departure->airportList()), QStringList{u"GMMN"_qs});
        // A single-airport field replaces its airport.
        departure->choose(airport(u"GMME"_qs));
        QCOMPARE(codes(departure->airportList()), QStringList{u"GMME"_qs});

        AirportFieldState* enRoute = briefing.enRoute();
        enRoute->choose(airport(u"GMTT"_qs));
        enRoute->choose(airport(u"GMFF"_qs));
        enRoute->choose(airport(u"GMTT"_qs));
        // Choosing GMTT a second time neither adds it again nor moves it to the end.
        QCOMPARE(codes(enRoute->airportList()), (QStringList{u"GMTT"_qs, u"GMFF"_qs}));
        enRoute->remove(u"GMTT"_qs);
        QCOMPARE(codes(enRoute->airportList()), QStringList{u"GMFF"_qs});
        QCOMPARE(briefing.airportsCsv(), u"GMME,GMFF"_qs);
    }

    void failedSearchGivesNoSuggestions()
    {
        BriefingScreenState briefing;
        AirportFieldState* field = briefing.enRoute();
        field->setText(u"gm"_qs);
        // Suggestions have to be showing first, or the empty list after the failure would prove
        // nothing.
        QTRY_VERIFY(!field->suggestionList().isEmpty());
        field->setText(u"zz"_qs);
        QTRY_COMPARE(s_asked.size(), 2);
        QTRY_VERIFY(field->suggestionList().isEmpty());
    }

    // An answer that comes back after a newer one is dropped.
    void theLatestSearchWins()
    {
        BriefingScreenState briefing;
        AirportFieldState* field = briefing.arrival();
        field->setText(u"slowgm"_qs);
        // The slow search must be running before the next text is typed; typed earlier, the new
        // text would simply restart the pause and only one search would be made.
        QTRY_COMPARE(s_asked, QStringList{u"slowgm"_qs});
        field->setText(u"tanger"_qs);
        QTRY_COMPARE(codes(field->suggestionList()), QStringList{u"GMTT"_qs});
        // Longer than the 400 ms delay, so the slow answer with its five airports has come back
        // and, if it were used, would show here.
        QTest::qWait(500);
        QCOMPARE(codes(field->suggestionList()), QStringList{u"GMTT"_qs});
    }

    void swapWithOnlyADeparture()
    {
        BriefingScreenState briefing;
        briefing.departure()->choose(airport(u"GMMN"_qs));
        briefing.departure()->setText(u"ra"_qs);
        briefing.swap();
        QVERIFY(briefing.departure()->airportList().isEmpty());
        QCOMPARE(codes(briefing.arrival()->airportList()), QStringList{u"GMMN"_qs});
        // Only the picked airports change places; text being typed stays in its field.
        QCOMPARE(briefing.departure()->text(), u"ra"_qs);
        QCOMPARE(briefing.airportsCsv(), u"GMMN"_qs);
    }

    void archiveButton()
    {
        BriefingScreenState briefing;
        briefing.openArchive();
        QCOMPARE(nav->depth(), 1);
        const QUrl page = urlOf(top());
        // Either page satisfies the button. On the archive page a missing property would read as
        // an invalid QVariant, which differs from QVariant(false), so the property has to exist.
        if (page == screen(u"DossiersScreen"_qs))
            QCOMPARE(top()->property("justGenerated"), QVariant(false));
        else
            QCOMPARE(top()->property("title").toString(), u"Dossiers Générés"_qs);
    }

    // On the screen itself: pick a departure from the suggestions, switch two sections off and
    // walk every plain step to the generation page, then back to the briefing.
    void walkThroughTheWizard()
    {
        // Tall enough for the whole briefing page.
        harness->view.resize(1280, 1400);
        nav->push(screen(u"BriefingScreen"_qs));
        QQuickItem* briefingPage = top();
        QVERIFY(settle(briefingPage));
        auto* briefing = briefingPage->findChild<BriefingScreenState*>();
        QVERIFY(briefing);

        QQuickItem* departure = findItem(findItem(briefingPage, u"departureField"_qs), u"airportInput"_qs);
        QVERIFY(click(departure));
        for (const char key : QByteArrayView("mohammed"))
            QTest::keyClick(&harness->view, key);
        QQuickItem* window = harness->view.contentItem();
        QTRY_VERIFY(findItem(window, u"suggestion:GMMN"_qs) && findItem(window, u"suggestion:GMMN"_qs)->isVisible());
        // The suggestion box has finished opening.
        QQuickItem* row = findItem(window, u"suggestion:GMMN"_qs);
        QTRY_VERIFY(shownInFull(row));
        QVERIFY(harness->waitForFrame());
        QVERIFY(click(row));
        QTRY_VERIFY(findItem(briefingPage, u"chip:GMMN"_qs));
        QCOMPARE(departure->property("text").toString(), QString());

        // Each switch once the page has settled from the one before.
        for (const QString& option : {u"Carte TEMSI"_qs, u"Carte WINTEM"_qs}) {
            QVERIFY(harness->waitForFrame());
            QVERIFY(click(findItem(briefingPage, u"switch:"_qs + option)));
            QTRY_VERIFY2(!briefing->selectedOptions().contains(option), qPrintable(option));
        }
        QCOMPARE(briefing->selectedOptions().size(), 5);

        QVERIFY(harness->waitForFrame());
        QVERIFY(click(findItem(briefingPage, u"generateButton"_qs)));
        QTRY_COMPARE(nav->depth(), 2);

        // TEMSI and WINTEM are off, so the walk starts at NOTAM. The last step has no further step
        // after it and therefore carries the other label.
        const QList<std::pair<QString, QString>> steps = {
            {u"NotamConfigScreen"_qs, u"Continue"_qs},
            {u"NavLogScreen"_qs, u"Continue"_qs},
            {u"FlightPlanScreen"_qs, u"Continue"_qs},
            {u"WeightBalanceScreen"_qs, u"Generate Dossier"_qs},
        };
        for (const auto& [name, label] : steps) {
            QQuickItem* page = top();
            QCOMPARE(urlOf(page), screen(name));
            QVERIFY(settle(page));
            QQuickItem* forward = findItem(page, u"forwardButton"_qs);
            QVERIFY(forward);
            QCOMPARE(forward->property("text").toString(), label);
            // Taken before the click, so each step is checked to push exactly one page: the depth
            // is 2 at NOTAM and 6 at the generation page.
            const int depth = nav->depth();
            QVERIFY(click(forward));
            QTRY_COMPARE(nav->depth(), depth + 1);
        }

        QQuickItem* generation = top();
        QCOMPARE(urlOf(generation), screen(u"GeneratedDossierScreen"_qs));
        QVERIFY(settle(generation));
        const WizardData carried = wizardOf(generation);
        QCOMPARE(carried.airportsCsv, u"GMMN"_qs);
        QCOMPARE(carried.selectedOptions, briefing->selectedOptions());
        QVERIFY(findText(generation, u"GMMN"_qs));
        QVERIFY(findText(generation, u"Masse et Centrage"_qs));
        QVERIFY(!findText(generation, u"Carte TEMSI"_qs));
        QVERIFY(findText(generation, u"LOG de navigation : absent"_qs));

        QVERIFY(click(findItem(generation, u"quitButton"_qs)));
        // Drops from depth 6 to 1 in one go, and the page left on top is the same item as before,
        // not a rebuilt one.
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(top(), briefingPage);
        // The picks stay while the briefing screen lives.
        QCOMPARE(briefing->airportsCsv(), u"GMMN"_qs);
    }

    // Every step hands what it received on unchanged; the summary lists it.
    void plainStepsPassTheDataOn()
    {
        WizardData data;
        data.selectedOptions = {u"LOG de Navigation"_qs, u"NOTAMs"_qs};
        data.airportsCsv = u"GMMN,GMME"_qs;
        data.selectedTemsiCharts = {{u"Europe"_qs, u"12:00"_qs, u"https://charts.test/t.gif"_qs}};
        // The first value is left out, and the summary then shows Maroc in its place, as the
        // wintemCharts() check below expects.
        data.selectedWintemCharts = {{std::nullopt, u"FL 100"_qs, u"06:00"_qs, u"https://charts.test/w.gif"_qs}};
        data.navLogPath = u"/tmp/log.pdf"_qs;
        data.navLogBytes = QByteArray("%PDF-log");
        nav->push(screen(u"NavLogScreen"_qs), {{u"wizard"_qs, QVariant::fromValue(data)}});
        QQuickItem* step = top();
        auto* state = step->findChild<PlaceholderStepState*>();
        QVERIFY(state);
        // NOTAMs come before the navigation log in the steps, so nothing follows this page
        // although two options are ticked.
        QCOMPARE(state->forwardLabel(), u"Generate Dossier"_qs);
        state->goForward();
        QCOMPARE(nav->depth(), 2);
        QQuickItem* generation = top();
        auto* summary = generation->findChild<WizardSummaryState*>();
        QVERIFY(summary);
        QCOMPARE(summary->temsiCharts(), QStringList{u"Europe (12:00)"_qs});
        QCOMPARE(summary->wintemCharts(), QStringList{u"Maroc - FL 100 (06:00)"_qs});
        QVERIFY(summary->hasNavLog());
        QVERIFY(!summary->hasFlightPlan());
        // The image address is not part of the summary texts, so it is read from the carried data
        // to prove that it survived the hand-over.
        QCOMPARE(summary->carried().selectedTemsiCharts.value(0).imageUrl, u"https://charts.test/t.gif"_qs);
        // The step was given a path and bytes; the carried data has no path, while hasNavLog()
        // still reports the log.
        QVERIFY(!summary->carried().navLogPath);
        QVERIFY(settle(generation));
        QVERIFY(findText(generation, u"Europe (12:00)"_qs));
        QVERIFY(findText(generation, u"LOG de navigation : présent"_qs));
    }
};

SKYVANE_TEST_MAIN(BriefingScreenTest)
#include "tst_briefing_screen.moc"
