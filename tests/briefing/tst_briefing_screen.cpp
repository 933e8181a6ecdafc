// The briefing screen: its two checks, the airport list it hands to the wizard, the airport
// suggestions, and a walk through the wizard's plain steps to the generation page.
#include "briefing/BriefingScreenState.h"
#include "wizard/NavigationService.h"
#include "wizard/WizardData.h"
#include "core/AppException.h"
#include "core/AppServices.h"
#include "navigation/RootNavigator.h"
#include "platform/PreferenceStore.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/MessageBar.h"
#include "ui/ThemeService.h"

#include <QCoroTimer>
#include <QQmlContext>
#include <QPointer>
#include <QQuickItem>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// Table order is the order fixtureSearch returns its hits in, and the tests compare against it.
// "gm" finds GMMN, GMME, GMFF, GMTT and GMMX, while LFPG matches in neither name nor code. A new
// entry containing "gm" changes the expected lists of several tests.
const QList<Airport> kAirports = {
    {u"Mohammed V"_s, u"GMMN"_s, u"Maroc"_s},  {u"Rabat-Salé"_s, u"GMME"_s, u"Maroc"_s},
    {u"Fès-Saïss"_s, u"GMFF"_s, u"Maroc"_s},   {u"Tanger Ibn Battouta"_s, u"GMTT"_s, u"Maroc"_s},
    {u"Marrakech Menara"_s, u"GMMX"_s, u"Maroc"_s}, {u"Paris Charles de Gaulle"_s, u"LFPG"_s, u"France"_s},
};

// The match is exact and case-sensitive. A mistyped code ends the whole run instead of passing an
// empty airport on to a test.
Airport airport(const QString& icao)
{
    for (const Airport& a : kAirports)
        if (a.icaoCode == icao)
            return a;
    // qFatal does not return, so no value is needed after it.
    qFatal("no such fixture airport");
}

// What the fixture search was asked, in order.
QStringList s_asked;

// Name or code containing the pattern, in table order; "zz" fails; patterns starting with
// "slow" answer after 400 ms.
QCoro::Task<QList<Airport>> fixtureSearch(QString pattern)
{
    // Recorded before any wait or throw, so slow and failing searches are listed too. An entry
    // shows that a search has begun, not that its answer has arrived.
    s_asked << pattern;
    // The coroutine suspends here while the event loop keeps running, so a test can type again in
    // the meantime. The pattern is taken by value because it has to outlive this suspension.
    if (pattern.startsWith(u"slow"_s))
        co_await QCoro::sleepFor(400ms);
    // The task keeps the exception and rethrows it to whoever awaits it.
    if (pattern == u"zz"_s)
        throw AppException(u"database unreadable"_s);
    // Drops the four letters of "slow": "slowgm" looks for "gm" and would bring back five airports
    // if its answer were accepted.
    const QString needle = pattern.startsWith(u"slow"_s) ? pattern.mid(4) : pattern;
    QList<Airport> found;
    for (const Airport& a : kAirports)
        if (a.name.contains(needle, Qt::CaseInsensitive) || a.icaoCode.contains(needle, Qt::CaseInsensitive))
            found << a;
    co_return found;
}

// Keeps list order, so a comparison of codes checks the order as well as the content.
QStringList codes(const QList<Airport>& airports)
{
    QStringList out;
    for (const Airport& a : airports)
        out << a.icaoCode;
    return out;
}

// The codes the view's rows show.
QStringList codes(const RowListModel* rows)
{
    QStringList out;
    for (int row = 0; row < rows->rowCount(); ++row)
        out << rows->value(row, "icaoCode").toString();
    return out;
}

QUrl screen(const QString& name)
{
    return pageNamed(name);
}

// A null page yields an invalid QVariant rather than a null dereference.
WizardData wizardOf(QQuickItem* page)
{
    return WizardData::fromVariant(page ? page->property("wizard") : QVariant());
}

} // namespace

