// The timed exam on its own, with no screen: its id and clock, final answers and score, the
// snapshots of the running exam, continuation, the finished record and leaving without saving.
#include "QcmQuestions.h"
#include "AwaitTask.h"
#include "FakeTicks.h"
#include "TestMain.h"
#include "TrainingCloud.h"
#include "training/exams/ExamSession.h"
#include "training/exams/ExamStorageService.h"

using namespace Qt::StringLiterals;

namespace {

// Reads through a fresh service each time, so the answer comes from what was saved and not from
// the session under test. A running snapshot is found here as well as a finished record; nullopt
// means that neither exists under this id.
std::optional<ExamRecord> stored(const QString& id)
{
    for (const ExamRecord& r : ExamStorageService().getAll())
        if (r.id == id)
            return r;
    return std::nullopt;
}

// A session whose beats go to its clock, as a screen that is shown drives it.
struct Driven {
    ExamSession session;
    bool timeUp = false;
    // The beat is connected before begin(), so no beat of the started clock can be missed. The
    // lambda holds this object's address, so a Driven must stay where it was built; a test that
    // has to end one early keeps it behind a pointer.
    Driven(int n, std::optional<int> minutes, std::optional<ExamRecord> resume = std::nullopt)
        : session(numberedQuestions(n), minutes, {u"Navigation"_s}, std::move(resume))
    {
        // tick() stands first in the "or" so that it runs on every beat. The other way round, a
        // timeUp already true would skip the call and the session would stop counting.
        QObject::connect(&session, &ExamSession::beat, &session, [this] { timeUp = session.tick() || timeUp; });
        session.begin();
    }
};

// The instant at which the tests expect the fake clock to start; ids and dates are worked out from
// it.
const QDateTime kStart(QDate(2024, 3, 5), QTime(10, 0));

} // namespace

// The clock is declared before the session in these tests, so it is there when the session first
// asks for the time and is destroyed after it.
class TestExamSession : public QObject, TrainingCloud {
    Q_OBJECT

private slots:
    void init() { startCloud(); }
    void cleanup() { stopCloud(); }

    void newExamTakesItsIdAndMinutes()
    {
        FakeExamClock clock;
        Driven exam(3, 20);
        QCOMPARE(exam.session.id(), u"exam_"_s + QString::number(kStart.toMSecsSinceEpoch()));
        QCOMPARE(exam.session.remainingSeconds(), 1200);
        QVERIFY(exam.session.clockRunning());
        QCOMPARE(exam.session.currentIndex(), 0);
        // Every second leaves a snapshot of the running exam, dated at its save.
        clock.pass(2);
        QCOMPARE(exam.session.remainingSeconds(), 1198);
        const std::optional<ExamRecord> running = stored(exam.session.id());
        QVERIFY(running);
        QVERIFY(!running->completed);
        QCOMPARE(running->remainingSeconds, 1198);
        // A snapshot's date moves with each save, here two seconds after the start, while a
        // finished record goes back to the date of the start.
        QCOMPARE(running->date, kStart.addSecs(2));
        QCOMPARE(running->durationMinutes, 20);
        QCOMPARE(running->total, 3);
    }

    void noMinutesNoExam()
    {
        FakeExamClock clock;
        // Without a duration the session still holds its questions but has no id and no clock, so
        // finish() has nothing to return and the history stays empty.
        Driven exam(3, std::nullopt);
        QVERIFY(exam.session.id().isEmpty());
        QVERIFY(!exam.session.clockRunning());
        QVERIFY(!exam.session.finish());
        QVERIFY(ExamStorageService().getAll().isEmpty());
    }

    void answersAreFinalAndCounted()
    {
        FakeExamClock clock;
        Driven exam(3, 10);
        QVERIFY(exam.session.answer(0));  // right
        QVERIFY(exam.session.advance());
        QVERIFY(exam.session.answer(0));  // wrong: question 2's answer is b
        QVERIFY(exam.session.advance());
        // The refused choice leaves the question open: option 2 is still accepted on the next
        // line, and the list of answers shows no trace of the 3.
        QVERIFY(!exam.session.answer(3));  // no such option
        QVERIFY(exam.session.answer(2));  // right
        QVERIFY(exam.session.isLast());
        QVERIFY(!exam.session.advance());
        QCOMPARE(exam.session.score(), 2);
        QCOMPARE(exam.session.userAnswers(), (QList<std::optional<int>>{0, 0, 2}));
        // Each answer is written at once as the running state.
        QCOMPARE(stored(exam.session.id())->userAnswers, (QList<std::optional<int>>{0, 0, 2}));
        QCOMPARE(stored(exam.session.id())->score, 2);
    }

