// The generation page and the archive, on a navigator, against a loopback CheckWX, the real
// local cloud and a temporary documents folder.
#include "AwaitTask.h"
#include "FakeShareSheet.h"
#include "FakeTicks.h"
#include "HttpFixtureServer.h"
#include "PdfFixture.h"
#include "PdfText.h"
#include "QmlHarness.h"
#include "ScriptedCloud.h"
#include "TestMain.h"
#include "wizard/WizardData.h"
#include "cloud/local/LocalCloud.h"
#include "core/AppException.h"
#include "core/AppServices.h"
#include "dossier/CloudDossierService.h"
#include "dossier/DossierGeneration.h"
#include "dossier/DossierService.h"
#include "dossier/DossiersScreenState.h"
#include "dossier/GeneratedDossierScreenState.h"
#include "navigation/RootNavigator.h"
#include "platform/PreferenceStore.h"
#include "platform/ShareSheet.h"
#include "platform/Settings.h"
#include "ui/MessageBar.h"
#include "ui/ThemeService.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QQuickItem>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using Response = HttpFixtureServer::Response;

namespace {

// A file that cannot be opened gives an empty array, just as an empty file does, so callers cannot
// tell the two apart.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wraps one raw report in the JSON shape the weather routes answer with. The text goes in
// unescaped, so it must hold no quote or backslash: "TAF GMME 011100Z" becomes
// {"data":[{"raw_text":"TAF GMME 011100Z"}]}.
QByteArray report(const QByteArray& raw)
{
    return R"({"data":[{"raw_text":")" + raw + R"("}]})";
}

} // namespace

// Drives the generation and archive pages through a real navigator. The cloud, its one account,
// the weather routes and the theme are built once and shared; before each test the dossiers are
// emptied on both sides and a new clock, harness and navigator are made. Most tests write dossiers
// with stored(), open the page with openArchive(), act on the state object by row index, then read
// names() and the message bar.
class TestDossierScreens : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    HttpFixtureServer checkwx;
    std::unique_ptr<PreferenceStore> prefs;
    // Holds a raw pointer to prefs. Members are destroyed in reverse order, so it must stay
    // declared after prefs.
    std::unique_ptr<ThemeService> theme;
    std::unique_ptr<QmlHarness> harness;
    // The archive's reload comes when a test lets its time pass.
    std::unique_ptr<FakeClock> clock;
    // Not owned: CloudApp takes the object in initTestCase(), and this pointer is kept to script
    // failures in it.
    ScriptedCloud* cloud = nullptr;
    // Belongs to the current harness, so it changes with each test and is nulled once that harness
    // is gone.
    RootNavigator* nav = nullptr;
    QString uid;
    DossierService archive;

    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }
    QUrl topUrl() { return urlOf(top()); }

    // Puts a dossier in the local archive only: a PDF named after the id, whose text is the name,
    // and its record. Tests that need a cloud copy upload it themselves. The day, in March 2026,
    // decides the row, because the archive lists the newest first.
    DossierInfo stored(const QString& id, const QString& name, int day)
    {
        const QString path = DossierService::dossiersFolder() + u'/' + id + u".pdf"_s;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(PdfFixture::build({{name}}));
        file.close();
        // The fields are filled by position, so a change in their order in DossierInfo must be
        // followed here. The fixed category is what lets the search test find every dossier under
        // "national".
        DossierInfo info{id, QDateTime(QDate(2026, 3, day), QTime(10, 0)), name, u"NATIONAL"_s, path, {}, {}, {}, {}};
        awaitTask(archive.saveDossierInfo(info));
        return info;
    }

    // The archive, opened as the briefing screen opens it, once its loads are over.
    DossiersScreenState* openArchive(bool fromGeneration = false)
    {
        // The page is looked up as soon as push() returns. The result is null if the page holds no
        // state object or if a load does not end within ten seconds.
        nav->push(pageNamed(u"DossiersScreen"_s), {{u"fromGeneration"_s, fromGeneration}});
        auto* state = top()->findChild<DossiersScreenState*>();
        if (state) {
            // The first load ends, then the reload's time comes and it ends too.
            if (!QTest::qWaitFor([state] { return !state->loading(); }, 10000))
                return nullptr;
            // The reload delay runs on the fake clock, so real waiting would not bring it on.
            // qWaitFor() checks its condition at once, so the wait below covers the reload only if
            // advance() has started it before returning.
            clock->advance(std::chrono::milliseconds(DossiersScreenState::kReloadDelayMs));
            if (!QTest::qWaitFor([state] { return !state->loading(); }, 10000))
                return nullptr;
        }
        return state;
    }

    bool waitForLoad(DossiersScreenState* state)
    {
        QSignalSpy loaded(state, &DossiersScreenState::loaded);
        return loaded.wait(5000);
    }

    // Gives the names in the order of the rows and after the search filter, so tests can check
    // sorting and filtering with one comparison.
    QStringList names(DossiersScreenState* state)
    {
        QStringList out;
        for (const DossierInfo& info : state->dossiers()->dossiers())
            out.append(info.name);
        return out;
    }

    // Looks at the dossier's record in the cloud documents, not at the uploaded PDF.
    bool cloudHas(const QString& id)
    {
        return awaitTask(CloudApp::documents().get(u"users/"_s + uid + u"/dossiers/"_s + id)).exists;
    }

    void answerTopDialog(const QVariant& answer)
    {
        // A dialog is told from a page by its route not being opaque. Popping before the dialog is
        // up would remove the archive itself, hence the wait. A failure here returns from this
        // helper only; the calling test goes on to its next line.
        QTRY_VERIFY(nav->top() && !nav->top()->opaque());
        nav->pop(answer);
    }

    bool click(QQuickItem* item)
    {
        // A missing item gives false, so QVERIFY(click(findItem(...))) also reports an item that
        // was not found. The frame is awaited so that the item has its final place before its
        // centre is computed.
        if (!item || !harness->waitForFrame())
            return false;
        // The click goes to the window at that point, not to the item, so something lying over the
        // item would receive it instead.
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
        return true;
    }

