// What the "LOG de Navigation" and "Plan de Vol" steps share: an import that is cancelled, whose
// chooser cannot open, or that fails, and the way on with what the step holds; one table over
// both steps, driven through the state and by clicks in an offscreen window. What only one of
// them does is tested in tests/navlog and tests/flightplan.
#include "HiddenQmlModule.h"
#include "PdfFixture.h"
#include "StepWindow.h"
#include "TestMain.h"
#include "briefing/PdfStepState.h"

using namespace Qt::StringLiterals;

namespace {

const QString navLog = WizardSteps::title(WizardStep::NavLog);
const QString flightPlan = WizardSteps::title(WizardStep::FlightPlan);
const QString weightBalance = WizardSteps::title(WizardStep::WeightBalance);

// One of the two steps, named "log" or "plan" in the tables: its page, its import, the name its
// preview starts with, and its own fields of the wizard data (`other`: the other step's).
struct Step {
    Page page;
    const char* import;
    QString defaultName;
    std::optional<QString> WizardData::* path;
    std::optional<QByteArray> WizardData::* bytes;
    std::optional<QString> WizardData::* otherPath;
    std::optional<QByteArray> WizardData::* otherBytes;
};

Step stepNamed(const QString& name)
{
    if (name == u"log"_s)
        return {Page::NavLog, "importLog", u"nav_log.pdf"_s, &WizardData::navLogPath,
                &WizardData::navLogBytes, &WizardData::flightPlanPath, &WizardData::flightPlanBytes};
    return {Page::FlightPlan, "importFlightPlan", u"flight_plan.pdf"_s,
            &WizardData::flightPlanPath, &WizardData::flightPlanBytes, &WizardData::navLogPath, &WizardData::navLogBytes};
}

} // namespace

class PdfStepsTest : public QObject {
    Q_OBJECT
    StepWindow w;

    QQuickItem* top() { return w.top(); }

private slots:
    void initTestCase() { QVERIFY(w.writeHome()); }
    void init() { QVERIFY(w.open()); }

    void cleanup() { w.close(); }

