// The "Plan de Vol" step: a flight-plan PDF imported, shown, cleared and imported again, the
// filing site opened in the browser (https only), and what the step hands on; driven through
// the state and by clicks in an offscreen window.
#include "wizard/NavigationService.h"
#include "FakeFileDialogs.h"
#include "flightplan/FlightPlanScreenState.h"
#include "HiddenQmlModule.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "pdf/PdfPageView.h"
#include "PdfFixture.h"
#include "FakeUrlLauncher.h"
#include "platform/UrlLauncher.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "ui/MessageBar.h"

#include <QFile>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

const QString navLog = WizardSteps::title(WizardStep::NavLog);
const QString flightPlan = WizardSteps::title(WizardStep::FlightPlan);
const QString weightBalance = WizardSteps::title(WizardStep::WeightBalance);

WizardData wizardOf(QStringList options)
{
    WizardData data;
    data.selectedOptions = std::move(options);
    data.airportsCsv = u"GMMN"_s;
    return data;
}

QString messageText()
{
    return MessageBar::instance()->isVisible() ? MessageBar::instance()->text() : QString();
}

} // namespace

class FlightPlanStepTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<QmlHarness> harness;
    std::unique_ptr<FakeFileDialogs> dialogs;
    FakeUrlLauncher launcher;
    RootNavigator* nav = nullptr;

    QQuickItem* top() { return nav->top() ? nav->top()->item() : nullptr; }

    bool settled(QQuickItem* page)
    {
        return page && QTest::qWaitFor([page] { return page->y() == 0 && page->opacity() == 1; })
               && harness->waitForFrame();
    }

    FlightPlanScreenState* openStep(const WizardData& data)
    {
        nav->push(Pages::url(Page::FlightPlan), {{u"wizard"_s, QVariant::fromValue(data)}});
        return settled(top()) ? top()->findChild<FlightPlanScreenState*>(u"stepState"_s) : nullptr;
    }

    bool click(QQuickItem* item)
    {
        if (!item || !QTest::qWaitFor([item] { return shownInFull(item); }) || !harness->waitForFrame())
            return false;
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
        return true;
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        return file.fileName();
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
        QFile home(dir.filePath(u"Home.qml"_s));
        QVERIFY(home.open(QIODevice::WriteOnly));
        home.write("import QtQuick\nRectangle { objectName: \"home\"; color: \"#202020\" }\n");
        UrlLauncher::setInstance(&launcher);
    }

    void cleanupTestCase() { UrlLauncher::setInstance(nullptr); }

    void init()
    {
        dialogs = std::make_unique<FakeFileDialogs>();
        launcher.opened.clear();
        launcher.answer = true;
        qunsetenv("SKYVANE_FLIGHT_PLAN_SITE");
        harness = std::make_unique<QmlHarness>();
        nav = harness->showNavigator();
        QVERIFY(nav);
        harness->view.resize(1280, 900);
        harness->view.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        nav->push(QUrl::fromLocalFile(dir.filePath(u"Home.qml"_s)));
        MessageBar::instance()->hide();
    }

    void cleanup()
    {
        const QStringList warnings = harness->warnings;
        harness.reset();
        dialogs.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void importClearAndImportAgainShowsTheSecond()
    {
        FlightPlanScreenState* step = openStep(wizardOf({flightPlan}));
        QVERIFY(step);
        QVERIFY(!findItem(top(), u"headerAction"_s)->isVisible());
        dialogs->openAnswer = writeFile(u"first.pdf"_s, PdfFixture::numbered(1));
        QVERIFY(click(findItem(top(), u"importButton"_s)));
        QTRY_VERIFY(step->hasPdf());
        QCOMPARE(dialogs->calls.last().extensions, QStringList{u"pdf"_s});
        QVERIFY(previewShows(1));
        QVERIFY(!findItem(top(), u"importButton"_s)->isVisible());

        QVERIFY(click(findItem(top(), u"headerAction"_s)));
        QTRY_VERIFY(!step->hasPdf());
        QVERIFY(!step->heldPath());
        QTRY_VERIFY(findItem(top(), u"importButton"_s)->isVisible());
        QVERIFY(findItem(top(), u"euroFplButton"_s)->isVisible());

        const QByteArray second = PdfFixture::numbered(3);
        dialogs->openAnswer = writeFile(u"second.pdf"_s, second);
        QVERIFY(click(findItem(top(), u"importButton"_s)));
        QTRY_VERIFY(step->hasPdf());
        QVERIFY(previewShows(3));
        QCOMPARE(step->pdfBytes(), second);
        QCOMPARE(step->heldPath(), dialogs->openAnswer);
        QCOMPARE(step->previewName(), u"flight_plan.pdf?v=2"_s);
    }

    // The Qt chooser where the folder model it needs is not installed (nothing else in this
    // test loads it): the step says so and keeps what the wizard carried.
    void aChooserThatCannotOpenKeepsTheStep()
    {
        dialogs.reset();
        const HiddenQmlModule module(u"Qt.labs.folderlistmodel"_s);
        QVERIFY(module.isValid());
        harness = std::make_unique<QmlHarness>();
        module.applyTo(harness->view.engine());
        nav = harness->showNavigator();
        QVERIFY(nav);
        harness->view.resize(1280, 900);
        harness->view.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&harness->view));
        nav->push(QUrl::fromLocalFile(dir.filePath(u"Home.qml"_s)));

        WizardData data = wizardOf({navLog, flightPlan});
        data.navLogBytes = PdfFixture::numbered(2);
        FlightPlanScreenState* step = openStep(data);
        QVERIFY(step);
        QQuickItem* page = top();
        MessageBar::instance()->hide();
        QVERIFY(click(findItem(page, u"importButton"_s)));
        QTRY_VERIFY(MessageBar::instance()->isVisible());
        QCOMPARE(messageText(), u"Erreur: Le sélecteur de fichiers ne peut pas s'ouvrir : "
                                u"module \"Qt.labs.folderlistmodel\" is not installed"_s);
        QCOMPARE(top(), page);
        QVERIFY(!step->hasPdf());
        QVERIFY(findItem(page, u"importButton"_s)->isVisible());
        QCOMPARE(step->carried().navLogBytes, data.navLogBytes);
        QCOMPARE(step->carried().airportsCsv, data.airportsCsv);
    }

    void forwardHandsOn_data()
    {
        QTest::addColumn<bool>("withPlan");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("page");
        QTest::newRow("plan, balance next") << true << QStringList{navLog, flightPlan, weightBalance} << u"Continue"_s
                                            << int(Page::WeightBalance);
        QTest::newRow("plan, last") << true << QStringList{navLog, flightPlan} << u"Generate Dossier"_s
                                    << int(Page::GeneratedDossier);
        QTest::newRow("no plan, balance next") << false << QStringList{flightPlan, weightBalance} << u"Continue"_s
                                               << int(Page::WeightBalance);
        QTest::newRow("no plan, last") << false << QStringList{flightPlan} << u"Generate Dossier"_s
                                       << int(Page::GeneratedDossier);
    }

    void forwardHandsOn()
    {
        QFETCH(bool, withPlan);
        QFETCH(QStringList, options);
        QFETCH(QString, label);
        QFETCH(int, page);
        WizardData data = wizardOf(options);
        data.navLogPath = u"/logs/log.pdf"_s;
        data.navLogBytes = QByteArray("%PDF-1.4 log");
        FlightPlanScreenState* step = openStep(data);
        QVERIFY(step);
        QCOMPARE(findItem(top(), u"forwardButton"_s)->property("text").toString(), label);
        const QByteArray plan = PdfFixture::numbered(1);
        if (withPlan) {
            dialogs->openAnswer = writeFile(u"plan.pdf"_s, plan);
            step->importFlightPlan();
            QTRY_VERIFY(step->hasPdf());
        }
        QVERIFY(click(findItem(top(), u"forwardButton"_s)));
        QTRY_COMPARE(nav->depth(), 3);
        QCOMPARE(urlOf(top()), Pages::url(Page(page)));
        const WizardData next = WizardData::fromVariant(top()->property("wizard"));
        const bool generation = Page(page) == Page::GeneratedDossier;
        QCOMPARE(next.flightPlanBytes, withPlan ? std::optional<QByteArray>(plan) : std::nullopt);
        QCOMPARE(next.navLogBytes, data.navLogBytes);
        // Generation gets no paths; the balance step an empty text for a missing plan path.
        if (generation) {
            QVERIFY(!next.flightPlanPath && !next.navLogPath);
        } else {
            QCOMPARE(next.flightPlanPath, std::optional<QString>(withPlan ? dialogs->openAnswer.value() : QString()));
            QCOMPARE(next.navLogPath, data.navLogPath);
        }
        QCOMPARE(next.selectedOptions, options);
        QCOMPARE(next.airportsCsv, u"GMMN"_s);
    }

    void cancelledImportChangesNothing()
    {
        FlightPlanScreenState* step = openStep(wizardOf({flightPlan}));
        MessageBar::instance()->show(u"before"_s);
        QVERIFY(click(findItem(top(), u"importButton"_s)));
        QTRY_COMPARE(dialogs->calls.size(), 1);
        QTest::qWait(20);
        QVERIFY(!step->hasPdf());
        QVERIFY(findItem(top(), u"importButton"_s)->isVisible());
        QCOMPARE(messageText(), u"before"_s);
    }

    void failedImportKeepsThePlanShown_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing") << u"gone.pdf"_s << u"Error importing flight plan: Cannot open file"_s;
        QTest::newRow("not a PDF") << u"notes.pdf"_s << u"Error importing flight plan: Not a PDF file"_s;
    }

    void failedImportKeepsThePlanShown()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        FlightPlanScreenState* step = openStep(wizardOf({flightPlan}));
        const QByteArray plan = PdfFixture::numbered(1);
        dialogs->openAnswer = writeFile(u"plan.pdf"_s, plan);
        step->importFlightPlan();
        QTRY_VERIFY(step->hasPdf());
        writeFile(u"notes.pdf"_s, "not a flight plan");
        dialogs->openAnswer = dir.filePath(file);
        step->importFlightPlan();
        QTRY_VERIFY2(messageText().startsWith(expected), qPrintable(messageText()));
        QCOMPARE(MessageBar::instance()->color(), QColor(Qt::red));
        QCOMPARE(step->pdfBytes(), plan);
        QCOMPARE(step->heldPath(), std::optional<QString>(dir.filePath(u"plan.pdf"_s)));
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
        FlightPlanScreenState* step = openStep(wizardOf({flightPlan}));
        QVERIFY(click(findItem(top(), u"euroFplButton"_s)));
        QTRY_VERIFY(!launcher.opened.isEmpty() || !messageText().isEmpty());
        QCOMPARE(launcher.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        const bool fails = opened.isEmpty() || !launcherAnswer;
        QCOMPARE(messageText(), fails ? u"Could not launch URL"_s : QString());
        QVERIFY(!step->hasPdf());
    }

    // Back to the log step and forward again: a new step, built from the carried data, which
    // hold no flight plan.
    void backAndForwardStartsEmpty()
    {
        const WizardData data = wizardOf({navLog, flightPlan});
        nav->push(Pages::url(Page::NavLog), {{u"wizard"_s, QVariant::fromValue(data)}});
        QQuickItem* logPage = top();
        QVERIFY(settled(logPage));
        QVERIFY(click(findItem(logPage, u"forwardButton"_s)));
        QTRY_COMPARE(nav->depth(), 3);
        QVERIFY(settled(top()));
        QPointer<FlightPlanScreenState> step = top()->findChild<FlightPlanScreenState*>();
        dialogs->openAnswer = writeFile(u"plan.pdf"_s, PdfFixture::numbered(1));
        step->importFlightPlan();
        QTRY_VERIFY(step->hasPdf());

        QVERIFY(click(findItem(top(), u"stepBack"_s)));
        QTRY_COMPARE(nav->depth(), 2);
        QVERIFY(settled(top()));
        QVERIFY(click(findItem(top(), u"forwardButton"_s)));
        QTRY_COMPARE(nav->depth(), 3);
        QVERIFY(settled(top()));
        auto* again = top()->findChild<FlightPlanScreenState*>();
        QTRY_VERIFY(!step);  // the first one has gone with its page
        QVERIFY(again);
        QVERIFY(!again->hasPdf());
        QVERIFY(findItem(top(), u"importButton"_s)->isVisible());
    }
};

SKYVANE_TEST_MAIN(FlightPlanStepTest)
#include "tst_flightplan_step.moc"
