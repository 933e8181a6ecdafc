// The "NOTAMs" wizard step against a loopback NOTAM service: searching, the location and
// number filters, the selection and its select-all box, the failures shown, overlapping
// searches, the preview and the way on, through the step's state and by clicks offscreen.
#include "wizard/NavigationService.h"
#include "core/AppServices.h"
#include "NotamApiFixture.h"
#include "notam/NotamConfigScreenState.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "platform/PreferenceStore.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/ThemeService.h"

#include <QPointer>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// The wizard data names the chosen steps by their titles, so a test sets which steps follow by
// listing these strings in the options it opens with.
const QString notamStep = WizardSteps::title(WizardStep::Notams);
const QString navLogStep = WizardSteps::title(WizardStep::NavLog);

// Titles can repeat across aerodromes: both GMMX and GMAD may have an A0001/26. Where a test must
// know which record it got, it compares idsOf instead. Order is kept, so a comparison checks the
// order as well.
QStringList titlesOf(const QList<Notam>& notams)
{
    QStringList out;
    for (const Notam& notam : notams)
        out.append(notam.title);
    return out;
}

// Keeps the order and any duplicates, so comparing the result checks which records there are, how
// many, and their sequence. Records that came without an id read "No ID" here and cannot be told
// apart by this list.
QStringList idsOf(const QList<Notam>& notams)
{
    QStringList out;
    for (const Notam& notam : notams)
        out.append(notam.id);
    return out;
}

// A service record with its "id" key left out. The number includes the year, so "0001/26" in
// series A is shown as A0001/26. Two records made with the same number differ only in their
// location.
QJsonObject withoutId(const QString& location, const QString& number)
{
    return {{u"series"_s, u"A"_s}, {u"number"_s, number}, {u"text"_s, u"AD CLSD"_s}, {u"icaoLocation"_s, location}};
}

} // namespace

// Drives the step on two levels: through its state object, which open() returns, and through mouse
// and key events sent to the harness window. The preferences, the theme and the Home.qml file are
// made once and shared by the tests; the service fixture and the harness are rebuilt around each
// test, so requests, canned answers and warnings do not leak from one to the next. Tests set up
// the fixture's records first, then open the step and search.
class NotamStepTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Declared before the theme service, which is given a raw pointer to it. Members are destroyed
    // in reverse order, so the theme goes first and does not outlive its store.
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<NotamApiFixture> api;
    std::unique_ptr<QmlHarness> harness;
    // Borrowed from the harness, which is why cleanup() sets it to null right after destroying the
    // harness.
    RootNavigator* nav = nullptr;

    // The item of the topmost page, or null when the navigator has none. Pushes, pops and dialogs
    // change the answer, so a test that needs one page across them keeps the pointer itself.
    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }

    // A page counts as settled when it has reached y 0 and full opacity and one more frame has
    // been drawn. Clicks are aimed at positions in the window, so one sent while the page still
    // moves could miss. A null page waits out the timeout and gives false.
    bool settle(QQuickItem* page)
    {
        return QTest::qWaitFor([page] { return page && page->y() == 0 && page->opacity() == 1; })
               && harness->waitForFrame();
    }

    // Sends a real click through the window at the item's centre, so whatever lies on top there
    // receives it. A null or hidden item gives false, which lets QVERIFY name the failing line.
    // True means only that the click was sent; callers check its effect themselves.
    bool click(QQuickItem* item)
    {
        if (!item || !item->isVisible())
            return false;
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
        return true;
    }

    // The step as the sequencer opens it, settled in place.
    NotamConfigScreenState* open(QStringList options = {notamStep, navLogStep})
    {
        // The airports and charts have no part in the search. They are filled in so that
        // forwardButton() can check that the step passes on what earlier steps chose.
        WizardData data;
        data.selectedOptions = std::move(options);
        data.airportsCsv = u"GMMN,GMMX"_s;
        data.selectedTemsiCharts = {{u"Europe"_s, u"12:00"_s, u"https://charts.test/t.gif"_s}};
        data.selectedWintemCharts = {{std::nullopt, u"FL 100"_s, u"06:00"_s, u"https://charts.test/w.gif"_s}};
        nav->push(Pages::url(Page::NotamConfig), {{u"wizard"_s, QVariant::fromValue(data)}});
        // Null here means the page never settled. The state is otherwise looked up by type among
        // the page's descendants, so it is gone once the page is destroyed and must be fetched
        // again after a new opening.
        if (!settle(top()))
            return nullptr;
        return top()->findChild<NotamConfigScreenState*>();
    }

    // The keys go to the window and from there to the item with the focus, so a caller clicks the
    // field first. Return is sent separately with its key code.
    void type(QByteArrayView keys)
    {
        for (const char key : keys)
            QTest::keyClick(&harness->view, key);
    }

    // True means the search has ended, not that it succeeded: a failed one also stops loading. The
    // wait depends on search() raising the loading flag before it returns; otherwise it would end
    // at once with the old results still in place.
    static bool searchFor(NotamConfigScreenState* state, const QString& text)
    {
        state->setCodesText(text);
        state->search();
        return QTest::qWaitFor([state] { return !state->loading(); }, 10000);
    }

