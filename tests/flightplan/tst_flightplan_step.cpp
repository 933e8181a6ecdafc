// The "Plan de Vol" step: a flight-plan PDF imported, shown, cleared and imported again, the
// filing site opened in the browser (https only), and a step built anew after going back;
// driven through the state and by clicks in an offscreen window. What it shares with the log
// step (failed imports, what it hands on) is tested in tests/briefing/tst_pdf_steps.cpp.
#include "FakeUrlLauncher.h"
#include "PdfFixture.h"
#include "StepWindow.h"
#include "TestMain.h"
#include "flightplan/FlightPlanScreenState.h"
#include "pdf/PdfPageView.h"
#include "platform/UrlLauncher.h"

using namespace Qt::StringLiterals;

namespace {

const QString navLog = WizardSteps::title(WizardStep::NavLog);
const QString flightPlan = WizardSteps::title(WizardStep::FlightPlan);

} // namespace

class FlightPlanStepTest : public QObject {
    Q_OBJECT
    StepWindow w;
    FakeUrlLauncher launcher;

    QQuickItem* top() { return w.top(); }

    FlightPlanScreenState* openStep(const WizardData& data)
    {
        return w.openStep<FlightPlanScreenState>(Page::FlightPlan, data);
    }

    // The preview's page view once it shows a document of `pages` pages.
    bool previewShows(int pages)
    {
        return QTest::qWaitFor([&] {
            auto* view = qobject_cast<PdfPageView*>(findItem(top(), u"pdfPageView"_s));
            return view && view->status() == PdfViewerController::Status::Ready && view->pageCount() == pages;
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(w.writeHome());
        UrlLauncher::setInstance(&launcher);
    }

    void cleanupTestCase() { UrlLauncher::setInstance(nullptr); }

    void init()
    {
        launcher.opened.clear();
        launcher.answer = true;
        qunsetenv("SKYVANE_FLIGHT_PLAN_SITE");
        QVERIFY(w.open());
    }

    void cleanup() { w.close(); }

    void importClearAndImportAgainShowsTheSecond()
    {
        FlightPlanScreenState* step = openStep(StepWindow::wizardOf({flightPlan}));
        QVERIFY(step);
        QVERIFY(!findItem(top(), u"headerAction"_s)->isVisible());
        w.dialogs->openAnswer = w.writeFile(u"first.pdf"_s, PdfFixture::numbered(1));
        QVERIFY(w.click(findItem(top(), u"importButton"_s)));
        QTRY_VERIFY(step->hasPdf());
        QCOMPARE(w.dialogs->calls.last().extensions, QStringList{u"pdf"_s});
        QVERIFY(previewShows(1));
        QVERIFY(!findItem(top(), u"importButton"_s)->isVisible());

        QVERIFY(w.click(findItem(top(), u"headerAction"_s)));
        QTRY_VERIFY(!step->hasPdf());
        QVERIFY(!step->heldPath());
        QTRY_VERIFY(findItem(top(), u"importButton"_s)->isVisible());
        QVERIFY(findItem(top(), u"euroFplButton"_s)->isVisible());

        const QByteArray second = PdfFixture::numbered(3);
        w.dialogs->openAnswer = w.writeFile(u"second.pdf"_s, second);
        QVERIFY(w.click(findItem(top(), u"importButton"_s)));
        QTRY_VERIFY(step->hasPdf());
        QVERIFY(previewShows(3));
        QCOMPARE(step->pdfBytes(), second);
        QCOMPARE(step->heldPath(), w.dialogs->openAnswer);
        QCOMPARE(step->previewName(), u"flight_plan.pdf?v=2"_s);
    }

    void filingSite_data()
    {
        QTest::addColumn<QByteArray>("setting");  // null: the default
        QTest::addColumn<bool>("launcherAnswer");
        QTest::addColumn<QString>("opened");      // empty: nothing handed to the browser
        QTest::newRow("default") << QByteArray() << true << u"https://www.eurofpl.eu/"_s;
        QTest::newRow("set") << QByteArray("https://fpl.example.test/file") << true << u"https://fpl.example.test/file"_s;
        QTest::newRow("browser fails") << QByteArray() << false << u"https://www.eurofpl.eu/"_s;
        QTest::newRow("http") << QByteArray("http://www.eurofpl.eu/") << true << QString();
        QTest::newRow("file") << QByteArray("file:///etc/passwd") << true << QString();
        QTest::newRow("no host") << QByteArray("https:///path") << true << QString();
        QTest::newRow("no scheme") << QByteArray("www.eurofpl.eu") << true << QString();
    }

    void filingSite()
    {
        QFETCH(QByteArray, setting);
        QFETCH(bool, launcherAnswer);
        QFETCH(QString, opened);
        if (!setting.isNull())
            qputenv("SKYVANE_FLIGHT_PLAN_SITE", setting);
        launcher.answer = launcherAnswer;
        FlightPlanScreenState* step = openStep(StepWindow::wizardOf({flightPlan}));
        QVERIFY(w.click(findItem(top(), u"euroFplButton"_s)));
        QTRY_VERIFY(!launcher.opened.isEmpty() || !w.messageText().isEmpty());
        QCOMPARE(launcher.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        const bool fails = opened.isEmpty() || !launcherAnswer;
        QCOMPARE(w.messageText(), fails ? u"Could not launch URL"_s : QString());
        QVERIFY(!step->hasPdf());
    }

    // Back to the log step and forward again: a new step, built from the carried data, which
    // hold no flight plan.
    void backAndForwardStartsEmpty()
    {
        const WizardData data = StepWindow::wizardOf({navLog, flightPlan});
        w.nav->push(Pages::url(Page::NavLog), {{u"wizard"_s, QVariant::fromValue(data)}});
        QQuickItem* logPage = top();
        QVERIFY(w.settled(logPage));
        QVERIFY(w.click(findItem(logPage, u"forwardButton"_s)));
        QTRY_COMPARE(w.nav->depth(), 3);
        QVERIFY(w.settled(top()));
        QPointer<FlightPlanScreenState> step = top()->findChild<FlightPlanScreenState*>();
        w.dialogs->openAnswer = w.writeFile(u"plan.pdf"_s, PdfFixture::numbered(1));
        step->importFlightPlan();
        QTRY_VERIFY(step->hasPdf());

        QVERIFY(w.click(findItem(top(), u"stepBack"_s)));
        QTRY_COMPARE(w.nav->depth(), 2);
        QVERIFY(w.settled(top()));
        QVERIFY(w.click(findItem(top(), u"forwardButton"_s)));
        QTRY_COMPARE(w.nav->depth(), 3);
        QVERIFY(w.settled(top()));
        auto* again = top()->findChild<FlightPlanScreenState*>();
        QTRY_VERIFY(!step);  // the first one has gone with its page
        QVERIFY(again);
        QVERIFY(!again->hasPdf());
        QVERIFY(findItem(top(), u"importButton"_s)->isVisible());
    }
};

SKYVANE_TEST_MAIN(FlightPlanStepTest)
#include "tst_flightplan_step.moc"