    void finishedRecordIsDatedAtTheStartOnce()
    {
        FakeExamClock clock;
        Driven exam(2, 10);
        exam.session.answer(0);
        clock.pass(65);
        const std::optional<ExamRecord> finished = exam.session.finish();
        QVERIFY(finished);
        QVERIFY(finished->completed);
        QCOMPARE(finished->date, kStart);
        // A finished record carries no time left, although 600 - 65 = 535 seconds were still on
        // the clock.
        QCOMPARE(finished->remainingSeconds, 0);
        QCOMPARE(finished->score, 1);
        QCOMPARE(finished->userAnswers, (QList<std::optional<int>>{0, std::nullopt}));
        QVERIFY(!exam.session.clockRunning());
        // Comparing the JSON covers the members that the checks above do not name.
        QCOMPARE(stored(finished->id)->toJson(), finished->toJson());
        // Once only, and nothing is written over it afterwards.
        QVERIFY(!exam.session.finish());
        exam.session.persist();
        exam.session.saveOnClose();
        QVERIFY(stored(finished->id)->completed);
        QCOMPARE(ExamStorageService().getAll().size(), 1);
    }

    void clockRunsOutAtZero()
    {
        FakeExamClock clock;
        Driven exam(2, 1);
        clock.pass(59);
        QCOMPARE(exam.session.remainingSeconds(), 1);
        QVERIFY(!exam.timeUp);
        clock.pass(1);
        QVERIFY(exam.timeUp);
        QCOMPARE(exam.session.remainingSeconds(), 0);
        QVERIFY(!exam.session.clockRunning());
    }

    void pausedClockKeepsItsTime()
    {
        FakeExamClock clock;
        Driven exam(2, 1);
        clock.pass(10);
        exam.session.pauseClock();
        clock.pass(30);
        // 60 - 10 = 50: the 30 seconds that pass during the pause are not taken off, and after the
        // resume counting goes on from 50 to 45.
        QCOMPARE(exam.session.remainingSeconds(), 50);
        exam.session.resumeClock();
        clock.pass(5);
        QCOMPARE(exam.session.remainingSeconds(), 45);
    }

    void continuesARecordWithTimeLeft_data()
    {
        QTest::addColumn<int>("remaining");
        QTest::addColumn<bool>("continued");
        QTest::addColumn<int>("startsWith");
        QTest::newRow("time left: the same exam") << 600 << true << 600;
        QTest::newRow("one second left") << 1 << true << 1;
        QTest::newRow("no time left: a new exam of its minutes") << 0 << false << 900;
    }
    void continuesARecordWithTimeLeft()
    {
        QFETCH(int, remaining);
        QFETCH(bool, continued);
        QFETCH(int, startsWith);
        FakeExamClock clock;
        ExamRecord resume;
        resume.id = u"exam_1700000000000"_s;
        resume.date = kStart.addDays(-1);
        resume.durationMinutes = 15;
        resume.questions = numberedQuestions(4);
        resume.total = 4;
        // Two answers for four questions, and no score set on the record: the session has to pad
        // the list with empty answers and count the score of 1 from the answers themselves.
        resume.userAnswers = {0, 2};  // right, wrong
        resume.completed = false;
        resume.remainingSeconds = remaining;
        resume.currentIndex = 9;  // out of range: the last question
        ExamStorageService().upsert(resume);
        // One second on, so that a new exam starts at a time of its own. The finished date then
        // tells the cases apart: yesterday's for the continued exam, the start plus one second for
        // the new one.
        clock.pass(1);
        Driven exam(4, 15, resume);
        QCOMPARE(exam.session.currentIndex(), 3);
        QCOMPARE(exam.session.score(), 1);
        QCOMPARE(exam.session.userAnswers(), (QList<std::optional<int>>{0, 2, std::nullopt, std::nullopt}));
        QCOMPARE(exam.session.remainingSeconds(), startsWith);
        QCOMPARE(exam.session.id() == resume.id, continued);
        const std::optional<ExamRecord> finished = exam.session.finish();
        QCOMPARE(finished->date, continued ? resume.date : kStart.addSecs(1));
    }

    void leavingWithoutSavingDropsTheSnapshot()
    {
        FakeExamClock clock;
        // Held by pointer so that the session can be destroyed inside the test, which checks that
        // neither saveOnClose() nor the destructor brings the discarded exam back.
        auto exam = std::make_unique<Driven>(3, 10);
        const QString id = exam->session.id();
        clock.pass(3);
        QVERIFY(stored(id));
        exam->session.discard();
        QVERIFY(!stored(id));
        QVERIFY(!exam->session.keptOnClose());
        exam->session.saveOnClose();
        exam.reset();
        QVERIFY(!stored(id));
    }

    void closingKeepsTheExamContinuable()
    {
        FakeExamClock clock;
        Driven exam(3, 10);
        exam.session.answer(0);
        clock.pass(30);
        exam.session.saveOnClose();
        QVERIFY(!exam.session.clockRunning());
        const std::optional<ExamRecord> kept = stored(exam.session.id());
        QVERIFY(kept);
        QVERIFY(!kept->completed);
        QCOMPARE(kept->remainingSeconds, 570);
        QCOMPARE(kept->userAnswers, (QList<std::optional<int>>{0, std::nullopt, std::nullopt}));
        // In the history itself, not only as a running state.
        ExamStorageService::waitForRunningWrites();
        // Reads the running exams again from their file once the writes are through. None is left
        // there, so the record found afterwards can only come from the history.
        ExamStorageService::reloadRunning();
        QVERIFY(ExamStorageService::runningExams().isEmpty());
        QCOMPARE(stored(exam.session.id())->remainingSeconds, 570);
    }
};

SKYVANE_TEST_MAIN(TestExamSession)
#include "tst_exam_session.moc"