private slots:
    // Runs once, before the first test. The theme must be provided before a page is loaded, and
    // Home.qml must exist before init() pushes it. The file is closed, and so flushed, when the
    // local QFile goes out of scope.
    void initTestCase()
    {
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
        QFile home(dir.filePath(u"Home.qml"_s));
        QVERIFY(home.open(QIODevice::WriteOnly));
        home.write("import QtQuick\nRectangle { objectName: \"home\"; color: \"#202020\" }\n");
    }

    void init()
    {
        api = std::make_unique<NotamApiFixture>();
        // Set again for each test because each has a new fixture with its own base address, and
        // set before the harness exists so that no page can start with the previous values.
        qputenv("SKYVANE_NOTAM_API_BASE", api->base().toUtf8());
        qputenv("SKYVANE_NOTAM_CLIENT_ID", NotamApiFixture::kClientId.toUtf8());
        qputenv("SKYVANE_NOTAM_CLIENT_SECRET", NotamApiFixture::kClientSecret.toUtf8());
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(nav);
        // Clicks go to item centres in window coordinates, so whatever the tests click has to lie
        // within this size.
        harness->view.resize(1280, 1600);
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        // The first route under the wizard, as the home hub is in the program.
        nav->push(QUrl::fromLocalFile(dir.filePath(u"Home.qml"_s)));
    }

    void cleanup()
    {
        // A warning the harness collected fails the test even if its own checks passed.
        QVERIFY2(harness->warnings.isEmpty(), qPrintable(harness->warnings.join(u'\n')));
        // The pages go before the service they talk to, so no page is left running against a
        // fixture that has been destroyed.
        harness.reset();
        nav = nullptr;
        api.reset();
    }

    // The opening hint is a plain message, not an error. The wizard data already holds the
    // airports GMMN and GMMX, yet they do not count as searched codes.
    void startsEmpty()
    {
        NotamConfigScreenState* state = open();
        QVERIFY(state);
        QCOMPARE(state->message(), u"Enter an ICAO code to search for NOTAMs."_s);
        QVERIFY(!state->messageIsError());
        QVERIFY(!state->hasNotams());
        QVERIFY(!state->searched());
        QVERIFY(!state->hasSelection());
        // With nothing shown the select-all box is off: an empty list does not count as fully
        // ticked.
        QVERIFY(!state->allSelected());
        QCOMPARE(state->locationFilter(), u"All"_s);
        QVERIFY(state->searchedCodes().isEmpty());
        QVERIFY(!findItem(top(), u"filterRow"_s)->isVisible());
        QVERIFY(findText(top(), u"Enter an ICAO code to search for NOTAMs."_s)->isVisible());
    }

    // Spaces, commas and line breaks only separate codes, so this text holds none and search()
    // returns without starting anything or changing the hint.
    void onlySeparatorsDoNothing()
    {
        NotamConfigScreenState* state = open();
        state->setCodesText(u" , ,\n "_s);
        state->search();
        QVERIFY(!state->loading());
        QVERIFY(!state->searched());
        QCOMPARE(state->message(), u"Enter an ICAO code to search for NOTAMs."_s);
        // A request sent by mistake would arrive a little later, so the check for none has to give
        // it time.
        QTest::qWait(100);
        QVERIFY(api->server.requests().isEmpty());
    }

    // The location filter appears only once there is more than one code to choose from. Codes are
    // matched in upper case whatever was typed.
    void locationChoices()
    {
        api->add(u"GMMX"_s, 2);
        api->add(u"GMAD"_s, 1);
        NotamConfigScreenState* state = open();
        QVERIFY(searchFor(state, u"gmmx"_s));
        QVERIFY(!state->showLocationFilter());
        QVERIFY(findItem(top(), u"filterRow"_s)->isVisible());
        QVERIFY(!findItem(top(), u"locationFilter"_s)->isVisible());
        QVERIFY(searchFor(state, u"gmad gmmx"_s));
        QVERIFY(state->showLocationFilter());
        // The choices are "All" followed by the codes in the order typed, here GMAD before GMMX.
        // The list of NOTAMs has the same order, which is why A0001/26 comes twice in a row:
        // GMAD's, then GMMX's.
        QCOMPARE(state->locationChoices(), (QStringList{u"All"_s, u"GMAD"_s, u"GMMX"_s}));
        QTRY_VERIFY(findItem(top(), u"locationFilter"_s)->isVisible());
        QCOMPARE(titlesOf(state->displayed()), (QStringList{u"A0001/26"_s, u"A0001/26"_s, u"A0002/26"_s}));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("message");
        QTest::newRow("all") << u"All"_s << QString() << QStringList{u"NOTAM_GMMX_1"_s, u"NOTAM_GMMX_12"_s, u"NOTAM_GMAD_2"_s} << QString();
        QTest::newRow("one location") << u"GMAD"_s << QString() << QStringList{u"NOTAM_GMAD_2"_s} << QString();
        // GMMN is searched but has no records in the fixture, so choosing it empties the list and
        // the message names it.
        QTest::newRow("a location without NOTAMs") << u"GMMN"_s << QString() << QStringList{} << u"No NOTAMs found for GMMN."_s;
        QTest::newRow("number in any case") << u"All"_s << u"a0012"_s << QStringList{u"NOTAM_GMMX_12"_s} << QString();
        // The query may match anywhere in the number: "01" is in A0001/26 and in A0012/26, but not
        // in A0002/26.
        QTest::newRow("number anywhere") << u"All"_s << u"01"_s << QStringList{u"NOTAM_GMMX_1"_s, u"NOTAM_GMMX_12"_s} << QString();
        QTest::newRow("number inside") << u"All"_s << u"12/2"_s << QStringList{u"NOTAM_GMMX_12"_s} << QString();
        // Both filters must match. 0001 exists only at GMMX, so under GMAD nothing is left, and
        // the message names the location, not the query.
        QTest::newRow("number and location") << u"GMAD"_s << u"0001"_s << QStringList{} << u"No NOTAMs found for GMAD."_s;
        QTest::newRow("nothing matches") << u"All"_s << u"zzz"_s << QStringList{} << u"No NOTAMs found for All."_s;
        // The fixture's texts do contain "TWY", so an empty result shows that the query looks at
        // the number alone.
        QTest::newRow("the text is not searched") << u"All"_s << u"TWY"_s << QStringList{} << u"No NOTAMs found for All."_s;
    }
    void filters()
    {
        QFETCH(QString, location);
        QFETCH(QString, query);
        QFETCH(QStringList, ids);
        QFETCH(QString, message);
        api->notams[u"GMMX"_s] = {NotamApiFixture::notam(u"GMMX"_s, 1), NotamApiFixture::notam(u"GMMX"_s, 12)};
        api->notams[u"GMAD"_s] = {NotamApiFixture::notam(u"GMAD"_s, 2)};
        NotamConfigScreenState* state = open();
        QVERIFY(searchFor(state, u"GMMX GMAD GMMN"_s));
        state->setLocationFilter(location);
        state->setNumberQuery(query);
        QCOMPARE(idsOf(state->displayed()), ids);
        QCOMPARE(state->message(), message);
        QCOMPARE(state->showList(), !ids.isEmpty());
        // Still true when the filters hide everything: it tells of what was fetched, while
        // showList() tells of what is displayed.
        QVERIFY(state->hasNotams());
        if (!message.isEmpty())
            QTRY_VERIFY(findText(top(), message) && findText(top(), message)->isVisible());
        // A new search brings the filter back to "All" and keeps the query.
        QVERIFY(searchFor(state, u"GMMX GMAD"_s));
        QCOMPARE(state->locationFilter(), u"All"_s);
        QCOMPARE(state->numberQuery(), query);
    }

    // Under "All" the rows are GMMX_1, GMMX_2, GMAD_1, GMAD_2, at indexes 0 to 3. The toggles
    // below use these positions, which count displayed rows and so change with the filter.
    void selectAllFollowsTheFilter()
    {
        api->add(u"GMMX"_s, 2);
        api->add(u"GMAD"_s, 2);
        NotamConfigScreenState* state = open();
        QVERIFY(searchFor(state, u"GMMX GMAD"_s));
        state->setLocationFilter(u"GMAD"_s);
        // Ticks only the rows shown, so the two GMMX records stay out. Back under "All" the box is
        // therefore off again, with two of four ticked.
        state->setAllSelected(true);
        QCOMPARE(idsOf(state->selectedNotams()), (QStringList{u"NOTAM_GMAD_1"_s, u"NOTAM_GMAD_2"_s}));
        QVERIFY(state->allSelected());
        state->setLocationFilter(u"All"_s);
        QVERIFY(!state->allSelected());
        // Ticked one by one, the box follows.
        state->toggleAt(1);
        QVERIFY(!state->allSelected());
        state->toggleAt(0);
        QVERIFY(state->allSelected());
        // The selection is in the order of ticking, not of the list: GMAD's two came first through
        // the box, then rows 1 and 0 one by one.
        QCOMPARE(idsOf(state->selectedNotams()), (QStringList{u"NOTAM_GMAD_1"_s, u"NOTAM_GMAD_2"_s, u"NOTAM_GMMX_2"_s, u"NOTAM_GMMX_1"_s}));
        state->toggleAt(3);
        QVERIFY(!state->allSelected());
        // Clearing the box under a filter leaves the others.
        state->setLocationFilter(u"GMMX"_s);
        state->setAllSelected(false);
        QCOMPARE(idsOf(state->selectedNotams()), (QStringList{u"NOTAM_GMAD_1"_s}));
        QVERIFY(!state->allSelected());
        state->setLocationFilter(u"GMAD"_s);
        state->setNumberQuery(u"nothing"_s);
        QVERIFY(!state->allSelected());  // nothing shown
    }

    void selectionOutlivesSearches()
    {
        api->add(u"GMMX"_s, 2);
        api->add(u"GMAD"_s, 1);
        NotamConfigScreenState* state = open();
        QVERIFY(searchFor(state, u"GMMX"_s));
        state->toggleAt(1);
        QVERIFY(searchFor(state, u"GMAD"_s));
        // A new search replaces the list but not the selection, so a NOTAM can stay selected while
        // its aerodrome is no longer displayed.
        QCOMPARE(idsOf(state->selectedNotams()), QStringList{u"NOTAM_GMMX_2"_s});
        QVERIFY(!state->isSelected(state->displayed().first()));
        QCOMPARE(state->selection()->rowCount(), 1);
        QTRY_VERIFY(findItem(top(), u"chip:A0002/26"_s));

        // Found again with another text, it shows ticked; ticking all keeps the first record.
        api->notams[u"GMMX"_s][1] = NotamApiFixture::notam(u"GMMX"_s, 2, u"AMENDED TEXT"_s);
        QVERIFY(searchFor(state, u"GMMX"_s));
        const QModelIndex row = state->notams()->index(1, 0);
        // The match with the selected record does not depend on the text, which has changed since
        // it was ticked.
        QCOMPARE(row.data(NotamListModel::SelectedRole).toBool(), true);
        QCOMPARE(row.data(NotamListModel::TextRole).toString(), u"AMENDED TEXT"_s);
        // Ticking all adds only what is missing. GMMX_2 keeps its first place and the text it was
        // ticked with, and GMMX_1 is added after it.
        state->setAllSelected(true);
        QCOMPARE(idsOf(state->selectedNotams()), (QStringList{u"NOTAM_GMMX_2"_s, u"NOTAM_GMMX_1"_s}));
        QCOMPARE(state->selectedNotams().first().text, u"GMMX NOTAM 2: TWY B CLSD"_s);
        // Unticking it removes the earlier entry.
        state->toggleAt(1);
        QCOMPARE(idsOf(state->selectedNotams()), QStringList{u"NOTAM_GMMX_1"_s});
        // The index here is a place in the selection, not a row of the displayed list.
        state->removeSelectedAt(0);
        QVERIFY(!state->hasSelection());
        QTRY_VERIFY(!findItem(top(), u"chips"_s)->isVisible());
    }

    // A key in the number field takes rows out of the list; the cards left are the same items,
    // still ticked, and the list keeps its place while every row still matches.
    void typingKeepsTheCardsShown()
    {
        api->add(u"GMMX"_s, 30);
        NotamConfigScreenState* state = open({notamStep});
        QQuickItem* page = top();
        QVERIFY(searchFor(state, u"GMMX"_s));
        QQuickItem* list = findItem(page, u"notamList"_s);
        QTRY_VERIFY(list->isVisible());
        // Index 24 is A0025/26, and mode 0 is ListView.Beginning, so that card goes to the top of
        // the view. The list has to be scrolled for the contentY checks below to mean anything.
        QVERIFY(QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 24), Q_ARG(int, 0)));
        QVERIFY(harness->waitForFrame());
        // A QPointer turns null if the card is destroyed, so the later checks can tell a kept card
        // from one that was created anew under the same name.
        const QPointer<QQuickItem> card = findItem(page, u"card:A0025/26"_s);
        QVERIFY(card);
        QVERIFY(click(findItem(card, u"cardBox"_s)));
        QTRY_VERIFY(state->hasSelection());
        const qreal scrolled = list->property("contentY").toReal();
        QVERIFY(scrolled > 0);

        QVERIFY(click(findItem(page, u"numberField"_s)));
        type("a0");
        // "a0" is in every number from A0001/26 to A0030/26, so no row leaves the list and its
        // scroll position must not move.
        QCOMPARE(state->displayed().size(), 30);
        QVERIFY(harness->waitForFrame());
        QCOMPARE(list->property("contentY").toReal(), scrolled);
        QCOMPARE(findItem(page, u"card:A0025/26"_s), card.data());

        // The field now reads "a002". Fifteen or more rows around the card go away, yet the card
        // itself must be the same item; rebuilding the whole list would replace it.
        type("02");
        QCOMPARE(state->displayed().size(), 10);  // A0020/26 ... A0029/26
        QVERIFY(harness->waitForFrame());
        QVERIFY(card);
        QCOMPARE(findItem(page, u"card:A0025/26"_s), card.data());
        QVERIFY(card->property("selected").toBool());
    }

    // Records without an id are told apart: each is ticked on its own and all reach the dossier.
    void recordsWithoutId()
    {
        // The first GMMX record and the GMAD one have the same series, number and text, so only
        // the location separates them.
        api->notams[u"GMMX"_s] = {withoutId(u"GMMX"_s, u"0001/26"_s), withoutId(u"GMMX"_s, u"0002/26"_s)};
        api->notams[u"GMAD"_s] = {withoutId(u"GMAD"_s, u"0001/26"_s)};
        NotamConfigScreenState* state = open({notamStep});
        QVERIFY(searchFor(state, u"GMMX GMAD"_s));
        QCOMPARE(idsOf(state->displayed()), (QStringList{u"No ID"_s, u"No ID"_s, u"No ID"_s}));
        state->toggleAt(0);
        QCOMPARE(state->selectedNotams().size(), 1);
        // All three show the same "No ID", so a selection keyed on that shown id would tick the
        // other two along with the first.
        QVERIFY(!state->isSelected(state->displayed().at(1)));
        QVERIFY(!state->isSelected(state->displayed().at(2)));
        state->setAllSelected(true);
        QCOMPARE(state->selectedNotams().size(), 3);
        state->goForward();
        QTRY_COMPARE(urlOf(top()), Pages::url(Page::GeneratedDossier));
        const WizardData carried = WizardData::fromVariant(top()->property("wizard"));
        QCOMPARE(titlesOf(carried.notams), (QStringList{u"A0001/26"_s, u"A0002/26"_s, u"A0001/26"_s}));
    }

    void failedSearchOfOneCode()
    {
        api->add(u"GMMX"_s, 2);
        api->answers.insert({u"GMAD"_s, 0}, HttpFixtureServer::Response().withStatus(404).withBody("gone"));
        NotamConfigScreenState* state = open();
        QVERIFY(searchFor(state, u"GMMX"_s));
        state->toggleAt(0);
        QVERIFY(searchFor(state, u"gmad"_s));
        // With a single code, its failure becomes the step's message and includes the body of the
        // answer. With several codes the failures are worded by aerodrome, without the body, as
        // failedCodesAreShown() checks.
        QCOMPARE(state->message(), u"Error: Failed to fetch some NOTAMs: Exception: Failed to load NOTAMs. Status Code: 404, Body: gone"_s);
        QVERIFY(state->messageIsError());
        QVERIFY(!state->hasNotams());
        // The failed search empties the list but leaves the searched codes at those of the last
        // one that succeeded, and leaves the selection alone.
        QCOMPARE(state->searchedCodes(), QStringList{u"GMMX"_s});
        QCOMPARE(state->selectedNotams().size(), 1);
        QTRY_VERIFY(!findItem(top(), u"filterRow"_s)->isVisible());
        QVERIFY(findItem(top(), u"mainMessage"_s)->isVisible());
        // The step stays usable.
        QVERIFY(searchFor(state, u"GMMX"_s));
        QVERIFY(state->errorText().isEmpty());
        QCOMPARE(state->displayed().size(), 2);
    }

    void failedCodesAreShown()
    {
        api->add(u"GMMX"_s, 2);
        api->answers.insert({u"GMAD"_s, 0}, HttpFixtureServer::Response().withStatus(503));
        NotamConfigScreenState* state = open();
        QVERIFY(searchFor(state, u"GMMX GMAD"_s));
        QCOMPARE(state->displayed().size(), 2);
        // One code's failure does not hide the others' results: GMMX's two NOTAMs are listed and
        // the failure goes to the banner above them.
        QCOMPARE(state->failureBanner(), u"Failed to fetch the NOTAMs of GMAD: Status Code: 503"_s);
        QTRY_VERIFY(findItem(top(), u"failureBanner"_s)->isVisible());
        QVERIFY(state->showList());

        // Every code failing: the failures, not "no NOTAMs".
        api->answers.insert({u"GMMX"_s, 0}, HttpFixtureServer::Response().withBody("{not json"));
        QVERIFY(searchFor(state, u"GMMX GMAD"_s));
        QCOMPARE(state->message(), u"Failed to fetch the NOTAMs of GMMX: bad answer: it is not valid JSON\n"
                                   "Failed to fetch the NOTAMs of GMAD: Status Code: 503"_s);
        QVERIFY(state->messageIsError());
        // With no list to show, the failures move from the banner to the main message, so they are
        // not shown twice.
        QVERIFY(state->failureBanner().isEmpty());
        QVERIFY(!findText(top(), u"No NOTAMs found for the requested area(s)."_s));

        // A code without NOTAMs beside one that failed: still the failure.
        api->answers.remove({u"GMMX"_s, 0});
        // GMMX now answers properly but with nothing. "No NOTAMs found" would be misleading while
        // GMAD's are unknown, so the failure takes precedence.
        api->notams.remove(u"GMMX"_s);
        QVERIFY(searchFor(state, u"GMMX GMAD"_s));
        QCOMPARE(state->message(), u"Failed to fetch the NOTAMs of GMAD: Status Code: 503"_s);

        // Codes that answered with nothing.
        api->answers.clear();
        QVERIFY(searchFor(state, u"GMMX GMAD"_s));
        QCOMPARE(state->message(), u"No NOTAMs found for the requested area(s)."_s);
        QVERIFY(!state->messageIsError());
    }

    // One NOTAM of three that cannot be read: the two others show, and the step says that one
    // of that aerodrome's NOTAMs is not shown; so it does when none of them can be read.
    void unreadableNotamsAreCounted()
    {
        api->add(u"GMMX"_s, 3);
        // A text of 20001 characters makes this one record unreadable. The records before and
        // after it are still taken.
        api->notams[u"GMMX"_s][1].insert(u"text"_s, QString(20001, u'W'));
        NotamConfigScreenState* state = open();
        QVERIFY(searchFor(state, u"GMMX"_s));
        QCOMPARE(titlesOf(state->displayed()), (QStringList{u"A0001/26"_s, u"A0003/26"_s}));
        QVERIFY(state->showList());
        QCOMPARE(state->failureBanner(), u"1 NOTAM of GMMX could not be read and is not shown."_s);
        QTRY_VERIFY(findItem(top(), u"failureBanner"_s)->isVisible());
        QCOMPARE(findItem(top(), u"failureBanner"_s)->property("text").toString(), state->failureBanner());

        // Beside a code that failed, over several codes.
        api->notams[u"GMAD"_s] = {NotamApiFixture::notam(u"GMAD"_s, 1)};
        // An id that is a number instead of a string also makes a record unreadable, unlike a
        // missing id, which is accepted.
        api->notams[u"GMAD"_s][0].insert(u"id"_s, 12);
        api->answers.insert({u"GMTT"_s, 0}, HttpFixtureServer::Response().withStatus(503));
        QVERIFY(searchFor(state, u"GMMX GMAD GMTT"_s));
        QCOMPARE(state->fetched().size(), 2);
        // Codes that failed come first, although GMTT was typed last. The counts of unreadable
        // records follow in the order of the codes.
        QCOMPARE(state->failureBanner(), u"Failed to fetch the NOTAMs of GMTT: Status Code: 503\n"
                                         "1 NOTAM of GMMX could not be read and is not shown.\n"
                                         "1 NOTAM of GMAD could not be read and is not shown."_s);

        // Not one can be read: not "no NOTAMs found".
        for (QJsonObject& notam : api->notams[u"GMMX"_s])
            notam.insert(u"classification"_s, QJsonArray{});
        QVERIFY(searchFor(state, u"GMMX"_s));
        QVERIFY(!state->hasNotams());
        QCOMPARE(state->message(), u"3 NOTAMs of GMMX could not be read and are not shown."_s);
        // Having records that cannot be read counts as an error, unlike an aerodrome that has
        // none. The count is in the message, so the banner stays hidden.
        QVERIFY(state->messageIsError());
        QTRY_VERIFY(findText(top(), state->message()));
        QVERIFY(!findItem(top(), u"failureBanner"_s)->isVisible());
    }

    // Only the newest search's list and spinner show, whichever ends first.
    void overlappingSearches_data()
    {
        QTest::addColumn<bool>("olderEndsFirst");
        QTest::newRow("older ends last") << false;
        QTest::newRow("older ends first") << true;
    }
    void overlappingSearches()
    {
        QFETCH(bool, olderEndsFirst);
        api->add(u"GMMX"_s, 2);
        api->add(u"GMAD"_s, 1);
        // The gate is shared with the fixture, which holds back the answer for its code until the
        // test opens it. That fixes the order in which the two searches end.
        const auto older = std::make_shared<HttpGate>();
        const auto newer = std::make_shared<HttpGate>();
        api->gates.insert(u"GMMX"_s, older);
        api->gates.insert(u"GMAD"_s, newer);
        NotamConfigScreenState* state = open();
        state->setCodesText(u"GMMX"_s);
        state->search();
        // The older request must have reached the server before the newer search starts, or the
        // two would not overlap. The second wait is for 2 because the count covers both.
        QVERIFY(api->server.waitForRequests(1));
        state->setCodesText(u"GMAD"_s);
        state->search();
        QVERIFY(api->server.waitForRequests(2));
        if (olderEndsFirst) {
            // While the newer search runs, the older one's end changes nothing.
            older->open();
            // The older answer gets time to arrive and be wrongly taken. The spinner must still
            // belong to the newer search.
            QTest::qWait(200);
            QVERIFY(state->loading());
            QVERIFY(state->fetched().isEmpty());
            newer->open();
            QTRY_VERIFY(!state->loading());
        } else {
            newer->open();
            QTRY_VERIFY(!state->loading());
            older->open();
            QTest::qWait(200);
            QVERIFY(!state->loading());
        }
        // Both orders end alike: neither the list nor the searched codes hold anything of GMMX.
        QCOMPARE(idsOf(state->fetched()), QStringList{u"NOTAM_GMAD_1"_s});
        QCOMPARE(state->searchedCodes(), QStringList{u"GMAD"_s});
    }

    void forwardButton_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QUrl>("next");
        // The button's label and target depend on the steps chosen: with none after this one it
        // generates the dossier, otherwise it continues to the next.
        QTest::newRow("last step") << QStringList{notamStep} << u"Generate Dossier"_s << Pages::url(Page::GeneratedDossier);
        QTest::newRow("navigation log next") << QStringList{notamStep, navLogStep} << u"Continue"_s << Pages::url(Page::NavLog);
    }
    void forwardButton()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, label);
        QFETCH(QUrl, next);
        api->add(u"GMMX"_s, 3);
        NotamConfigScreenState* state = open(options);
        QCOMPARE(state->forwardLabel(), label);
        QQuickItem* forward = findItem(top(), u"forwardButton"_s);
        QCOMPARE(forward->property("text").toString(), label);
        QVERIFY(searchFor(state, u"GMMX"_s));
        // Ticked third, then first, so the carried list has to be 3, 1 and a list sorted by row
        // would fail.
        state->toggleAt(2);
        state->toggleAt(0);
        QVERIFY(harness->waitForFrame());
        QVERIFY(click(forward));
        QTRY_COMPARE(urlOf(top()), next);
        const WizardData carried = WizardData::fromVariant(top()->property("wizard"));
        QCOMPARE(idsOf(carried.notams), (QStringList{u"NOTAM_GMMX_3"_s, u"NOTAM_GMMX_1"_s}));
        QCOMPARE(carried.selectedOptions, options);
        QCOMPARE(carried.airportsCsv, u"GMMN,GMMX"_s);
        QCOMPARE(carried.selectedTemsiCharts.value(0).imageUrl, u"https://charts.test/t.gif"_s);
        QCOMPARE(carried.selectedWintemCharts.value(0).imageUrl, u"https://charts.test/w.gif"_s);
        // The step stays beneath, its selection with it.
        QCOMPARE(nav->depth(), 3);
        QCOMPARE(state->selectedNotams().size(), 2);
    }

    // No selection goes on as an empty list.
    void forwardWithoutSelection()
    {
        NotamConfigScreenState* state = open({notamStep});
        state->goForward();
        QTRY_COMPARE(urlOf(top()), Pages::url(Page::GeneratedDossier));
        QVERIFY(WizardData::fromVariant(top()->property("wizard")).notams.isEmpty());
    }

    void eachOpeningStartsEmpty()
    {
        api->add(u"GMMX"_s, 2);
        NotamConfigScreenState* state = open();
        QVERIFY(searchFor(state, u"GMMX"_s));
        state->setAllSelected(true);
        nav->pop();
        // Depth 1 is the home page alone. The popped page took its state with it, so the pointer
        // is fetched anew by the next open().
        QTRY_COMPARE(nav->depth(), 1);
        state = open();
        QVERIFY(state);
        QVERIFY(state->fetched().isEmpty());
        QVERIFY(!state->hasSelection());
        QCOMPARE(state->locationFilter(), u"All"_s);
        QVERIFY(!state->searched());
    }

    // What the user does: two aerodromes found (one in two pages), a third one's failure shown,
    // filters, a preview, three NOTAMs ticked and carried in order to the generation page.
    void byClicks()
    {
        api->add(u"GMMX"_s, 130);
        // GMMX uses the numbers 1 to 130, so GMAD starts at 501: cards are found by title, and a
        // shared number would make the lookup ambiguous.
        api->notams[u"GMAD"_s] = {NotamApiFixture::notam(u"GMAD"_s, 501), NotamApiFixture::notam(u"GMAD"_s, 502)};
        api->answers.insert({u"GMTT"_s, 0}, HttpFixtureServer::Response().withStatus(500).withBody("down"));
        NotamConfigScreenState* state = open({notamStep});
        QQuickItem* page = top();

        QVERIFY(click(findItem(page, u"codesField"_s)));
        type("gmmx");
        // Return puts a line break into the field and does not start the search, as the text
        // checked below shows.
        QTest::keyClick(&harness->view, Qt::Key_Return);
        type("gmad, gmtt");
        QCOMPARE(state->codesText(), u"gmmx\ngmad, gmtt"_s);
        QVERIFY(click(findItem(page, u"searchButton"_s)));
        QTRY_VERIFY(state->loading());
        QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), 10000);
        QCOMPARE(state->fetched().size(), 132);
        // Two requests for GMMX's 130 records, one for GMAD and one for GMTT, so the failed
        // request is not repeated.
        QCOMPARE(api->server.requests().size(), 4);
        QTRY_VERIFY(findItem(page, u"failureBanner"_s)->isVisible());
        QCOMPARE(findItem(page, u"failureBanner"_s)->property("text").toString(),
                 u"Failed to fetch the NOTAMs of GMTT: Status Code: 500"_s);
        // GMTT stays among the choices although its fetch failed.
        QCOMPARE(state->locationChoices(), (QStringList{u"All"_s, u"GMMX"_s, u"GMAD"_s, u"GMTT"_s}));

        // The number search, typed.
        QVERIFY(click(findItem(page, u"numberField"_s)));
        type("a012");
        QTRY_COMPARE(state->displayed().size(), 10);  // A0120/26 ... A0129/26
        QVERIFY(harness->waitForFrame());
        QQuickItem* card = findItem(page, u"card:A0125/26"_s);
        QVERIFY(card);
        QVERIFY(click(findItem(card, u"cardBox"_s)));
        QTRY_VERIFY(state->hasSelection());

        // A preview of one card, closed again.
        const QPoint beside = card->mapToScene(QPointF(card->width() - 40, card->height() / 2)).toPoint();
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, beside);
        QTRY_COMPARE(urlOf(top()), Pages::url(Page::NotamPreviewDialog));
        QQuickItem* dialog = top();
        QVERIFY(harness->waitForFrame());
        QVERIFY(findText(dialog, u"GMMX NOTAM 125: TWY B CLSD"_s));
        QVERIFY(findText(dialog, u"A0125/26"_s));
        QVERIFY(click(findItem(dialog, u"closeButton"_s)));
        // The dialog is a page on the navigator too, so closing it must bring back the same page
        // item, with its search and filters.
        QTRY_COMPARE(top(), page);

        // By location.
        QVERIFY(click(findItem(page, u"numberField"_s)));
        QTest::keyClick(&harness->view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&harness->view, Qt::Key_Backspace);
        QTRY_COMPARE(state->displayed().size(), 132);
        // The index is into the location choices: 0 is "All", 1 GMMX, 2 GMAD.
        state->chooseLocation(2);
        QCOMPARE(state->locationFilter(), u"GMAD"_s);
        QTRY_COMPARE(findItem(page, u"locationFilter"_s)->property("displayText").toString(), u"GMAD"_s);
        QVERIFY(harness->waitForFrame());
        // A0502 is ticked before A0501 so that the order carried on can be told from the order
        // listed.
        QVERIFY(click(findItem(findItem(page, u"card:A0502/26"_s), u"cardBox"_s)));
        QVERIFY(click(findItem(findItem(page, u"card:A0501/26"_s), u"cardBox"_s)));
        QTRY_COMPARE(state->selectedNotams().size(), 3);
        // The box is on because both GMAD cards shown are ticked, though only 3 of the 132 fetched
        // are selected.
        QTRY_VERIFY(findItem(page, u"selectAllBox"_s)->property("checked").toBool());
        QTRY_VERIFY(findItem(page, u"chip:A0125/26"_s));

        QVERIFY(click(findItem(page, u"forwardButton"_s)));
        QTRY_COMPARE(urlOf(top()), Pages::url(Page::GeneratedDossier));
        // The order of ticking holds across a change of filter: GMMX's 125 first, then GMAD's 502
        // and 501.
        QCOMPARE(idsOf(WizardData::fromVariant(top()->property("wizard")).notams),
                 (QStringList{u"NOTAM_GMMX_125"_s, u"NOTAM_GMAD_502"_s, u"NOTAM_GMAD_501"_s}));
    }
};

SKYVANE_TEST_MAIN(NotamStepTest)
#include "tst_notam_step.moc"