// Most tests drive a BriefingScreenState directly, without its page; the last two push the real
// screen and send it clicks and keys. The preferences, theme and fixture search last for the whole
// run, while each test gets a new harness and navigator from init().
class BriefingScreenTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    // Built on a raw pointer to prefs, so it is declared after it: members are destroyed in
    // reverse order and the theme goes first.
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<QmlHarness> harness;
    // Not owned here. It comes from the current harness and is cleared together with it in
    // cleanup().
    RootNavigator* nav = nullptr;

    // Null while the stack is empty or the top route has no item.
    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }

    // Waits until the page rests at y 0 and full opacity, then for a drawn frame. Coordinates
    // taken earlier could belong to a page still moving. A null page waits out the timeout and
    // gives false.
    bool settle(QQuickItem* page)
    {
        return QTest::qWaitFor([page] { return page && page->y() == 0 && page->opacity() == 1; })
               && harness->waitForFrame();
    }

    // Sends the press to the window at the item's centre, so whatever lies on top at that point
    // receives it. True means only that the click was sent; callers wait for its effect
    // themselves.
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
    void initTestCase()
    {
        // The generation at the end of the walk asks this machine's closed port for METAR/TAF.
        qputenv("SKYVANE_CHECKWX_BASE", "http://127.0.0.1:9");
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
        // The search is set on the class, not on one object, so a single call here serves every
        // BriefingScreenState the tests create.
        BriefingScreenState::setAirportSearch(fixtureSearch);
    }

    void init()
    {
        // The list is global and outlives a test; without this, checks on the exact questions or
        // their number would see those of earlier tests.
        s_asked.clear();
        // The bar is a single shared instance. A message left by one row of generate() would break
        // the next row that expects no bar.
        MessageBar::instance()->hide();
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(nav);
    }

    void cleanup()
    {
        // Any warning the harness collected fails the test, even when its own checks passed. It
        // has to be read before the harness is destroyed.
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        harness.reset();
        nav = nullptr;
    }

    // The options box: the seven sections in the wizard's order, all on, each switch its own.
    void optionRows()
    {
        BriefingScreenState briefing;
        RowListModel* options = briefing.options();
        // These positions are the indexes setOption() takes and the "off" lists in generate_data()
        // use: 0 is METAR / TAF / SIGMET, 3 is NOTAMs, 6 is Masse et Centrage.
        const QStringList titles{u"METAR / TAF / SIGMET"_s, u"Carte TEMSI"_s, u"Carte WINTEM"_s, u"NOTAMs"_s,
                                 u"LOG de Navigation"_s, u"Plan de Vol"_s, u"Masse et Centrage"_s};
        QCOMPARE(options->count(), 7);
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(options->value(i, "title").toString(), titles.at(i));
            QVERIFY(options->value(i, "ticked").toBool());
            QVERIFY(!options->value(i, "glyph").toString().isEmpty());
        }
        briefing.setOption(3, false);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(options->value(i, "ticked").toBool(), i != 3);
        briefing.setOption(3, true);
        QVERIFY(options->value(3, "ticked").toBool());
    }

    // A row expects either a message or a page. Rows with a message leave csv and page empty,
    // because generate() returns before comparing them.
    void generate_data()
    {
        QTest::addColumn<QList<int>>("off");  // positions of the options switched off
        QTest::addColumn<QStringList>("departure");
        QTest::addColumn<QStringList>("arrival");
        QTest::addColumn<QStringList>("enRoute");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("page");
        const QStringList none;
        // An airport is chosen here, so the missing selection alone accounts for the message.
        QTest::newRow("nothing ticked") << QList<int>{0, 1, 2, 3, 4, 5, 6} << QStringList{u"GMMN"_s} << none << none
                                        << BriefingScreenState::kNothingSelected << QString() << QString();
        QTest::newRow("METAR without an airport") << QList<int>{} << none << none << none
                                                  << BriefingScreenState::kNoAirport << QString() << QString();
        // With option 0 off no airport is required, and the wizard opens on the first section that
        // is on, TEMSI.
        QTest::newRow("no METAR, no airport")
            << QList<int>{0} << none << none << none << QString() << QString() << u"TemsiConfigScreen"_s;
        QTest::newRow("departure and arrival") << QList<int>{} << QStringList{u"GMMN"_s} << QStringList{u"GMME"_s}
                                               << none << QString() << u"GMMN,GMME"_s << u"TemsiConfigScreen"_s;
        // The METAR section has no wizard page of its own, so with 1 and 2 off the first page is
        // that of option 3.
        QTest::newRow("en route only") << QList<int>{1, 2} << none << none << QStringList{u"GMTT"_s, u"GMFF"_s}
                                       << QString() << u"GMTT,GMFF"_s << u"NotamConfigScreen"_s;
        // The csv lists departure, arrival, then the en-route airports in the order picked. GMFF
        // comes before GMTT here and after it in the previous row, so neither sorting nor table
        // order would satisfy both.
        QTest::newRow("all three") << QList<int>{1, 2, 3, 4, 5} << QStringList{u"GMMN"_s} << QStringList{u"GMME"_s}
                                   << QStringList{u"GMFF"_s, u"GMTT"_s} << QString() << u"GMMN,GMME,GMFF,GMTT"_s
                                   << u"WeightBalanceScreen"_s;
        // Only option 0 stays on; with no page to fill in, the wizard goes straight to generation.
        QTest::newRow("arrival and METAR only") << QList<int>{1, 2, 3, 4, 5, 6} << none << QStringList{u"GMME"_s} << none
                                                << QString() << u"GMME"_s << u"GeneratedDossierScreen"_s;
    }
    // Airports are chosen directly, without typing or searching, so the result depends only on the
    // row's data.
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

        QStringList expectedOptions = WizardSteps::titles();
        // Removes from the highest position down, so the remaining positions stay valid; this
        // relies on the "off" lists being ascending. For {1, 2}, going upwards would remove TEMSI
        // and then NOTAMs, which has moved to position 2, instead of WINTEM.
        for (int i = int(off.size()) - 1; i >= 0; --i)
            expectedOptions.removeAt(off[i]);
        briefing.generate();

        MessageBar* bar = MessageBar::instance();
        if (!message.isEmpty()) {
            QVERIFY(bar->isVisible());
            QCOMPARE(bar->text(), message);
            QCOMPARE(bar->color(), QColor(Qt::red));
            // No briefing page was pushed, so the stack starts empty: a refused generation leaves
            // depth 0 and an accepted one gives 1.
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

    // "asked" is the trimmed text the search should receive, or empty when none should run. The
    // length is judged after trimming: "  g  " has five characters but counts as one letter.
    void shortTextsDoNotSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("one letter") << u"G"_s << QStringList();
        QTest::newRow("one letter in blanks") << u"  g  "_s << QStringList();
        QTest::newRow("blanks only") << u"     "_s << QStringList();
        QTest::newRow("two letters") << u"gm"_s << QStringList{u"gm"_s};
        QTest::newRow("blanks around") << u"  Fès "_s << QStringList{u"Fès"_s};
    }
    void shortTextsDoNotSearch()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, asked);
        BriefingScreenState briefing;
        briefing.arrival()->setText(typed);
        // An absence can be checked only after the pause has passed. A QTRY_COMPARE against an
        // empty list would succeed at once, before a search had any chance to start.
        if (asked.isEmpty()) {
            waitPastThePause();
            QCOMPARE(s_asked, asked);
            QVERIFY(briefing.arrival()->suggestionList().isEmpty());
        } else {
            QTRY_COMPARE(s_asked, asked);
            // Waited for separately, since the question is recorded before the answer exists.
            QTRY_VERIFY(!briefing.arrival()->suggestionList().isEmpty());
        }
    }

    void onlyThePausedTextIsSearched()
    {
        BriefingScreenState briefing;
        AirportFieldState* field = briefing.departure();
        // The three texts follow each other without returning to the event loop, so no pause can
        // run out between them.
        field->setText(u"g"_s);
        field->setText(u"gm"_s);
        field->setText(u"gmm"_s);
        QVERIFY(s_asked.isEmpty());
        QTRY_COMPARE(s_asked, QStringList{u"gmm"_s});
        // Checked without a further wait: the fixture answers "gmm" without suspending, so the
        // suggestions are expected as soon as the question is seen.
        QCOMPARE(codes(field->suggestionList()), (QStringList{u"GMMN"_s, u"GMME"_s, u"GMMX"_s}));
        QCOMPARE(field->suggestions()->count(), 3);
        QCOMPARE(field->suggestions()->value(2, "name").toString(), u"Marrakech Menara"_s);
        QCOMPARE(field->suggestions()->value(2, "icaoCode").toString(), u"GMMX"_s);
    }

    // Once picked in any field, an airport is offered in none.
    void pickedAirportsAreNeverOffered()
    {
        BriefingScreenState briefing;
        briefing.departure()->choose(airport(u"GMMN"_s));
        briefing.arrival()->setText(u"gm"_s);
        QTRY_COMPARE(codes(briefing.arrival()->suggestions()), (QStringList{u"GMME"_s, u"GMFF"_s, u"GMTT"_s, u"GMMX"_s}));
        briefing.enRoute()->setText(u"gm"_s);
        QTRY_VERIFY(briefing.enRoute()->suggestions()->count() > 0);
        // The index counts the rows on offer, not the table. With GMMN already taken the rows are
        // GMME, GMFF, GMTT, GMMX, so 1 is GMFF.
        briefing.enRoute()->choose(1);  // GMFF
        QCOMPARE(codes(briefing.enRoute()->airports()), QStringList{u"GMFF"_s});
        QCOMPARE(briefing.enRoute()->suggestions()->count(), 0);
        // Suggestions already shown elsewhere lose it too.
        QCOMPARE(codes(briefing.arrival()->suggestions()), (QStringList{u"GMME"_s, u"GMTT"_s, u"GMMX"_s}));
        // The departure's own pick, GMMN, is left out of its suggestions as well.
        briefing.departure()->setText(u"gm"_s);
        QTRY_COMPARE(codes(briefing.departure()->suggestions()), (QStringList{u"GMME"_s, u"GMTT"_s, u"GMMX"_s}));
        briefing.enRoute()->setText(u"gm"_s);
        QTRY_COMPARE(codes(briefing.enRoute()->suggestions()), (QStringList{u"GMME"_s, u"GMTT"_s, u"GMMX"_s}));
        // A chip's delete mark gives the airport back to the other fields.
        briefing.enRoute()->remove(u"GMFF"_s);
        QCOMPARE(codes(briefing.enRoute()->airports()), QStringList{});
        // The arrival text has not been set again since the start; GMFF returns to its former
        // place between GMME and GMTT, not to the end.
        QCOMPARE(codes(briefing.arrival()->suggestions()), (QStringList{u"GMME"_s, u"GMFF"_s, u"GMTT"_s, u"GMMX"_s}));
    }

    void choosing()
    {
        BriefingScreenState briefing;
        AirportFieldState* departure = briefing.departure();
        departure->setText(u" gm"_s);
        QTRY_VERIFY(!departure->suggestionList().isEmpty());
        // choose() takes either a row of the current suggestions, as here, or an airport itself,
        // which needs no search first.
        departure->choose(0);
        // The typed text goes and the suggestions close.
        QCOMPARE(departure->text(), QString());
        QVERIFY(departure->suggestionList().isEmpty());
        QCOMPARE(codes(departure->airportList()), QStringList{u"GMMN"_s});
        // A single-airport field replaces its airport.
        departure->choose(airport(u"GMME"_s));
        QCOMPARE(codes(departure->airportList()), QStringList{u"GMME"_s});

        AirportFieldState* enRoute = briefing.enRoute();
        enRoute->choose(airport(u"GMTT"_s));
        enRoute->choose(airport(u"GMFF"_s));
        // Choosing an airport the field already holds neither doubles it nor moves it: GMTT stays
        // first.
        enRoute->choose(airport(u"GMTT"_s));
        QCOMPARE(codes(enRoute->airportList()), (QStringList{u"GMTT"_s, u"GMFF"_s}));
        enRoute->remove(u"GMTT"_s);
        QCOMPARE(codes(enRoute->airportList()), QStringList{u"GMFF"_s});
        // The empty arrival leaves no gap or stray comma between departure and en route.
        QCOMPARE(briefing.airportsCsv(), u"GMME,GMFF"_s);
    }

    void failedSearchGivesNoSuggestions()
    {
        BriefingScreenState briefing;
        AirportFieldState* field = briefing.enRoute();
        // Fills the list first; otherwise it would be empty whether or not the failure cleared
        // anything.
        field->setText(u"gm"_s);
        QTRY_VERIFY(!field->suggestionList().isEmpty());
        field->setText(u"zz"_s);
        // Makes sure the failing search has really been asked before the empty list is accepted as
        // its result.
        QTRY_COMPARE(s_asked.size(), 2);
        QTRY_VERIFY(field->suggestionList().isEmpty());
    }

    // An answer that comes back after a newer one is dropped.
    void theLatestSearchWins()
    {
        BriefingScreenState briefing;
        AirportFieldState* field = briefing.arrival();
        field->setText(u"slowgm"_s);
        // The slow search must be under way before the next text is set. Otherwise that text would
        // replace it within the typing pause and no late answer would exist.
        QTRY_COMPARE(s_asked, QStringList{u"slowgm"_s});
        field->setText(u"tanger"_s);
        QTRY_COMPARE(codes(field->suggestionList()), QStringList{u"GMTT"_s});
        // Longer than the fixture's 400 ms, so the slow answer has come back by now; accepted, it
        // would show the five "gm" airports.
        QTest::qWait(500);
        QCOMPARE(codes(field->suggestionList()), QStringList{u"GMTT"_s});
    }

    void swapWithOnlyADeparture()
    {
        BriefingScreenState briefing;
        briefing.departure()->choose(airport(u"GMMN"_s));
        briefing.departure()->setText(u"ra"_s);
        // Only the airports change sides: the half-typed "ra" stays in the departure field, and an
        // empty arrival is swapped like any other.
        briefing.swap();
        QVERIFY(briefing.departure()->airportList().isEmpty());
        QCOMPARE(codes(briefing.arrival()->airportList()), QStringList{u"GMMN"_s});
        QCOMPARE(briefing.departure()->text(), u"ra"_s);
        QCOMPARE(briefing.airportsCsv(), u"GMMN"_s);
    }

    void archiveButton()
    {
        BriefingScreenState briefing;
        briefing.openArchive();
        QCOMPARE(nav->depth(), 1);
        QCOMPARE(urlOf(top()), screen(u"DossiersScreen"_s));
        // An object without this property would return an invalid QVariant, which is not equal to
        // QVariant(false).
        QCOMPARE(top()->property("fromGeneration"), QVariant(false));
    }

    // In the program's window the suggestions of the departure lie over the en-route label and
    // the generate button; nothing of either shows through them.
    void suggestionsHideWhatLiesUnder()
    {
        nav->push(screen(u"BriefingScreen"_s));
        QQuickItem* page = top();
        QVERIFY(settle(page));
        QVERIFY(click(findItem(findItem(page, u"departureField"_s), u"airportInput"_s)));
        QTest::keyClick(&harness->view, 'g');
        QTest::keyClick(&harness->view, 'm');
        // The search for the suggestions starts at the window's root item, which holds the page
        // and whatever is laid over it.
        QQuickItem* window = harness->view.contentItem();
        QTRY_VERIFY(findItem(window, u"suggestion:GMMX"_s));
        QTRY_VERIFY(shownInFull(findItem(window, u"suggestion:GMMN"_s)));
        QQuickItem* box = findItem(window, u"suggestionsBox"_s);
        QVERIFY(box);
        // Its opening over, to the last hair: the two pictures below are of the same rows.
        QTRY_VERIFY(box->parentItem()->scale() == 1.0 && box->parentItem()->opacity() == 1.0);
        const auto sceneBox = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        const QRectF suggestions = sceneBox(box);
        QList<QQuickItem*> under{findText(page, u"AÉRODROME(S) EN ROUTE"_s), findItem(page, u"generateButton"_s)};
        for (QQuickItem* item : under) {
            QVERIFY(item);
            // Guards against an empty proof: with no overlap the pixel loop below would compare
            // nothing and pass.
            QVERIFY2(suggestions.intersects(sceneBox(item)), qPrintable(item->objectName()));
        }
        QVERIFY(harness->waitForFrame());
        const QImage shown = harness->grab();
        // Opacity leaves the items' size and place alone, so the layout stays still and the two
        // pictures differ only where these items can be seen.
        for (QQuickItem* item : under)
            item->setOpacity(0);
        QVERIFY(harness->waitForFrame());
        const QImage without = harness->grab();
        for (QQuickItem* item : under)
            item->setOpacity(1);
        // Item geometry is in logical pixels and the grabbed image in device pixels. At a ratio of
        // 2, point (10, 20) is read at (20, 40).
        const qreal ratio = shown.devicePixelRatio();
        for (QQuickItem* item : under) {
            // Leaves out a two-pixel rim, where blended edges could differ: an overlap of 60 by 40
            // is compared over 56 by 36.
            const QRect overlap = QRectF(suggestions.intersected(sceneBox(item))).adjusted(2, 2, -2, -2).toAlignedRect();
            int differing = 0;
            for (int y = overlap.top(); y <= overlap.bottom(); ++y)
                for (int x = overlap.left(); x <= overlap.right(); ++x) {
                    const QPoint at = (QPointF(x, y) * ratio).toPoint();
                    const QColor a = shown.pixelColor(at);
                    const QColor b = without.pixelColor(at);
                    // Counts a pixel when its three channel differences add up to more than 3. One
                    // step in each channel is tolerated; 2 + 1 + 1 is not.
                    differing += qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 3 ? 1 : 0;
                }
            QVERIFY2(differing == 0, qPrintable(u"%1 pixels of %2 show through"_s.arg(differing).arg(item->objectName())));
        }
    }

    // On the screen itself: pick a departure from the suggestions, switch two sections off and
    // walk every plain step to the generation page, then back to the briefing.
    void walkThroughTheWizard()
    {
        // Tall enough for the whole briefing page.
        harness->view.resize(1280, 1400);
        nav->push(screen(u"BriefingScreen"_s));
        QQuickItem* briefingPage = top();
        QVERIFY(settle(briefingPage));
        // The state object belongs to the page itself, so the checks below read what the clicks
        // really changed.
        auto* briefing = briefingPage->findChild<BriefingScreenState*>();
        QVERIFY(briefing);

        QQuickItem* departure = findItem(findItem(briefingPage, u"departureField"_s), u"airportInput"_s);
        QVERIFY(click(departure));
        // QByteArrayView ends before the literal's terminating null; looping over the bare literal
        // would send that as a key too.
        for (const char key : QByteArrayView("mohammed"))
            QTest::keyClick(&harness->view, key);
        QQuickItem* window = harness->view.contentItem();
        QTRY_VERIFY(findItem(window, u"suggestion:GMMN"_s) && findItem(window, u"suggestion:GMMN"_s)->isVisible());
        // The suggestion box has finished opening.
        QQuickItem* row = findItem(window, u"suggestion:GMMN"_s);
        QTRY_VERIFY(shownInFull(row));
        QVERIFY(harness->waitForFrame());
        QVERIFY(click(row));
        QTRY_VERIFY(findItem(briefingPage, u"chip:GMMN"_s));
        QCOMPARE(departure->property("text").toString(), QString());

        // Each switch once the page has settled from the one before.
        for (const QString& option : {u"Carte TEMSI"_s, u"Carte WINTEM"_s}) {
            QVERIFY(harness->waitForFrame());
            QVERIFY(click(findItem(briefingPage, u"switch:"_s + option)));
            QTRY_VERIFY2(!briefing->selectedOptions().contains(option), qPrintable(option));
        }
        // Seven sections less the two switched off.
        QCOMPARE(briefing->selectedOptions().size(), 5);

        QVERIFY(harness->waitForFrame());
        QVERIFY(click(findItem(briefingPage, u"generateButton"_s)));
        // Unlike in generate(), the briefing page is on the stack here, so the first step makes
        // the depth 2.
        QTRY_COMPARE(nav->depth(), 2);

        // METAR has no page and both chart sections are off, so the walk starts at NOTAMs. Only
        // the last step carries the generating label.
        const QList<std::pair<QString, QString>> steps = {
            {u"NotamConfigScreen"_s, u"Continue"_s},
            {u"NavLogScreen"_s, u"Continue"_s},
            {u"FlightPlanScreen"_s, u"Continue"_s},
            {u"WeightBalanceScreen"_s, u"Generate Dossier"_s},
        };
        for (const auto& [name, label] : steps) {
            // Read again on each turn, because every forward click pushes a new page: the depth
            // goes from 2 to 6 over the four steps.
            QQuickItem* page = top();
            QCOMPARE(urlOf(page), screen(name));
            QVERIFY(settle(page));
            QQuickItem* forward = findItem(page, u"forwardButton"_s);
            QVERIFY(forward);
            QCOMPARE(forward->property("text").toString(), label);
            const int depth = nav->depth();
            QVERIFY(click(forward));
            QTRY_COMPARE(nav->depth(), depth + 1);
        }

        // A QPointer turns null if the page is deleted, which can happen once the generation moves
        // on to the archive by itself.
        QPointer<QQuickItem> generation = top();
        QCOMPARE(urlOf(generation), screen(u"GeneratedDossierScreen"_s));
        // The waiting view stands whole at once, its title bar at the top of the window.
        QCOMPARE(generation->opacity(), 1.0);
        QCOMPARE(generation->y(), 0.0);
        const WizardData carried = wizardOf(generation);
        QCOMPARE(carried.airportsCsv, u"GMMN"_s);
        QCOMPARE(carried.selectedOptions, briefing->selectedOptions());

        // The generation ends on the archive, above the briefing screen.
        const QUrl archive = screen(u"DossiersScreen"_s);
        // The depth is tested first so that at(1) stays in range. Index 1 is the route directly
        // above the briefing, so the archive there means the wizard's steps are gone from between
        // them. The long timeout covers the whole generation.
        QTRY_VERIFY_WITH_TIMEOUT(nav->depth() >= 2 && urlOf(nav->routes().at(1)->item()) == archive, 15000);
        nav->popUntil(isFirstRoute);
        QTRY_COMPARE(nav->depth(), 1);
        // Compares the pointers: it is the same page as at the start, not a new one, which is why
        // its picks are still there.
        QCOMPARE(top(), briefingPage);
        // The picks stay while the briefing screen lives.
        QCOMPARE(briefing->airportsCsv(), u"GMMN"_s);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included below, after the
// class is complete.
SKYVANE_TEST_MAIN(BriefingScreenTest)
#include "tst_briefing_screen.moc"
