// A timed exam that ends while one of its dialogs is open, on the navigator: the dialog goes and
// the results take the run's place.
#include "FakeTicks.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "TrainingCloud.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "training/qcm/QcmQuizScreenState.h"

#include <QPointer>
#include <QQuickItem>

using namespace Qt::StringLiterals;

// Here the run ends by its own answer and not by its clock: the exam has one question, so once the
// pause after that answer is over the run finishes, with a dialog still on top of it.
class ExamEnd : public QObject, TrainingCloud {
    Q_OBJECT

private slots:
    void init() { startCloud(); }
    void cleanup() { stopCloud(); }

    void endsUnderADialog_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("Soumettre l'examen") << u"ExamSubmitDialog"_s;
        QTest::newRow("Quitter l'examen") << u"ExamLeaveDialog"_s;
    }
    void endsUnderADialog()
    {
        QFETCH(QString, dialog);
        // The test does not move this clock, so the ten minutes cannot be what ends the run.
        FakeExamClock clock;
        // The answer's pause is long enough for the dialog to open in it.
        ExamClock::setAdvanceDelayMs(300);
        QmlHarness harness;
        RootNavigator* nav = harness.showNavigator();
        QVERIFY(nav);
        nav->push(Pages::url(Page::Cpl));
        const QList<QcmQuestion> questions{{u"Navigation"_s, u"Q ?"_s, {u"a"_s, u"b"_s}, 0}};
        nav->push(Pages::url(Page::QcmQuiz), {{u"questions"_s, questionsToVariant(questions)},
                                              {u"mode"_s, u"exam"_s},
                                              {u"examMinutes"_s, 10},
                                              {u"categories"_s, QStringList{u"Navigation"_s}}});
        QTRY_COMPARE(nav->depth(), 2);
        // A guarded pointer, because the run may be deleted with its page when the results replace
        // it; the wait below therefore accepts a null pointer as well as a finished run.
        QPointer<QcmQuizScreenState> run = nav->top()->item()->findChild<QcmQuizScreenState*>();
        QVERIFY(run);
        run->answer(0);
        if (dialog == u"ExamSubmitDialog"_s)
            run->submit();
        else
            run->close();
        // Compared at once, without a retry: the dialog has to be up before the 300 ms pause ends,
        // or the case under test would not arise.
        QCOMPARE(nav->depth(), 3);
        QCOMPARE(urlOf(nav->top()->item()), Pages::url(*Pages::named(dialog)));

        QTRY_VERIFY(!run || run->finished());
        QTRY_COMPARE(urlOf(nav->top()->item()), Pages::url(Page::QcmResults));
        // From three pages, hub, run and dialog, two remain: the dialog is gone and the results
        // stand where the run stood.
        QCOMPARE(nav->depth(), 2);
        QCOMPARE(urlOf(nav->routes().at(0)->item()), Pages::url(Page::Cpl));
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }
};

SKYVANE_TEST_MAIN(ExamEnd)
#include "tst_exam_end.moc"
