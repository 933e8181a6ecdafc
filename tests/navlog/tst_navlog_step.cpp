// The "LOG de Navigation" step: the template saved through the save chooser, a PDF imported,
// the catalogue dialog and its loads (the one started last wins), the failures the user sees,
// and what the step hands on; driven through the state and by clicks in an offscreen window.
// Ends with the walk of a pre-filled log and an imported flight plan to the generation page.
// What it shares with the flight-plan step (failed imports, the way on) is tested in
// tests/briefing/tst_pdf_steps.cpp.
#include "AwaitTask.h"
#include "PdfFixture.h"
#include "StepWindow.h"
#include "TestMain.h"
#include "flightplan/FlightPlanScreenState.h"
#include "navlog/NavLogScreenState.h"
#include "pdf/PdfViewerController.h"
#include "platform/AppAssets.h"
#include "wizard/NavigationService.h"

#include <QCoroSignal>

using namespace Qt::StringLiterals;

namespace {

// Options are chosen by step title, so the tests take the titles from WizardSteps and follow a
// change of wording there.
const QString navLog = WizardSteps::title(WizardStep::NavLog);
const QString flightPlan = WizardSteps::title(WizardStep::FlightPlan);

// Reads the resource directly, not through AppAssets, so the expected bytes do not depend on the
// reader the step uses. A file that cannot be opened gives empty bytes.
QByteArray assetBytes(const QString& path)
{
    QFile file(u":/"_s + path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds every asset read until the test lets that path through, so loads end in the order
// the test wants.
class GatedReader : public QObject {
    Q_OBJECT
public:
    // `started` keeps each read in order, repeats included. `open` holds paths, not single reads:
    // a released path stays open, and one release lets through all reads waiting for it.
    QStringList started;
    QSet<QString> open;

    // The path is taken by value because the coroutine needs it after it has been suspended. It
    // also uses the gate itself, which must therefore outlive the reads it holds.
    QCoro::Task<QByteArray> read(QString path)
    {
        started.append(path);
        // The signal does not say which path was released, so each waiting read looks again for
        // its own. A path already open is not waited for at all.
        while (!open.contains(path))
            co_await qCoro(this, &GatedReader::changed);
        co_return co_await AppAssets::read(path);
    }
    void release(const QString& path)
    {
        // The path must be in the set before the signal goes out, since the woken reads look there
        // and would otherwise wait again.
        open.insert(path);
        emit changed();
    }
signals:
    void changed();
};

} // namespace

// Each test opens the page through openNavLog or the wizard's route, acts on the state or clicks,
// then polls with the QTRY macros, because loads and animations end later in the event loop.
class NavLogStepTest : public QObject {
    Q_OBJECT
    StepWindow w;

    QQuickItem* top() { return w.top(); }

    // Pushes the step over the home page, waits until it has come to rest so that clicks land
    // where the items are, and returns the page's state, or null when there is no page or no state
    // in it.
    NavLogScreenState* openNavLog(const WizardData& data)
    {
        w.nav->push(Pages::url(Page::NavLog), {{u"wizard"_s, QVariant::fromValue(data)}});
        QQuickItem* page = top();
        // QVERIFY returns without a value and cannot stand in a function that returns a pointer.
        // qFail records the failure, but the calling test runs on.
        if (!w.settled(page))
            QTest::qFail("the page did not slide into place", __FILE__, __LINE__);
        return page ? page->findChild<NavLogScreenState*>(u"stepState"_s) : nullptr;
    }

    // The catalogue dialog has closed and its shade is gone.
    bool catalogueClosed()
    {
        // A missing page or dialog gives false, not a crash. The further frame after `visible`
        // turns false lets the window be drawn without the dialog before the next click.
        QObject* dialog = top() ? top()->findChild<QObject*>(u"catalogueDialog"_s) : nullptr;
        return dialog && QTest::qWaitFor([dialog] { return !dialog->property("visible").toBool(); })
               && w.harness->waitForFrame();
    }

    // Searches from the window's root item, above the page; this is how the tests reach the
    // dialog's chips, pickers and buttons.
    QQuickItem* inWindow(const QString& name) { return findItem(w.harness->view.contentItem(), name); }

private slots:
    void initTestCase() { QVERIFY(w.writeHome()); }
    // Runs before each data row as well, so each one starts with a new window and a new page, and
    // the preview count begins at 1 again.
    void init() { QVERIFY(w.open()); }

    void cleanup() { w.close(); }

    // --- The catalogue dialog.

    void validateAtOnceLoadsTheFirstLog()
    {
        NavLogScreenState* step = openNavLog(StepWindow::wizardOf({navLog}));
        QVERIFY(step);
        QVERIFY(findText(top(), u"Import a PDF to preview it here."_s));
        QVERIFY(w.click(findItem(top(), u"catalogueButton"_s)));
        QTRY_VERIFY(step->catalogueOpen());
        QQuickItem* validate = inWindow(u"validateCatalogue"_s);
        // Confirming is possible before anything is chosen, because the first destination,
        // direction and model count as the choice: here GMFF, ALLER and its only log.
        QVERIFY(validate && validate->isEnabled());
        QVERIFY(findText(w.harness->view.contentItem(), u"LOG pré-rempli"_s));
        QVERIFY(w.click(validate));
        // The message marks the end of the load. Once it is there, the bytes and names can be
        // compared directly, without polling.
        QTRY_COMPARE(w.messageText(), u"LOG chargé pour GMFF (ALLER)"_s);
        QCOMPARE(step->pdfBytes(), assetBytes(u"assets/Logs/GMFF/ALLER/LOG.pdf"_s));
        QCOMPARE(step->previewName(), u"LOG.pdf?v=1"_s);
        // A log from the catalogue has no file of the user's behind it, so only its bytes are
        // held.
        QVERIFY(!step->heldPath());
        QTRY_VERIFY(!step->catalogueOpen());
        // The preview shows it.
        QQuickItem* preview = findItem(top(), u"pdfPageView"_s);
        QVERIFY(preview);
        // The view takes over the name first and becomes ready later, so the two are awaited one
        // after the other.
        QTRY_COMPARE(preview->property("sourceName").toString(), u"LOG.pdf?v=1"_s);
        QTRY_COMPARE(preview->property("status").value<PdfViewerController::Status>(), PdfViewerController::Status::Ready);
    }

    void catalogueChoices_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QStringList>("directions");
        QTest::addColumn<QString>("direction");   // the chip chosen; empty: none
        QTest::addColumn<QStringList>("models");
        QTest::addColumn<QString>("loaded");      // what the chip loads at once; empty: nothing
        QTest::newRow("GMME") << u"GMME"_s << QStringList{u"STANDARD"_s} << QString() << QStringList{u"LOG"_s}
                              << QString();
        QTest::newRow("GMMD ALLER") << u"GMMD"_s << QStringList{u"ALLER"_s, u"RETOUR"_s} << QString()
                                    << QStringList{u"KHATOUAT OZ"_s, u"KHOURIBGA"_s, u"MRIZIG KHATOUAT"_s} << QString();
        QTest::newRow("GMMD RETOUR") << u"GMMD"_s << QStringList{u"ALLER"_s, u"RETOUR"_s} << u"RETOUR"_s
                                     << QStringList{u"KHOURIBGA"_s, u"MRIZIG KHATOUAT"_s, u"OZ KHATOUAT"_s}
                                     << u"assets/Logs/GMMD/RETOUR/KHOURIBGA.pdf"_s;
        // The chip of the only direction, already current, still loads when chosen.
        QTest::newRow("GMTT ALLER") << u"GMTT"_s << QStringList{u"ALLER"_s} << u"ALLER"_s << QStringList{u"LOG"_s}
                                    << u"assets/Logs/GMTT/RETOUR/LOG.pdf"_s;
    }

    void catalogueChoices()
    {
        QFETCH(QString, destination);
        QFETCH(QStringList, directions);
        QFETCH(QString, direction);
        QFETCH(QStringList, models);
        QFETCH(QString, loaded);
        NavLogScreenState* step = openNavLog(StepWindow::wizardOf({navLog}));
        QVERIFY(step);
        step->choosePredefinedLog();
        // The dialog must be fully shown before its contents are checked further down.
        QTRY_VERIFY(inWindow(u"destinationPicker"_s) && shownInFull(inWindow(u"destinationPicker"_s)));
        step->chooseDestination(int(step->destinations().indexOf(destination)));
        QCOMPARE(step->directions(), directions);
        // With no chip chosen the first direction is current, yet nothing has been loaded.
        QCOMPARE(step->directionIndex(), 0);
        if (!direction.isEmpty()) {
            step->chooseDirection(int(directions.indexOf(direction)));
            QTRY_COMPARE(step->previewName(), NavLogCatalogue::fileName(loaded) + u"?v=1"_s);
            QCOMPARE(step->pdfBytes(), assetBytes(loaded));
        }
        // Read after the direction is set, since the models depend on it: GMMD has KHATOUAT OZ
        // first on the way out and KHOURIBGA first on the way back.
        QCOMPARE(step->modelLabels(), models);
        QCOMPARE(step->modelIndex(), 0);
        QVERIFY(step->canValidate());
        // Nothing but a chip or a model loads anything.
        if (direction.isEmpty())
            QVERIFY(!step->hasPdf());

        // The dialog: one chip per direction, the chosen one bold; one model as a row, more in a
        // drop-down.
        w.harness->waitForFrame();
        // The frame just awaited lets the chips follow the new destination before they are looked
        // up by name.
        for (const QString& name : directions) {
            QQuickItem* chip = inWindow(u"direction:"_s + name);
            QVERIFY2(chip && chip->isVisible(), qPrintable(name));
            const bool chosen = name == (direction.isEmpty() ? directions.first() : direction);
            QCOMPARE(chip->property("chosen").toBool(), chosen);
        }
        // Both items exist whatever the number of models, and exactly one of them is visible.
        QCOMPARE(inWindow(u"singleModel"_s)->isVisible(), models.size() == 1);
        QCOMPARE(inWindow(u"modelPicker"_s)->isVisible(), models.size() > 1);
        if (models.size() == 1)
            QVERIFY(findText(inWindow(u"singleModel"_s), step->modelFileName()));
        else
            QCOMPARE(inWindow(u"modelPicker"_s)->property("count").toInt(), models.size());
    }

    void choosingAModelLoadsIt()
    {
        NavLogScreenState* step = openNavLog(StepWindow::wizardOf({navLog}));
        step->choosePredefinedLog();
        step->chooseDestination(int(step->destinations().indexOf(u"GMMD"_s)));
        // No direction was chosen, so index 2 counts within GMMD's first one, ALLER: its third
        // model.
        step->chooseModel(2);
        QTRY_COMPARE(step->previewName(), u"MRIZIG KHATOUAT.pdf?v=1"_s);
        QCOMPARE(step->pdfBytes(), assetBytes(u"assets/Logs/GMMD/ALLER/MRIZIG KHATOUAT.pdf"_s));
        // Another destination clears direction and model: the first ones count again.
        step->chooseDestination(int(step->destinations().indexOf(u"GMMX"_s)));
        // "First" means catalogue order: LOG O. VIREL stands before LOG there.
        QCOMPARE(step->modelPath(), u"assets/Logs/GMMX/ALLER/LOG O. VIREL.pdf"_s);
        step->validate();
        QTRY_COMPARE(w.messageText(), u"LOG chargé pour GMMX (ALLER)"_s);
        // The count has gone from 1 to 2 only: choosing GMMX loaded nothing, and "Valider" made
        // the second load.
        QCOMPARE(step->previewName(), u"LOG O. VIREL.pdf?v=2"_s);
        QVERIFY(!step->catalogueOpen());
    }

    // Two logs of the same name give two preview names, and the view shows the second.
    void sameNamedLogsReloadThePreview()
    {
        // Both files are called LOG.pdf, so the number is all that tells their names apart. The
        // loads are awaited directly, without the dialog.
        NavLogScreenState* step = openNavLog(StepWindow::wizardOf({navLog}));
        QVERIFY(awaitTask(step->loadPredefinedLog(u"assets/Logs/GMFF/ALLER/LOG.pdf"_s, u"test"_s)));
        QCOMPARE(step->previewName(), u"LOG.pdf?v=1"_s);
        QVERIFY(awaitTask(step->loadPredefinedLog(u"assets/Logs/GMFF/RETOUR/LOG.pdf"_s, u"test"_s)));
        QCOMPARE(step->previewName(), u"LOG.pdf?v=2"_s);
        QCOMPARE(step->pdfBytes(), assetBytes(u"assets/Logs/GMFF/RETOUR/LOG.pdf"_s));
        QQuickItem* preview = findItem(top(), u"pdfPageView"_s);
        QVERIFY(preview);
        QTRY_COMPARE(preview->property("sourceName").toString(), u"LOG.pdf?v=2"_s);
        QTRY_COMPARE(preview->property("status").value<PdfViewerController::Status>(), PdfViewerController::Status::Ready);
        // Compares the bytes in the view too, since a new name alone would not prove that the old
        // document was replaced.
        QCOMPARE(preview->property("sourceBytes").toByteArray(), assetBytes(u"assets/Logs/GMFF/RETOUR/LOG.pdf"_s));
    }

    // Loads that overlap: whatever order they end in, the one started last is shown and
    // handed on, so the log confirmed with "Valider" reaches the dossier.
    void loadStartedLastWins_data()
    {
        QTest::addColumn<QList<int>>("endOrder");  // indexes into the three loads started
        QTest::newRow("last ends first") << QList<int>{2, 1, 0};
        QTest::newRow("in order") << QList<int>{0, 1, 2};
        QTest::newRow("middle last") << QList<int>{0, 2, 1};
    }

    void loadStartedLastWins()
    {
        QFETCH(QList<int>, endOrder);
        // The wizard has a second step, so that the log can be followed to the page after this
        // one.
        NavLogScreenState* step = openNavLog(StepWindow::wizardOf({navLog, flightPlan}));
        QVERIFY(step);
        // Declared in the test so that it outlives the loads; every path is released below, which
        // leaves no read hanging on it.
        GatedReader gate;
        step->setAssetReader([&gate](QString path) { return gate.read(std::move(path)); });
        step->choosePredefinedLog();
        step->chooseDestination(int(step->destinations().indexOf(u"GMMD"_s)));
        step->chooseDirection(1);  // RETOUR: loads its first model
        step->chooseModel(2);      // OZ KHATOUAT
        step->chooseModel(1);      // MRIZIG KHATOUAT, then "Valider" loads it once more
        step->validate();
        const QStringList started{u"assets/Logs/GMMD/RETOUR/KHOURIBGA.pdf"_s, u"assets/Logs/GMMD/RETOUR/OZ KHATOUAT.pdf"_s,
                                  u"assets/Logs/GMMD/RETOUR/MRIZIG KHATOUAT.pdf"_s};
        // All four reads must have started before the first release, otherwise the loads would not
        // overlap. The last path appears twice, because "Valider" reads it again instead of
        // joining the pending load.
        QTRY_COMPARE(gate.started, started + QStringList{started[2]});
        for (const int index : endOrder) {
            // Releasing index 2 ends the third and fourth loads together. With the order 2, 1, 0
            // the two older loads end after the winner and must change nothing.
            gate.release(started[index]);
            // Gives the released load time to finish before the next one, so the loads really end
            // in the row's order.
            QTest::qWait(20);
        }
        QTRY_COMPARE(w.messageText(), u"LOG chargé pour GMMD (RETOUR)"_s);
        QVERIFY(catalogueClosed());
        QCOMPARE(step->pdfBytes(), assetBytes(started[2]));
        QCOMPARE(step->sourceName(), u"MRIZIG KHATOUAT.pdf"_s);
        // Four loads were started but only one was shown: an overtaken load does not raise the
        // count, not even the one for the same path.
        QCOMPARE(step->previewVersion(), 1);
        const WizardData next = w.forwardFrom(top(), 3);
        QCOMPARE(next.navLogBytes, std::optional<QByteArray>(assetBytes(started[2])));
        QVERIFY(!next.navLogPath);
    }

    // --- Import, template, failures.

    void importThenCatalogueHandsOnNoPath()
    {
        NavLogScreenState* step = openNavLog(StepWindow::wizardOf({navLog, flightPlan}));
        const QByteArray pdf = PdfFixture::numbered(2);
        // The answer is set before the click, because the fake chooser replies with it as soon as
        // the step asks.
        w.dialogs->openAnswer = w.writeFile(u"My route.pdf"_s, pdf);
        QVERIFY(w.click(findItem(top(), u"importButton"_s)));
        QTRY_COMPARE(step->previewName(), u"My route.pdf?v=1"_s);
        QCOMPARE(w.dialogs->calls.last().kind, u"open"_s);
        QCOMPARE(w.dialogs->calls.last().extensions, QStringList{u"pdf"_s});
        // An import keeps the path of the chosen file as well as its bytes, unlike a log from the
        // catalogue.
        QCOMPARE(step->heldPath(), w.dialogs->openAnswer);
        QCOMPARE(step->pdfBytes(), pdf);

        // The catalogue log must also clear the path of the import. Left in place, it would go on
        // to the next step beside the bytes of another document.
        QVERIFY(awaitTask(step->loadPredefinedLog(u"assets/Logs/GMME/LOG.pdf"_s, u"test"_s)));
        QCOMPARE(step->previewName(), u"LOG.pdf?v=2"_s);
        QVERIFY(!step->heldPath());
        const WizardData next = w.forwardFrom(top(), 3);
        QCOMPARE(urlOf(top()), Pages::url(Page::FlightPlan));
        QVERIFY(!next.navLogPath);
        QCOMPARE(next.navLogBytes, std::optional<QByteArray>(assetBytes(u"assets/Logs/GMME/LOG.pdf"_s)));
        QCOMPARE(next.airportsCsv, u"GMMN,GMFF"_s);
    }

    void templateIsSavedWhereChosen()
    {
        NavLogScreenState* step = openNavLog(StepWindow::wizardOf({navLog}));
        w.dialogs->saveAnswer = w.dir.filePath(u"saved/Nav_LOG.xlsx"_s);
        // The folder has to exist before saving; the "save fails" row below relies on a missing
        // folder being an error.
        QDir(w.dir.path()).mkpath(u"saved"_s);
        QVERIFY(w.click(findItem(top(), u"downloadButton"_s)));
        QTRY_COMPARE(w.messageText(), u"Log downloaded successfully!"_s);
        const FakeFileDialogs::Call call = w.dialogs->calls.last();
        QCOMPARE(call.kind, u"save"_s);
        QCOMPARE(call.title, u"Save Excel Log As..."_s);
        QCOMPARE(call.suggestedName, u"Nav_LOG.xlsx"_s);
        QCOMPARE(call.extensions, QStringList{u"xlsx"_s});
        QFile saved(*w.dialogs->saveAnswer);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), assetBytes(QString::fromLatin1(NavLogScreenState::kTemplateAsset)));
        // Saving the template does not make it the step's log.
        QVERIFY(!step->hasPdf());
    }

    // Each failure says so and leaves the log already shown as it was.
    void failures_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("expected");  // the message, up to its first details
        QTest::newRow("template missing") << u"template missing"_s
                                          << u"Error downloading log: Unable to load asset: "_s;
        QTest::newRow("save cancelled") << u"save cancelled"_s << u"Download canceled."_s;
        QTest::newRow("save fails") << u"save fails"_s << u"Error downloading log: Cannot write file"_s;
        // In this row and the next the action is itself the path to load; the test's last branch
        // takes whatever is not one of the three named actions.
        QTest::newRow("unknown catalogue path") << u"assets/Logs/GMFF/ALLER/NONE.pdf"_s
                                                << u"Erreur LOG: assets/Logs/GMFF/ALLER/NONE.pdf"_s;
        QTest::newRow("path outside the assets") << u"tools/navlog/build_navlog_assets.py"_s
                                                 << u"Erreur LOG: tools/navlog/build_navlog_assets.py"_s;
    }

    void failures()
    {
        QFETCH(QString, action);
        QFETCH(QString, expected);
        NavLogScreenState* step = openNavLog(StepWindow::wizardOf({navLog}));
        // A log is loaded first, so that there is something a failure could spoil. Its message is
        // then hidden, and the one read later belongs to the failure.
        QVERIFY(awaitTask(step->loadPredefinedLog(u"assets/Logs/GMME/LOG.pdf"_s, u"test"_s)));
        MessageBar::instance()->hide();
        const QByteArray shown = step->pdfBytes();

        if (action == u"template missing"_s) {
            // Only the template's name is changed, on the lambda's own copy of the path, so the
            // real reader fails on an asset that does not exist.
            step->setAssetReader([](QString path) {
                return AppAssets::read(path.replace(u"Nav LOG.xlsx"_s, u"Gone.xlsx"_s));
            });
            step->downloadLog();
        } else if (action == u"save cancelled"_s) {
            // No answer is set for the save chooser, which stands for a user who cancels it.
            step->downloadLog();
        } else if (action == u"save fails"_s) {
            w.dialogs->saveAnswer = w.dir.filePath(u"no such folder/Nav_LOG.xlsx"_s);
            step->downloadLog();
        } else {
            // A path the catalogue does not hold, even one that exists on disk.
            QVERIFY(QFile::exists(QStringLiteral(SKYVANE_SOURCE_DIR "/") + action) || action.startsWith(u"assets/"_s));
            // With the source folder as current directory, the relative path of the script would
            // open as a plain file. The refusal therefore comes from the catalogue check, not from
            // a file that cannot be found.
            const QString before = QDir::currentPath();
            QDir::setCurrent(QStringLiteral(SKYVANE_SOURCE_DIR));
            const bool loaded = awaitTask(step->loadPredefinedLog(action, u"test"_s));
            // Restored before the check, because a failing QVERIFY leaves the function at once and
            // later tests would run in the wrong directory.
            QDir::setCurrent(before);
            QVERIFY(!loaded);
        }
        QTRY_VERIFY2(w.messageText().startsWith(expected), qPrintable(w.messageText()));
        // "Err" begins both "Error" and "Erreur", so those messages must be red; a cancelled
        // download is no error and must not be.
        QCOMPARE(MessageBar::instance()->color() == QColor(Qt::red), expected.contains(u"Err"_s));
        QCOMPARE(step->pdfBytes(), shown);
        QCOMPARE(step->previewName(), u"LOG.pdf?v=1"_s);
        QVERIFY(!step->heldPath());
    }

    // A load that ends after its screen is gone changes nothing and says nothing.
    void loadAfterTheScreenIsGone()
    {
        NavLogScreenState* step = openNavLog(StepWindow::wizardOf({navLog}));
        GatedReader gate;
        step->setAssetReader([&gate](QString path) { return gate.read(std::move(path)); });
        QPointer<NavLogScreenState> alive = step;
        step->choosePredefinedLog();
        step->chooseDirection(1);
        // The read must be waiting at the gate before the page goes, or the load would not outlast
        // its screen.
        QTRY_COMPARE(gate.started.size(), 1);
        w.nav->pop();
        // The state has to be destroyed before the release; only then does the load resume with
        // nothing left to write to.
        QTRY_VERIFY(!alive);
        gate.release(gate.started.first());
        // That nothing happens cannot be polled for, so the load gets a fixed time in which it
        // could still show a message.
        QTest::qWait(50);
        QCOMPARE(w.messageText(), QString());
    }

    void quitLeavesTheWizard()
    {
        openNavLog(StepWindow::wizardOf({navLog}));
        QVERIFY(w.click(findItem(top(), u"quitButton"_s)));
        // Depth 1 is the home page alone: the step has been popped, not covered.
        QTRY_COMPARE(w.nav->depth(), 1);
        QCOMPARE(top()->objectName(), u"home"_s);
    }

    // --- The whole way: a pre-filled log chosen with "Valider" and an imported flight plan
    // reach the generation page.

    void walkToGeneration()
    {
        // Starts from the airports and options as the wizard does, so the choice of the first page
        // and its properties are tested too.
        const PageRoute first = NavigationService::getFirstScreenRoute(u"GMMN,GMFF"_s, {navLog, flightPlan});
        w.nav->push(first.page, first.properties);
        QQuickItem* logPage = top();
        // The page was not opened by openNavLog, so the wait for the end of its transition is
        // written out here.
        QTRY_VERIFY(logPage->y() == 0 && logPage->opacity() == 1);
        QCOMPARE(urlOf(logPage), Pages::url(Page::NavLog));
        // The label follows the step's place in the wizard: "Continue" while another step comes,
        // "Generate Dossier" on the last one.
        QCOMPARE(findItem(logPage, u"forwardButton"_s)->property("text").toString(), u"Continue"_s);

        QVERIFY(w.click(findItem(logPage, u"catalogueButton"_s)));
        QVERIFY(w.click(inWindow(u"direction:RETOUR"_s)));
        // The chip has already loaded the log, and the preview appears while the dialog is still
        // open. "Valider" then loads it again and closes the dialog.
        QTRY_VERIFY(findItem(logPage, u"pdfPageView"_s));
        QVERIFY(w.click(inWindow(u"validateCatalogue"_s)));
        QTRY_COMPARE(w.messageText(), u"LOG chargé pour GMFF (RETOUR)"_s);
        QVERIFY(catalogueClosed());
        const QByteArray log = assetBytes(u"assets/Logs/GMFF/RETOUR/LOG.pdf"_s);
        // Makes sure the expected bytes are the log for the way back, so that the comparison at
        // the end means something.
        QVERIFY(PdfFixture::text(log).contains(u"GMFF - RETOUR"_s));

        QVERIFY(w.click(findItem(logPage, u"forwardButton"_s)));
        // Home is 1, the log step 2, the flight plan 3 and the generation page 4.
        QTRY_COMPARE(w.nav->depth(), 3);
        QQuickItem* planPage = top();
        QCOMPARE(urlOf(planPage), Pages::url(Page::FlightPlan));
        QTRY_VERIFY(planPage->y() == 0 && planPage->opacity() == 1);
        QCOMPARE(findItem(planPage, u"forwardButton"_s)->property("text").toString(), u"Generate Dossier"_s);
        const QByteArray plan = PdfFixture::build({{u"FPL-CNABC-VG"_s}});
        w.dialogs->openAnswer = w.writeFile(u"plan.pdf"_s, plan);
        QVERIFY(w.click(findItem(planPage, u"importButton"_s)));
        // The import ends some time after the click, and going on before that would leave the plan
        // behind.
        QTRY_VERIFY(planPage->findChild<FlightPlanScreenState*>()->hasPdf());

        QVERIFY(w.click(findItem(planPage, u"forwardButton"_s)));
        QTRY_COMPARE(w.nav->depth(), 4);
        QCOMPARE(urlOf(top()), Pages::url(Page::GeneratedDossier));
        const WizardData carried = WizardData::fromVariant(top()->property("wizard"));
        QCOMPARE(carried.navLogBytes, std::optional<QByteArray>(log));
        QCOMPARE(carried.flightPlanBytes, std::optional<QByteArray>(plan));
        // Both documents travel as bytes alone, even the flight plan, which was imported from a
        // file on disk.
        QVERIFY(!carried.navLogPath && !carried.flightPlanPath);
        // The parentheses are needed: the macro would take the comma inside the braces as the
        // start of another argument.
        QCOMPARE(carried.selectedOptions, (QStringList{navLog, flightPlan}));
    }
};

SKYVANE_TEST_MAIN(NavLogStepTest)
#include "tst_navlog_step.moc"