private slots:
    void initTestCase()
    {
        // A session bus that is not there: no file manager answers a share.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.filePath(u"no-bus"_s).toUtf8());
        // Both CheckWX variables have to be set before Settings::reload() for the reload to see
        // them.
        qputenv("SKYVANE_CHECKWX_BASE", checkwx.url(u"/"_s).toString().toUtf8());
        qputenv("SKYVANE_CHECKWX_KEY", "0123456789abcdef0123456789abcdef");
        Settings::reload();
        // Two airports with a METAR and a TAF each make four routes, the same four requests the
        // generation test counts.
        checkwx.addRoute("GET", u"/metar/GMMN/decoded"_s, Response().withBody(report("METAR GMMN 011200Z 24010KT")));
        checkwx.addRoute("GET", u"/taf/GMMN/decoded"_s, Response().withBody(report("TAF GMMN 011100Z")));
        checkwx.addRoute("GET", u"/metar/GMME/decoded"_s, Response().withBody(report("METAR GMME 011200Z 27005KT")));
        checkwx.addRoute("GET", u"/taf/GMME/decoded"_s, Response().withBody(report("TAF GMME 011100Z")));

        auto scripted = std::make_unique<ScriptedCloud>(createLocalCloud(dir.filePath(u"cloud"_s)));
        // The pointer is taken before the move below, which leaves the unique_ptr empty.
        cloud = scripted.get();
        CloudApp::install(std::move(scripted));
        // One account serves all tests. Its uid is part of every cloud path they build.
        uid = awaitTask(CloudApp::auth().createUser(u"pilot@example.test"_s, u"secret-pass-1"_s)).uid;
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
    }

    void init()
    {
        // A test may end signed out, as signedOutLoadsListLocally() does, so the session is opened
        // again when there is none.
        if (!CloudApp::auth().currentUser())
            awaitTask(CloudApp::auth().signIn(u"pilot@example.test"_s, u"secret-pass-1"_s));
        // The scripted failures are lifted before the cloud is emptied.
        // aFailedCloudDeleteIsShown() leaves its path in failingRemoves, and the clean-up below
        // would fail on that very dossier.
        cloud->scriptedDocuments.failingRemoves.clear();
        cloud->scriptedDocuments.unreachableQueries = false;
        for (const QString& id : awaitTask(CloudDossierService().cloudIds(uid)))
            awaitTask(CloudDossierService().deleteFromCloud(id, uid));
        // Several tests count on a list that starts empty; the generation test, for one, expects
        // exactly one dossier afterwards.
        QDir(DossierService::dossiersFolder()).removeRecursively();
        checkwx.clearRequests();
        // The bar is one instance shared by all tests, so a message left showing would upset those
        // that check whether it is visible.
        MessageBar::instance()->hide();
        // The clock is made before the harness and released after it, so it outlives the pages
        // that run on it.
        clock = std::make_unique<FakeClock>();
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        // The home page is the first route, so an opened archive sits at index 1 with a depth of
        // 2.
        nav->push(pageNamed(u"HomeScreen"_s));
    }

    void cleanup()
    {
        // The warnings are copied out because the harness is destroyed next. The check comes last,
        // since a failing QVERIFY2 returns at once and would skip the teardown.
        const QStringList warnings = harness->warnings;
        harness.reset();
        clock.reset();
        nav = nullptr;
        // A warning gathered by the harness fails the test even when all its own checks passed.
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // The wizard's end: one PDF with every section, recorded, uploaded, and the archive with
    // its success dialog in place of the wizard's routes.
    void generationLandsOnTheArchive()
    {
        // Stands for the wizard's routes: the stack grows to home, briefing and generation, and
        // must end as home, archive and dialog.
        nav->push(pageNamed(u"BriefingScreen"_s));
        WizardData wizard;
        // The four options are expected to give four pages in this order: one weather page, the
        // NOTAMs, then the two one-page PDFs supplied below.
        wizard.selectedOptions = {u"METAR / TAF / SIGMET"_s, u"NOTAMs"_s, u"LOG de Navigation"_s, u"Masse et Centrage"_s};
        wizard.airportsCsv = u"GMMN,GMME"_s;
        Notam notam;
        notam.id = notam.title = u"A0001/26"_s;
        notam.text = u"A) GMMN E) RWY CLSD"_s;
        wizard.notams = {notam};
        wizard.navLogBytes = PdfFixture::build({{u"NAVLOG"_s}});
        wizard.balanceSheetBytes = PdfFixture::build({{u"BALANCE"_s}});
        nav->push(pageNamed(u"GeneratedDossierScreen"_s), {{u"wizard"_s, QVariant::fromValue(wizard)}});
        // Checked straight after the push, before the generation has had time to replace the page.
        QVERIFY(findText(top(), u"Génération du dossier en cours..."_s));

        const QUrl archivePage = pageNamed(u"DossiersScreen"_s);
        // The depth is 3 both before and after the change of routes, so it cannot show that the
        // generation ended. The page at index 1 can: it turns from the briefing into the archive.
        QTRY_VERIFY_WITH_TIMEOUT(nav->depth() >= 2 && urlOf(nav->routes().at(1)->item()) == archivePage, 10000);
        QTRY_COMPARE(nav->depth(), 3);
        QCOMPARE(nav->routes().at(1)->item()->property("fromGeneration"), QVariant(true));
        QCOMPARE(topUrl(), pageNamed(u"GenerationSuccessDialog"_s));
        QVERIFY(findText(top(), u"Dossier prêt"_s));
        // Two airports times METAR and TAF. The SIGMET named in the option adds no request to this
        // server.
        QCOMPARE(checkwx.requests().size(), 4);

        const QList<DossierInfo> dossiers = awaitTask(archive.listDossiers());
        QCOMPARE(dossiers.size(), 1);
        const DossierInfo& info = dossiers.first();
        QCOMPARE(info.name, u"GMMN - GMME"_s);
        // Only the start of the id is fixed; the part after the last dash varies from run to run.
        QVERIFY(info.id.startsWith(u"29035-GMMN,GMME-"_s));
        QCOMPARE(info.category, u"NATIONAL"_s);
        QCOMPARE(info.selectedOptions, wizard.selectedOptions);
        const QStringList pages = PdfText::pages(fileBytes(info.filePath));
        QCOMPARE(pages.size(), 4);
        QVERIFY(pages.at(0).contains(u"METAR GMME 011200Z 27005KT"_s));
        QVERIFY(pages.at(1).contains(u"A0001/26"_s));
        QVERIFY(pages.at(2).contains(u"NAVLOG"_s));
        QVERIFY(pages.at(3).contains(u"BALANCE"_s));
        // Polled, because the upload may end later than the local record.
        QTRY_VERIFY(cloudHas(info.id));

        // The button closes the dialog, taking the depth from 3 to 2 and uncovering the archive.
        QVERIFY(click(findItem(top(), u"showDossiersButton"_s)));
        QCOMPARE(nav->depth(), 2);
        auto* state = top()->findChild<DossiersScreenState*>();
        QTRY_COMPARE(names(state), QStringList{u"GMMN - GMME"_s});
    }

    void aFailedGenerationSaysSoOnTheArchive()
    {
        WizardData wizard;
        wizard.selectedOptions = {u"LOG de Navigation"_s, u"Plan de Vol"_s};
        wizard.navLogBytes = PdfFixture::build({{u"NAVLOG"_s}});
        // The navigation log is a valid PDF and the flight plan is not, so the failure comes when
        // the sections are merged.
        wizard.flightPlanBytes = QByteArray("not a pdf");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error generating PDF: "_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Stack trace: "_s));
        // Each ignoreMessage() call covers one message, and one that never arrives fails the test.
        // Three identical calls therefore demand three "[Gen]" lines.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^\\[Gen\\] "_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^\\[Gen\\] "_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^\\[Gen\\] "_s));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"^Uncaught error: "_s));
        nav->push(pageNamed(u"GeneratedDossierScreen"_s), {{u"wizard"_s, QVariant::fromValue(wizard)}});
        QTRY_COMPARE(topUrl(), pageNamed(u"DossiersScreen"_s));
        // The generation page was replaced, not covered: only home and the archive remain, with no
        // success dialog.
        QCOMPARE(nav->depth(), 2);
        // After a failure the archive opens as it does from the briefing, so it pulls from the
        // cloud as well.
        QCOMPARE(top()->property("fromGeneration"), QVariant(false));
        QVERIFY2(MessageBar::instance()->text().startsWith(u"Erreur: Failed to merge PDFs: "_s),
                 qPrintable(MessageBar::instance()->text()));
        QVERIFY(awaitTask(archive.listDossiers()).isEmpty());
    }

    // A dossier whose record cannot be saved leaves no PDF behind that the archive does not name.
    void aFailedSaveKeepsNoPdf()
    {
        // A directory stands where the index file belongs, so opening that path as a file fails.
        QVERIFY(QDir().mkpath(DossierService::indexPath()));  // an index that cannot be read
        WizardData wizard;
        wizard.selectedOptions = {u"Carte TEMSI"_s};
        wizard.airportsCsv = u"GMMN,GMME"_s;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error reading dossiers.json: "_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error generating PDF: "_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Stack trace: "_s));
        bool failed = false;
        // awaitTask() passes on the exception of the task it waits for. Only an AppException
        // counts as the expected failure; another type would leave the test function.
        try {
            awaitTask(DossierGeneration::generate(wizard, {}, PdfService::fromSettings()));
        } catch (const AppException&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(QDir(DossierService::dossiersFolder()).entryList({u"*.pdf"_s}, QDir::Files), QStringList());
    }

    // A damaged index is told on the archive, whose list still holds every dossier's PDF.
    void aDamagedIndexIsToldOnTheArchive()
    {
        stored(u"29035-GMMN,GMME-1"_s, u"GMMN - GMME"_s, 1);
        stored(u"29035-GMMN,GMFF-2"_s, u"GMMN - GMFF"_s, 2);
        QFile index(DossierService::indexPath());
        // Cutting the last five bytes breaks the JSON while both PDFs stay whole, so the list can
        // be rebuilt from the files.
        QVERIFY(index.resize(index.size() - 5));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Error reading dossiers.json: "_s));
        DossiersScreenState* state = openArchive(false);
        QVERIFY(state);
        QCOMPARE(names(state).size(), 2);
        QVERIFY2(MessageBar::instance()->text().startsWith(u"L'index des dossiers était endommagé"_s),
                 qPrintable(MessageBar::instance()->text()));
    }

    // A cloud dossier over the download limit is told on the archive at each pull.
    void aDossierOverTheLimitIsToldOnTheArchive()
    {
        const DossierInfo info = stored(u"29035-GMMN,GMME-5"_s, u"GMMN - GMME"_s, 5);
        awaitTask(CloudDossierService().uploadDossier(info.filePath, info, uid));
        // The last argument merges the field into the record, so the name shown in the message
        // survives. Only the recorded size is raised, to 11 × 1048576 = 11534336 bytes against a
        // limit of 10485760; the PDF itself stays small.
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/dossiers/"_s + info.id,
                                            QJsonObject{{u"size"_s, 11.0 * 1024 * 1024}}, true));
        // Without its local PDF the dossier drops out of the list, which leaves the pull to bring
        // it back. The limit must stop that, so the list stays empty.
        QFile::remove(info.filePath);
        DossiersScreenState* state = openArchive(false);
        QVERIFY(state);
        QVERIFY(names(state).isEmpty());
        QVERIFY(MessageBar::instance()->isVisible());
        QCOMPARE(MessageBar::instance()->text(),
                 u"Le dossier \"GMMN - GMME\" dépasse 10 Mio : il reste dans le cloud et n'a pas été téléchargé."_s);
    }

    void theRecordFollowsTheAirports_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QString>("idStart");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("depart");
        QTest::addColumn<QStringList>("arrive");
        QTest::addColumn<QStringList>("enRoute");
        // With no airport both codes in the id are empty, which leaves only the comma between the
        // dashes: "29035-,-".
        QTest::newRow("none") << QString() << u"29035-,-"_s << u"N/A"_s << QStringList() << QStringList() << QStringList();
        QTest::newRow("one") << u"GMMN"_s << u"29035-GMMN,-"_s << u"LOCAL FLIGHT"_s << QStringList{u"GMMN"_s}
                             << QStringList() << QStringList();
        // The first code is the departure, the second the arrival and the rest lie en route. Only
        // the first two appear in the id and the name.
        QTest::newRow("four") << u"GMMN,GMME,GMMX,GMFF"_s << u"29035-GMMN,GMME-"_s << u"GMMN - GMME"_s
                              << QStringList{u"GMMN"_s} << QStringList{u"GMME"_s} << QStringList{u"GMMX"_s, u"GMFF"_s};
    }
    void theRecordFollowsTheAirports()
    {
        QFETCH(QString, csv);
        QFETCH(QString, idStart);
        QFETCH(QString, name);
        QFETCH(QStringList, depart);
        QFETCH(QStringList, arrive);
        QFETCH(QStringList, enRoute);
        // The sign-out has to come before the generation, which uploads its dossier when a user is
        // signed in.
        awaitTask(CloudApp::auth().signOut());
        WizardData wizard;
        wizard.selectedOptions = {u"Carte TEMSI"_s};
        wizard.airportsCsv = csv;
        const QString file = awaitTask(DossierGeneration::generate(wizard, {}, PdfService::fromSettings()));
        const QList<DossierInfo> all = awaitTask(archive.listDossiers());
        QCOMPARE(all.size(), 1);
        QVERIFY(all.first().id.startsWith(idStart));
        // What follows the prefix must be one positive number. toLongLong() gives 0 for text that
        // is not entirely a number, so stray characters fail here too.
        QCOMPARE(all.first().id.mid(idStart.size()).toLongLong() > 0, true);
        QCOMPARE(all.first().name, name);
        QCOMPARE(all.first().departAirportCodes, depart);
        QCOMPARE(all.first().arriveeAirportCodes, arrive);
        QCOMPARE(all.first().enRouteAirportCodes, enRoute);
        QCOMPARE(all.first().filePath, file);
        // Signed out: nothing went to the cloud.
        awaitTask(CloudApp::auth().signIn(u"pilot@example.test"_s, u"secret-pass-1"_s));
        // That something does not happen cannot be polled for; the fixed wait gives a late upload
        // time to show.
        QTest::qWait(100);
        QVERIFY(awaitTask(CloudDossierService().cloudIds(uid)).isEmpty());
    }

    // From the briefing screen the archive pulls the cloud's dossiers; after a generation it does not.
    void openingPullsFromTheCloudUnlessFromGeneration()
    {
        const DossierInfo info = stored(u"29035-GMMN,GMME-5"_s, u"GMMN - GMME"_s, 5);
        awaitTask(CloudDossierService().uploadDossier(info.filePath, info, uid));
        QFile::remove(info.filePath);
        // The local record is still there, but its PDF is gone and this opening does not pull, so
        // nothing is listed.
        DossiersScreenState* state = openArchive(true);
        QVERIFY(state);
        QVERIFY(names(state).isEmpty());
        // Goes back to the home page, so the next opening builds a new archive page with its own
        // loads.
        nav->popUntil(isFirstRoute);
        state = openArchive(false);
        QTRY_COMPARE(names(state), QStringList{u"GMMN - GMME"_s});
    }

    // The search filters by name, category and id, and still filters after a reload.
    void searchFiltersAndSurvivesAReload()
    {
        stored(u"29035-GMMN,GMME-1"_s, u"GMMN - GMME"_s, 1);
        stored(u"29035-GMFF,GMTT-2"_s, u"GMFF - GMTT"_s, 2);
        stored(u"other-3"_s, u"Perso"_s, 3);
        DossiersScreenState* state = openArchive();
        // Newest first: days 3, 2, 1. The extra parentheses keep the commas inside the braces from
        // splitting the macro's arguments.
        QCOMPARE(names(state), (QStringList{u"Perso"_s, u"GMFF - GMTT"_s, u"GMMN - GMME"_s}));
        state->toggleSearch();
        // Lower case on purpose: the name holds "GMMN", so the match must ignore case.
        state->setSearchText(u"gmmn"_s);
        QCOMPARE(names(state), QStringList{u"GMMN - GMME"_s});
        // Found through the ids, two of which begin with it; the third is "other-3".
        state->setSearchText(u"29035"_s);
        QCOMPARE(names(state).size(), 2);
        state->setSearchText(u"national"_s);
        QCOMPARE(names(state).size(), 3);
        state->setSearchText(u"gmff"_s);
        // The list is loaded anew while "gmff" is set, so the filter has to be applied to the new
        // rows as well.
        awaitTask(state->_loadDossiers(true));
        QCOMPARE(names(state), QStringList{u"GMFF - GMTT"_s});
        // Closing the search also clears its text, which brings all three rows back.
        state->toggleSearch();
        QCOMPARE(names(state).size(), 3);
        QCOMPARE(state->searchText(), QString());
    }

    void openOnlyArchivedPdfs()
    {
        FakeFileOpener opener;
        const DossierInfo inside = stored(u"in"_s, u"Inside"_s, 2);
        // The file really exists, so the refusal below comes from where it lies and not from its
        // absence.
        const QString outsidePath = QDir::homePath() + u"/outside.pdf"_s;
        QFile outside(outsidePath);
        outside.open(QIODevice::WriteOnly);
        outside.write(PdfFixture::build({{u"x"_s}}));
        outside.close();
        DossierInfo stray = inside;
        stray.id = u"out"_s;
        stray.name = u"Outside"_s;
        stray.filePath = outsidePath;
        // One day older than the other, which puts it second, at row 1.
        stray.productionDate = inside.productionDate.addDays(-1);
        awaitTask(archive.saveDossierInfo(stray));
        DossiersScreenState* state = openArchive();
        QCOMPARE(names(state), (QStringList{u"Inside"_s, u"Outside"_s}));
        state->open(0);
        QCOMPARE(opener.opened, QStringList{inside.filePath});
        state->open(1);
        // Still 1: the path was refused before it reached the opener.
        QCOMPARE(opener.opened.size(), 1);
        QCOMPARE(MessageBar::instance()->text(), u"Erreur: Ce fichier ne peut pas être ouvert."_s);
        // No application takes it: that is said too.
        MessageBar::instance()->hide();
        opener.answer = false;
        state->open(0);
        // The count goes to 2 because the opener was asked this time and answered no.
        QCOMPARE(opener.opened.size(), 2);
        QVERIFY(MessageBar::instance()->isVisible());
        QCOMPARE(MessageBar::instance()->text(), u"Erreur: Aucune application ne peut ouvrir ce fichier."_s);
    }

    void shareHandsThePdfOver()
    {
        FakeShareSheet sheet;
        const DossierInfo info = stored(u"s"_s, u"GMMN - GMME"_s, 2);
        DossiersScreenState* state = openArchive();
        state->share(0);
        QCOMPARE(sheet.shared.size(), 1);
        QCOMPARE(sheet.shared.first().filePath, info.filePath);
        QCOMPARE(sheet.shared.first().mimeType, u"application/pdf"_s);
        QCOMPARE(sheet.shared.first().subject, u"Dossier de vol: GMMN - GMME"_s);
        QCOMPARE(sheet.shared.first().text, u"Veuillez trouver ci-joint le PDF du dossier: GMMN - GMME"_s);
        // The row stays in the list, as nothing reloads it, so the share itself has to notice that
        // the file is gone.
        QFile::remove(info.filePath);
        state->share(0);
        QCOMPARE(sheet.shared.size(), 1);
        QCOMPARE(MessageBar::instance()->text(), u"Fichier introuvable pour le partage."_s);
    }

    void aShareNothingCanShowLeavesTheArchive()
    {
        // No file manager answers, and the program that opens folders is not there.
        const std::unique_ptr<ShareSheet> sheet = createDesktopShareSheet(dir.filePath(u"no-such-opener"_s), std::chrono::minutes(10));
        ShareSheet::setInstance(sheet.get());
        // Declared after the sheet, so it is destroyed first: the global pointer is cleared before
        // the sheet goes, even when a failed check returns early.
        struct Restore {
            ~Restore() { ShareSheet::setInstance(nullptr); }
        } restore;
        const DossierInfo info = stored(u"s"_s, u"GMMN - GMME"_s, 2);
        DossiersScreenState* state = openArchive();
        QQuickItem* page = top();
        state->share(0);
        QTRY_VERIFY(MessageBar::instance()->isVisible());
        const QString text = MessageBar::instance()->text();
        QVERIFY2(text.startsWith(u"Erreur lors du partage: "_s), qPrintable(text));
        QVERIFY2(text.contains(u"Aucun gestionnaire de fichiers ne peut montrer le fichier ("_s), qPrintable(text));
        QVERIFY2(text.contains(u"no-such-opener ne démarre pas"_s), qPrintable(text));
        QCOMPARE(MessageBar::instance()->color(), QColor(Qt::red));
        // Compares the item itself and not its address, so a page rebuilt under the same URL would
        // fail.
        QCOMPARE(top(), page);
        QCOMPARE(names(state), QStringList{u"GMMN - GMME"_s});
        QVERIFY(QFile::exists(info.filePath));
    }

    void renameThroughItsDialog()
    {
        const DossierInfo info = stored(u"r"_s, u"GMMN - GMME"_s, 2);
        DossiersScreenState* state = openArchive();
        state->rename(0);
        QTRY_COMPARE(topUrl(), pageNamed(u"DossierRenameDialog"_s));
        QQuickItem* dialog = top();
        QVERIFY(harness->waitForFrame());
        // Spaces alone count as an empty name: the dialog must stay open and show its hint.
        dialog->findChild<QQuickItem*>(u"nameField"_s)->setProperty("text", u"   "_s);
        QVERIFY(click(findItem(dialog, u"saveButton"_s)));
        QVERIFY(findItem(dialog, u"emptyNameText"_s)->isVisible());
        QCOMPARE(topUrl(), pageNamed(u"DossierRenameDialog"_s));
        // The outer spaces are trimmed, so the name, the message and the file all read "Vol du
        // matin". The file had been named after the id, r.pdf, and moves with the rename.
        dialog->findChild<QQuickItem*>(u"nameField"_s)->setProperty("text", u"  Vol du matin "_s);
        QVERIFY(click(findItem(dialog, u"saveButton"_s)));
        QTRY_COMPARE(names(state), QStringList{u"Vol du matin"_s});
        QCOMPARE(MessageBar::instance()->text(), u"Dossier renommé en \"Vol du matin\""_s);
        QVERIFY(QFile::exists(DossierService::dossiersFolder() + u"/Vol du matin.pdf"_s));
        QVERIFY(!QFile::exists(info.filePath));
    }

    // In the program's window: the title stands in the middle of the page, whatever the
    // buttons on either side; the rename dialog keeps its field's label while the field holds
    // the old name.
    void titleCentredAndTheNewNameLabelled()
    {
        stored(u"t"_s, u"GMMN - GMME"_s, 2);
        DossiersScreenState* state = openArchive();
        QVERIFY(state);
        QVERIFY(harness->waitForFrame());
        QQuickItem* title = findText(top(), u"Dossiers Générés"_s);
        QVERIFY(title);
        // Title and page are both mapped to scene coordinates, since their own coordinates have
        // different origins. One pixel of difference is allowed for rounding.
        const QRectF shown = title->mapRectToScene(QRectF(0, 0, title->width(), title->height()));
        const QRectF page = top()->mapRectToScene(QRectF(0, 0, top()->width(), top()->height()));
        QVERIFY2(qAbs(shown.center().x() - page.center().x()) <= 1,
                 qPrintable(u"title centre %1, page centre %2"_s.arg(shown.center().x()).arg(page.center().x())));

        state->rename(0);
        QTRY_COMPARE(topUrl(), pageNamed(u"DossierRenameDialog"_s));
        QQuickItem* dialog = top();
        QVERIFY(harness->waitForFrame());
        QQuickItem* field = findItem(dialog, u"nameField"_s);
        QVERIFY(field);
        QCOMPARE(field->property("text").toString(), u"GMMN - GMME"_s);
        QQuickItem* label = findText(dialog, u"Nouveau nom"_s);
        QVERIFY(label && label->isVisible());
        const QRectF labelBox = label->mapRectToScene(QRectF(0, 0, label->width(), label->height()));
        const QRectF fieldBox = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
        // The label has to stand above the field, with one pixel of tolerance, and start within
        // its width.
        QVERIFY(labelBox.bottom() <= fieldBox.top() + 1);
        QVERIFY(fieldBox.left() <= labelBox.left() && labelBox.left() < fieldBox.right());
        // An empty answer closes the dialog without a new name.
        answerTopDialog({});
    }

    void renameRefusalIsShown()
    {
        stored(u"a"_s, u"A"_s, 2);
        stored(u"b"_s, u"B"_s, 1);
        DossiersScreenState* state = openArchive();
        state->rename(0);
        QTRY_COMPARE(topUrl(), pageNamed(u"DossierRenameDialog"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^Erreur lors du renommage du dossier: "_s));
        // The clash is between files: stored() names them by id, so b.pdf already exists. The
        // dialog is answered directly, without going through its field.
        nav->pop(u"b"_s);
        QTRY_COMPARE(MessageBar::instance()->text(), u"Erreur lors du renommage: Exception: Un fichier de ce nom existe déjà."_s);
        QCOMPARE(names(state), (QStringList{u"A"_s, u"B"_s}));
    }

    void deleteOneAlsoDeletesTheCloudCopy()
    {
        const DossierInfo info = stored(u"d"_s, u"GMMN - GMME"_s, 2);
        // The cloud copy is needed so that the check after the deletion proves something.
        awaitTask(CloudDossierService().uploadDossier(info.filePath, info, uid));
        DossiersScreenState* state = openArchive();
        state->remove(0);
        QTRY_COMPARE(topUrl(), pageNamed(u"GlassConfirmDialog"_s));
        QVERIFY(findText(top(), u"Confirmer la suppression"_s));
        answerTopDialog(true);
        QTRY_COMPARE(MessageBar::instance()->text(), u"Dossier \"GMMN - GMME\" supprimé."_s);
        QTRY_VERIFY(names(state).isEmpty());
        QVERIFY(!cloudHas(info.id));
        QVERIFY(!QFile::exists(info.filePath));
    }

    // The local copy goes, the user is told the cloud one stayed, and it does not come back
    // with the reload that follows.
    void aFailedCloudDeleteIsShown()
    {
        const DossierInfo info = stored(u"f"_s, u"GMMN - GMME"_s, 2);
        awaitTask(CloudDossierService().uploadDossier(info.filePath, info, uid));
        // The entry is the document's full path, so only this dossier's removal fails.
        cloud->scriptedDocuments.failingRemoves.insert(u"users/"_s + uid + u"/dossiers/f"_s);
        DossiersScreenState* state = openArchive();
        state->remove(0);
        answerTopDialog(true);
        QTRY_COMPARE(MessageBar::instance()->text(), u"Dossier \"GMMN - GMME\" supprimé sur cet appareil, mais pas dans le cloud."_s);
        QTRY_VERIFY(!state->loading());
        // Leaves time for a reload to bring the dossier back from the cloud, where its record
        // still exists.
        QTest::qWait(200);
        QVERIFY(names(state).isEmpty());
        QVERIFY(cloudHas(info.id));
    }

    // A cloud that cannot be reached is told in a sentence; its address stays in the log.
    void anUnreachableCloudIsToldInASentence()
    {
        stored(u"u"_s, u"GMMN - GMME"_s, 2);
        // Set before the page opens, so that the pull made on opening meets the failure.
        cloud->scriptedDocuments.unreachableQueries = true;
        DossiersScreenState* state = openArchive(false);
        QTRY_VERIFY(!state->loading());
        cloud->scriptedDocuments.unreachableQueries = false;
        QCOMPARE(MessageBar::instance()->text(),
                 u"Erreur de chargement des dossiers: Le service est injoignable. Vérifiez votre connexion."_s);
    }

    void refusedDeleteChangesNothing()
    {
        stored(u"k"_s, u"Keep"_s, 2);
        DossiersScreenState* state = openArchive();
        state->remove(0);
        // Two ways to decline: an explicit no here, and below a dialog closed without any answer.
        answerTopDialog(false);
        state->removeAll();
        answerTopDialog(QVariant());
        QTest::qWait(100);
        QCOMPARE(names(state), QStringList{u"Keep"_s});
    }

    // Every cloud dossier of the user goes, listed here or not.
    void deleteAllEmptiesBothArchives()
    {
        const DossierInfo a = stored(u"a1"_s, u"A"_s, 2);
        const DossierInfo b = stored(u"b1"_s, u"B"_s, 1);
        awaitTask(CloudDossierService().uploadDossier(a.filePath, a, uid));
        awaitTask(CloudDossierService().uploadDossier(b.filePath, b, uid));
        awaitTask(archive.deleteDossier(b));  // cloud only now
        // Opened without a pull, so only A is listed while B exists in the cloud alone. Deleting
        // everything must still reach B, which the final check of the cloud ids proves.
        DossiersScreenState* state = openArchive(true);
        QVERIFY(state->hasDossiers());
        state->removeAll();
        QTRY_COMPARE(topUrl(), pageNamed(u"GlassConfirmDialog"_s));
        QVERIFY(findText(top(), u"Supprimer tous les dossiers ?"_s));
        answerTopDialog(true);
        QTRY_COMPARE(MessageBar::instance()->text(), u"Tous les dossiers ont été supprimés."_s);
        QTRY_VERIFY(!state->loading());
        QVERIFY(names(state).isEmpty());
        QVERIFY(!state->hasDossiers());
        QVERIFY(awaitTask(CloudDossierService().cloudIds(uid)).isEmpty());
    }

    void signedOutLoadsListLocally()
    {
        stored(u"p"_s, u"Local"_s, 2);
        awaitTask(CloudApp::auth().signOut());
        // The archive is opened with a pull asked for, but with no user it must list the local
        // dossiers and show no error.
        DossiersScreenState* state = openArchive();
        QCOMPARE(names(state), QStringList{u"Local"_s});
        QVERIFY(!MessageBar::instance()->isVisible());
    }
};

SKYVANE_TEST_MAIN(TestDossierScreens)
#include "tst_dossier_screens.moc"