    void cancelledImportChangesNothing_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("option");
        QTest::newRow("log") << u"log"_s << navLog;
        QTest::newRow("plan") << u"plan"_s << flightPlan;
    }

    void cancelledImportChangesNothing()
    {
        QFETCH(QString, step);
        QFETCH(QString, option);
        PdfStepState* state = w.openStep<PdfStepState>(stepNamed(step).page, StepWindow::wizardOf({option}));
        QVERIFY(state);
        MessageBar::instance()->show(u"before"_s);
        QVERIFY(w.click(findItem(top(), u"importButton"_s)));
        QTRY_COMPARE(w.dialogs->calls.size(), 1);
        QTest::qWait(20);
        QVERIFY(!state->hasPdf());
        QVERIFY(findItem(top(), u"importButton"_s)->isVisible());
        QCOMPARE(w.messageText(), u"before"_s);
    }

    // The Qt choosers where the folder model they need is not installed (nothing else in this
    // test loads it): the step says so and the wizard goes on with what it carried, a log.
    void aChooserThatCannotOpenKeepsTheStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("next");
        QTest::newRow("log: import") << u"log"_s << u"importButton"_s << int(Page::FlightPlan);
        QTest::newRow("log: download") << u"log"_s << u"downloadButton"_s << int(Page::FlightPlan);
        QTest::newRow("plan: import") << u"plan"_s << u"importButton"_s << int(Page::GeneratedDossier);
    }

    void aChooserThatCannotOpenKeepsTheStep()
    {
        QFETCH(QString, step);
        QFETCH(QString, button);
        QFETCH(int, next);
        const Step kind = stepNamed(step);
        const HiddenQmlModule module(u"Qt.labs.folderlistmodel"_s);
        QVERIFY(module.isValid());
        QVERIFY(w.open([&](QQmlEngine* engine) { module.applyTo(engine); }, true));

        WizardData data = StepWindow::wizardOf({navLog, flightPlan});
        data.navLogPath = u"/somewhere/log.pdf"_s;
        data.navLogBytes = PdfFixture::numbered(2);
        PdfStepState* state = w.openStep<PdfStepState>(kind.page, data);
        QVERIFY(state);
        QQuickItem* page = top();
        MessageBar::instance()->hide();
        QVERIFY(w.click(findItem(page, button)));
        QTRY_VERIFY(MessageBar::instance()->isVisible());
        QCOMPARE(w.messageText(), u"Erreur: Le sélecteur de fichiers ne peut pas s'ouvrir : "
                                u"module \"Qt.labs.folderlistmodel\" is not installed"_s);
        QCOMPARE(MessageBar::instance()->color(), QColor(Qt::red));
        QCOMPARE(top(), page);
        // The step holds what it carried (the plan step: nothing) and still offers the button.
        QCOMPARE(state->heldPath(), data.*kind.path);
        QCOMPARE(state->heldBytes(), data.*kind.bytes);
        QCOMPARE(state->previewName(), kind.defaultName + u"?v=0"_s);
        QVERIFY(findItem(page, button)->isVisible());
        QCOMPARE(state->carried().navLogBytes, data.navLogBytes);
        QCOMPARE(state->carried().airportsCsv, data.airportsCsv);

        const WizardData handed = w.forwardFrom(page, 3);
        QCOMPARE(urlOf(top()), Pages::url(Page(next)));
        QCOMPARE(handed.navLogBytes, data.navLogBytes);
        if (Page(next) != Page::GeneratedDossier)
            QCOMPARE(handed.navLogPath, data.navLogPath);
        QCOMPARE(handed.airportsCsv, data.airportsCsv);
    }

    // A failed import says so in red and leaves the PDF shown as it was, with the file it came
    // from or without one.
    void failedImportKeepsTheShownPdf_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("withPath");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");  // the message, up to its first details
        QTest::newRow("log, missing") << u"log"_s << false << u"gone.pdf"_s << u"Error importing log: Cannot open file"_s;
        QTest::newRow("log, not a PDF") << u"log"_s << false << u"notes.pdf"_s
                                        << u"Error importing log: Not a PDF file"_s;
        QTest::newRow("plan, missing") << u"plan"_s << true << u"gone.pdf"_s
                                       << u"Error importing flight plan: Cannot open file"_s;
        QTest::newRow("plan, not a PDF") << u"plan"_s << true << u"notes.pdf"_s
                                         << u"Error importing flight plan: Not a PDF file"_s;
    }

    void failedImportKeepsTheShownPdf()
    {
        QFETCH(QString, step);
        QFETCH(bool, withPath);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        const Step kind = stepNamed(step);
        WizardData data = StepWindow::wizardOf({navLog, flightPlan});
        const QByteArray shown = PdfFixture::numbered(1);
        if (withPath)
            data.*kind.path = w.writeFile(u"shown.pdf"_s, shown);
        data.*kind.bytes = shown;
        PdfStepState* state = w.openStep<PdfStepState>(kind.page, data);
        QVERIFY(state);
        QVERIFY(state->hasPdf());
        w.writeFile(u"notes.pdf"_s, "not a PDF at all");
        w.dialogs->openAnswer = w.dir.filePath(file);
        QVERIFY(QMetaObject::invokeMethod(state, kind.import));
        QTRY_VERIFY2(w.messageText().startsWith(expected), qPrintable(w.messageText()));
        QCOMPARE(MessageBar::instance()->color(), QColor(Qt::red));
        QCOMPARE(state->pdfBytes(), shown);
        QCOMPARE(state->heldPath(), data.*kind.path);
        QCOMPARE(state->previewName(), kind.defaultName + u"?v=0"_s);
    }

    // The forward button's words and the page it opens, and what the step hands on: its PDF
    // (imported or carried) with its path, and everything it carried, the other step's PDF too.
    // The generation page gets no paths; the balance page an empty path for a missing plan.
    void forwardHandsOn_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("held");        // "imported", "carried" or "none"
        QTest::addColumn<bool>("otherCarried");   // the other step's PDF and path are carried
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("next");
        QTest::addColumn<QString>("handedPath");  // "held", "empty" or "none"
        QTest::newRow("log imported, last") << u"log"_s << QStringList{navLog} << u"imported"_s << false
                                            << u"Generate Dossier"_s << int(Page::GeneratedDossier) << u"none"_s;
        QTest::newRow("log none, plan next") << u"log"_s << QStringList{navLog, flightPlan} << u"none"_s << false
                                             << u"Continue"_s << int(Page::FlightPlan) << u"none"_s;
        QTest::newRow("log carried, plan next") << u"log"_s << QStringList{navLog, flightPlan} << u"carried"_s << true
                                                << u"Continue"_s << int(Page::FlightPlan) << u"held"_s;
        QTest::newRow("plan imported, balance next") << u"plan"_s << QStringList{navLog, flightPlan, weightBalance}
                                                     << u"imported"_s << true << u"Continue"_s
                                                     << int(Page::WeightBalance) << u"held"_s;
        QTest::newRow("plan imported, last") << u"plan"_s << QStringList{navLog, flightPlan} << u"imported"_s << true
                                             << u"Generate Dossier"_s << int(Page::GeneratedDossier) << u"none"_s;
        QTest::newRow("plan none, balance next") << u"plan"_s << QStringList{flightPlan, weightBalance} << u"none"_s
                                                 << true << u"Continue"_s << int(Page::WeightBalance) << u"empty"_s;
        QTest::newRow("plan none, last") << u"plan"_s << QStringList{flightPlan} << u"none"_s << true
                                         << u"Generate Dossier"_s << int(Page::GeneratedDossier) << u"none"_s;
    }

    void forwardHandsOn()
    {
        QFETCH(QString, step);
        QFETCH(QStringList, options);
        QFETCH(QString, held);
        QFETCH(bool, otherCarried);
        QFETCH(QString, label);
        QFETCH(int, next);
        QFETCH(QString, handedPath);
        const Step kind = stepNamed(step);
        WizardData data = StepWindow::wizardOf(options);
        if (held == u"carried"_s) {
            data.*kind.path = u"/somewhere/mine.pdf"_s;
            data.*kind.bytes = PdfFixture::numbered(2);
        }
        if (otherCarried) {
            data.*kind.otherPath = u"/somewhere/other.pdf"_s;
            data.*kind.otherBytes = QByteArray("%PDF-1.4 other");
        }
        PdfStepState* state = w.openStep<PdfStepState>(kind.page, data);
        QVERIFY(state);
        QCOMPARE(findItem(top(), u"forwardButton"_s)->property("text").toString(), label);
        QCOMPARE(state->forwardLabel(), label);
        std::optional<QString> path = data.*kind.path;
        std::optional<QByteArray> bytes = data.*kind.bytes;
        QCOMPARE(state->hasPdf(), held == u"carried"_s);
        QCOMPARE(state->heldPath(), path);
        QCOMPARE(state->previewName(), kind.defaultName + u"?v=0"_s);
        if (held == u"imported"_s) {
            bytes = PdfFixture::numbered(1);
            path = w.writeFile(u"mine.pdf"_s, *bytes);
            w.dialogs->openAnswer = path;
            QVERIFY(QMetaObject::invokeMethod(state, kind.import));
            QTRY_VERIFY(state->hasPdf());
        }

        const WizardData handed = w.forwardFrom(top(), 3);
        QCOMPARE(urlOf(top()), Pages::url(Page(next)));
        QCOMPARE(handed.*kind.bytes, bytes);
        const std::optional<QString> expectedPath = handedPath == u"held"_s    ? path
                                                    : handedPath == u"empty"_s ? std::optional<QString>(QString())
                                                                               : std::nullopt;
        QCOMPARE(handed.*kind.path, expectedPath);
        QCOMPARE(handed.*kind.otherBytes, data.*kind.otherBytes);
        QCOMPARE(handed.*kind.otherPath,
                 Page(next) == Page::GeneratedDossier ? std::nullopt : data.*kind.otherPath);
        QCOMPARE(handed.selectedOptions, options);
        QCOMPARE(handed.airportsCsv, data.airportsCsv);
    }
};

SKYVANE_TEST_MAIN(PdfStepsTest)
#include "tst_pdf_steps.moc"
