// The QCM run: study answers, feedback and bookmarks; the timed exam's clock, snapshots,
// dialogs, continuation and finished record, on a fake clock.
#include "QcmQuestions.h"
#include "AwaitTask.h"
#include "FakeTicks.h"
#include "LogCapture.h"
#include "TestMain.h"
#include "TrainingCloud.h"
#include "training/TrainingDialogs.h"
#include "training/bookmarks/BookmarksService.h"
#include "training/exams/ExamStorageService.h"
#include "training/qcm/QcmQuizScreenState.h"

#include <QDir>

using namespace Qt::StringLiterals;
using Mode = QcmQuizScreenState::Mode;

namespace {

// The tile's tone as a letter: g (right), r (wrong), c (an exam's chosen answer), n (neutral).
QChar fill(QcmQuizScreenState& run, int row)
{
    // Any tone text other than right, wrong and chosen falls through to n, so a tile with an
    // unexpected tone fails a comparison that looks for g, r or c.
    const QString tone = run.options()->tone(row);
    return tone == u"right"_s ? u'g' : tone == u"wrong"_s ? u'r' : tone == u"chosen"_s ? u'c' : u'n';
}

// Searches records(), which gives running exams as well as the history, so a snapshot is found
// both before and after its exam closes. An unknown id gives a default record with an empty id,
// which leaveDialog reads as "none".
ExamRecord storedExam(const QString& id)
{
    for (const ExamRecord& r : ExamStorageService::records())
        if (r.id == id)
            return r;
    return {};
}

} // namespace

// Drives QcmQuizScreenState as a screen would: setUp, then start, then answers, dialogs and focus
// changes, checking its getters and what ExamStorageService holds afterwards. The cloud and the
// dialog presenter are renewed around each test. The presenter notes the page asked for and
// replies with nextAnswer, so a test sets nextAnswer before the call that opens a dialog. Tests of
// a running exam move time by hand through FakeExamClock, and destroying the state stands for
// closing the screen. In numberedQuestions, the right option of question i is taken to be i % 3.
class TestQcmRun : public QObject, TrainingCloud {
    Q_OBJECT

    QStringList dialogsShown;
    // The reply to the next dialog. An invalid QVariant stands for a dialog dismissed without a
    // choice.
    QVariant nextAnswer;

    // Gives back an exam that is already started. Zero minutes passes no duration at all, for the
    // tests whose resumed record brings its own time.
    std::unique_ptr<QcmQuizScreenState> exam(int n, int minutes, std::optional<ExamRecord> resume = std::nullopt)
    {
        auto run = std::make_unique<QcmQuizScreenState>();
        run->setUp(numberedQuestions(n), Mode::Exam, minutes > 0 ? std::optional<int>(minutes) : std::nullopt, {u"Navigation"_s},
                   resume);
        run->start();
        return run;
    }

private slots:
    // QTest calls this before each test function and again before each data row, so no row sees
    // the dialogs or the reply of the one before.
    void init()
    {
        startCloud();
        dialogsShown.clear();
        nextAnswer = {};
        // The body never awaits, so the reply is taken at the moment the dialog opens; a later
        // change of nextAnswer does not reach a dialog already shown.
        TrainingDialogs::setPresenter([this](QString page, QVariantMap) -> QCoro::Task<QVariant> {
            dialogsShown << page;
            co_return nextAnswer;
        });
    }
    void cleanup()
    {
        // The presenter holds a pointer to this object, so it is taken away again when the test
        // ends.
        TrainingDialogs::setPresenter({});
        stopCloud();
    }

    void formatsTime_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << u"00:00"_s;
        QTest::newRow("65") << 65 << u"01:05"_s;
        QTest::newRow("1800") << 1800 << u"30:00"_s;
        // Minutes do not roll over into hours: 3600 seconds read 60:00, and 6000 need three digits
        // for the minutes.
        QTest::newRow("3600") << 3600 << u"60:00"_s;
        QTest::newRow("6000") << 6000 << u"100:00"_s;
    }
    void formatsTime()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(QcmQuizScreenState::formatTime(seconds), text);
    }

    void studyAnswersAndFeedback_data()
    {
        QTest::addColumn<QString>("steps");  // answer:<i>, reveal, reset
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("fills");  // n neutral, g green, r red
        QTest::newRow("right answer") << u"answer:1"_s << true << true << u"ngn"_s;
        QTest::newRow("wrong answer") << u"answer:2"_s << true << false << u"ngr"_s;
        // The first answer is final in study too: option 2 stays red and the score stays 0,
        // although the second tap hits the right option.
        QTest::newRow("second tap changes nothing") << u"answer:2,answer:1"_s << true << false << u"ngr"_s;
        // Revealing counts as answered but not as right: the right tile turns green, no tile turns
        // red and no point is given.
        QTest::newRow("reveal without a choice") << u"reveal"_s << true << false << u"ngn"_s;
        QTest::newRow("reset") << u"answer:2,reset"_s << false << false << u"nnn"_s;
        QTest::newRow("answer again after reset") << u"answer:2,reset,answer:1"_s << true << true << u"ngn"_s;
    }
    void studyAnswersAndFeedback()
    {
        QFETCH(QString, steps);
        QFETCH(bool, answered);
        QFETCH(bool, right);
        QFETCH(QString, fills);
        QcmQuizScreenState run;
        // One question with the right option at index 1, so b is the tile expected to turn green
        // and B the letter in correctAnswer().
        run.setUp({{u"Météo"_s, u"Q"_s, {u"a"_s, u"b"_s, u"c"_s}, 1}}, Mode::Study, std::nullopt, {}, std::nullopt);
        run.start();
        for (const QString& step : steps.split(u','))
            if (step.startsWith(u"answer:"_s))
                run.answer(step.mid(7).toInt());
            else if (step == u"reveal"_s)
                run.reveal();
            else if (step == u"reset"_s)
                run.reset();
        QCOMPARE(run.answered(), answered);
        // After a reset there is no feedback to compare, so the row's value for right is not
        // looked at.
        if (answered)
            QCOMPARE(run.feedbackRight(), right);
        QCOMPARE(run.correctAnswer(), u"Réponse correcte: B - b"_s);
        QString got;
        for (int i = 0; i < 3; ++i)
            got += fill(run, i);
        QCOMPARE(got, fills);
        QCOMPARE(run.score(), right && answered ? 1 : 0);
    }

    void studyMovesAndFiveLetters()
    {
        QcmQuizScreenState run;
        QList<QcmQuestion> qs = numberedQuestions(2);
        // Five options instead of the usual three, so that the letters are checked as far as E.
        qs[1].options = {u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
        run.setUp(qs, Mode::Study, std::nullopt, {}, std::nullopt);
        run.start();
        QVERIFY(!run.canPrevious());
        run.answer(0);
        run.next();
        QCOMPARE(run.counter(), u"Question 2 / 2"_s);
        QCOMPARE(run.options()->letter(4), u"E"_s);
        QVERIFY(!run.canNext());
        run.previous();
        // Answer 0 was given to this question before moving on; a study run does not keep it when
        // the question is shown again.
        QVERIFY(!run.answered());  // visited again: unanswered
        // Progress counts the question on screen, not the answers: the first of two gives 1 / 2,
        // with nothing answered.
        QCOMPARE(run.progress(), 0.5);
    }

    void emptyRunShowsNothing()
    {
        QcmQuizScreenState run;
        // Twenty minutes are asked for, yet without questions no exam id is made and no clock
        // starts, so there is nothing to store.
        run.setUp({}, Mode::Exam, 20, {}, std::nullopt);
        run.start();
        QVERIFY(run.empty());
        QVERIFY(run.examId().isEmpty());
        QVERIFY(!run.clockRunning());
    }

    void studyBookmarksAndNotes()
    {
        QcmQuizScreenState run;
        const QList<QcmQuestion> qs = numberedQuestions(1);
        run.setUp(qs, Mode::Study, std::nullopt, {}, std::nullopt);
        run.start();
        const QString id = BookmarksService::qidFor(qs[0]);
        run.toggleBookmark();
        QTRY_VERIFY(run.bookmarked());
        // The blanks around the text are trimmed before the note is kept.
        nextAnswer = u"  Revoir  "_s;
        run.editNote();
        QTRY_COMPARE(run.currentNote(), u"Revoir"_s);
        QCOMPARE(dialogsShown, QStringList{u"BookmarkNoteDialog"_s});
        // With a note, a toggle keeps the bookmark.
        run.toggleBookmark();
        QTRY_COMPARE(BookmarksService::items().size(), 1);
        QVERIFY(run.bookmarked());
        nextAnswer = u"   "_s;  // a blank note clears the note, the bookmark stays
        run.editNote();
        QTRY_VERIFY(run.currentNote().isEmpty());
        // Asked of a new service object, so the bookmark is seen to be in the store and not merely
        // in the run's own state.
        QVERIFY(BookmarksService().isBookmarked(id));
        // The note is gone now, so the same toggle that kept the bookmark above removes it.
        run.toggleBookmark();
        QTRY_VERIFY(!run.bookmarked());
        QVERIFY(BookmarksService::items().isEmpty());
    }

    void examClockSnapshotsAndTimeOut()
    {
        // Declared before the run in the exam tests, for two reasons: the exam takes its start
        // time from it, and locals are destroyed in reverse order, so the fake clock outlives the
        // run that uses it.
        FakeExamClock clock;
        auto run = exam(3, 30);
        QCOMPARE(run->timeText(), u"30:00"_s);
        const QString id = run->examId();
        // The id is built from the start instant in milliseconds, so it can be foretold from the
        // fake clock.
        QCOMPARE(id, u"exam_"_s + QString::number(clock.now.toMSecsSinceEpoch()));
        clock.pass(1);
        QCOMPARE(run->timeText(), u"29:59"_s);
        ExamRecord saved = storedExam(id);
        QCOMPARE(saved.remainingSeconds, 1799);
        QVERIFY(!saved.completed);
        QCOMPARE(saved.date, clock.now);
        // 1 + 1798 seconds leave one of the 1800, which shows that the exam does not end early;
        // the next second ends it.
        clock.pass(1798);
        QCOMPARE(run->timeText(), u"00:01"_s);
        clock.pass(1);
        QTRY_VERIFY(run->finished());
        saved = storedExam(id);
        QVERIFY(saved.completed);
        QCOMPARE(saved.remainingSeconds, 0);
        QCOMPARE(saved.date, QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
        // Unanswered questions keep an empty place, so the list has one entry per question even
        // when no answer was given.
        QCOMPARE(saved.userAnswers, (QList<std::optional<int>>{std::nullopt, std::nullopt, std::nullopt}));
        // Nothing writes over the finished record afterwards.
        clock.pass(3);
        run->applicationStateChanged(Qt::ApplicationInactive);
        run.reset();
        QVERIFY(storedExam(id).completed);
    }

    void clockCountsRealTimeOnABusyThread()
    {
        FakeExamClock clock;
        auto run = exam(3, 30);
        clock.pass(1);
        QCOMPARE(run->timeText(), u"29:59"_s);
        // Twenty seconds go by on a thread too busy for more than one late beat.
        clock.clock.jump(std::chrono::seconds(20));
        clock.clock.beatLate();
        QCOMPARE(run->timeText(), u"29:39"_s);
        QCOMPARE(storedExam(run->examId()).remainingSeconds, 1779);
        // Held by a dialog 600 ms into a second, the clock goes on from there.
        clock.clock.advance(std::chrono::milliseconds(600));
        nextAnswer = QVariant(false);
        run->submit();
        QTRY_VERIFY(run->clockRunning());
        clock.clock.advance(std::chrono::milliseconds(400));
        // 400 ms after the dialog the text has not moved; 600 ms later, a full second after the
        // clock resumed, it drops to 29:38.
        QCOMPARE(run->timeText(), u"29:39"_s);
        clock.clock.advance(std::chrono::milliseconds(600));
        QCOMPARE(run->timeText(), u"29:38"_s);
    }

    void secondsLeaveTheHistoryAlone()
    {
        ExamRecord old;
        old.id = u"exam_1"_s;
        old.date = QDateTime(QDate(2024, 3, 1), QTime(9, 0));
        old.questions = numberedQuestions(2);
        old.userAnswers = {0, 1};
        old.total = 2;
        ExamStorageService().upsert(old);
        // The stored text itself is kept for comparison, so any rewrite of the history that
        // changes it is noticed, even one that leaves the old exam readable.
        const QString history = PreferenceStore::instance().getString(u"exam_records_v1"_s).value_or(QString());
        FakeExamClock clock;
        auto run = exam(3, 30);
        const QString id = run->examId();
        clock.pass(5);
        run->answer(0);
        clock.pass(1);
        // Six seconds and one answer later the history still reads the same, because the running
        // exam is stored apart from it. records() joins the two, hence the size of 2 below.
        QCOMPARE(PreferenceStore::instance().getString(u"exam_records_v1"_s).value_or(QString()), history);
        const ExamRecord saved = storedExam(id);
        QCOMPARE(saved.remainingSeconds, 1794);
        QCOMPARE(saved.userAnswers.at(0), std::optional<int>(0));
        QCOMPARE(ExamStorageService::records().size(), 2);
        // Closed, the exam goes into the history itself.
        run.reset();
        QVERIFY(PreferenceStore::instance().getString(u"exam_records_v1"_s)->contains(id));
        // Closing moves the exam: it must be in the history and no longer among the running ones,
        // or it would be kept twice.
        QVERIFY(ExamStorageService::runningExams().isEmpty());
        QCOMPARE(storedExam(id).remainingSeconds, 1794);
    }

    // The last snapshot of an exam left open is written, or its failure is said.
    void lastSnapshotThatCannotBeWrittenIsSaid()
    {
        FakeExamClock clock;
        auto run = exam(3, 30);
        clock.pass(2);
        const QString prefs = PreferenceStore::instance().filePath();
        QFile::rename(prefs, prefs + u".kept"_s);
        QVERIFY(QDir().mkdir(prefs));  // a folder in its place: no write of the preferences succeeds
        // The capture starts before the run is destroyed, since the message comes from that
        // destruction.
        LogCapture log;
        run.reset();
        // The folder goes first, because it occupies the name the file returns to. Both steps come
        // before the check, so a failed check does not leave the preferences blocked for the tests
        // that follow.
        QDir().rmdir(prefs);
        QFile::rename(prefs + u".kept"_s, prefs);
        QVERIFY2(!log.lines().filter(u"The last exam snapshot could not be written"_s).isEmpty(),
                 qPrintable(log.lines().join(u'\n')));
    }

    void cloudCopyOfTheRunningExamIsCoalesced()
    {
        const QString uid = signUp(u"a@example.org"_s);
        FakeExamClock clock;
        auto run = exam(3, 30);
        const QString id = run->examId();
        // Waits until the mirror has nothing left to send before reading, so the value is the last
        // one uploaded. With no copy of this exam in the cloud it gives -1, which no expected time
        // matches.
        const auto cloudSeconds = [&] {
            awaitTask(ExamStorageService::mirror().idle());
            for (const DocumentSnapshot& doc : cloudDocs(uid, u"exams"_s))
                if (doc.id == id)
                    return doc.data.value(u"remainingSeconds"_s).toInt();
            return -1;
        };
        clock.pass(10);
        // The first snapshot, at second 1, goes up at once; those of seconds 2 to 10 do not.
        QCOMPARE(cloudSeconds(), 1799);
        clock.pass(10);
        // The next copy is that of second 16, fifteen seconds after the first: 1800 - 16 = 1784.
        // The local record has meanwhile followed to second 20.
        QCOMPARE(cloudSeconds(), 1784);
        QCOMPARE(storedExam(id).remainingSeconds, 1780);
        // What the exam ends with always goes.
        run.reset();
        QCOMPARE(cloudSeconds(), 1780);
    }

    void examAnswersAdvanceAndTheLastEnds()
    {
        FakeExamClock clock;
        auto run = exam(2, 10);
        run->answer(0);  // right
        run->answer(1);  // ignored: final
        QCOMPARE(run->selectedIndex(), std::optional<int>(0));
        // The move to the next question follows a pause after the answer and needs no step of the
        // fake clock, so the test waits for it.
        QTRY_COMPARE(run->currentIndex(), 1);
        run->answer(0);  // wrong
        QTRY_VERIFY(run->finished());
        // Answering the last question ends the exam directly, without the dialog that submit()
        // shows.
        QVERIFY(dialogsShown.isEmpty());
        const ExamRecord saved = storedExam(run->examId());
        QCOMPARE(saved.score, 1);
        QCOMPARE(saved.userAnswers, (QList<std::optional<int>>{0, 0}));
    }

    void submitDialog_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("finished");
        QTest::newRow("Soumettre") << QVariant(true) << true;
        QTest::newRow("Annuler") << QVariant(false) << false;
        // Dismissing must act like Annuler: an invalid reply is not a yes.
        QTest::newRow("dismissed") << QVariant() << false;
    }
    void submitDialog()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, finished);
        FakeExamClock clock;
        auto run = exam(3, 10);
        clock.pass(5);
        nextAnswer = answer;
        run->submit();
        QTRY_COMPARE(dialogsShown, QStringList{u"ExamSubmitDialog"_s});
        QTRY_COMPARE(run->finished(), finished);
        QCOMPARE(run->clockRunning(), !finished);
        // Ten minutes less the five seconds passed; neither the dialog nor its reply costs any
        // time.
        QCOMPARE(run->timeText(), u"09:55"_s);
        QCOMPARE(storedExam(run->examId()).completed, finished);
    }

    void leaveDialog_data()
    {
        QTest::addColumn<QString>("action");
        // True for the rows that leave without submitting. Submitting also emits leaving, which is
        // why the checks below add it by name.
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<QString>("stored");  // completed, snapshot, none
        QTest::newRow("submit") << u"submit"_s << false << u"completed"_s;
        QTest::newRow("save_exit") << u"save_exit"_s << true << u"snapshot"_s;
        QTest::newRow("leave") << u"leave"_s << true << u"none"_s;
        QTest::newRow("cancel") << u"cancel"_s << false << u"snapshot"_s;
        QTest::newRow("dismissed") << u""_s << false << u"snapshot"_s;
    }
    void leaveDialog()
    {
        QFETCH(QString, action);
        QFETCH(bool, leaves);
        QFETCH(QString, stored);
        FakeExamClock clock;
        auto run = exam(3, 10);
        clock.pass(2);
        const QString id = run->examId();
        // The empty action becomes an invalid QVariant, not an empty string, to match what a
        // dismissed dialog gives.
        nextAnswer = action.isEmpty() ? QVariant() : QVariant(action);
        QSignalSpy left(run.get(), &QcmQuizScreenState::leaving);
        run->close();
        QTRY_COMPARE(dialogsShown, QStringList{u"ExamLeaveDialog"_s});
        QTRY_COMPARE(left.size(), action == u"submit"_s || leaves ? 1 : 0);
        QCOMPARE(run->clockRunning(), !leaves && action != u"submit"_s);
        // The record is read after this, because closing may store a last snapshot. For "leave"
        // that must not bring the dropped exam back; for "cancel" the unfinished exam must still
        // be there.
        run.reset();  // the screen closes
        const ExamRecord r = storedExam(id);
        QCOMPARE(r.id.isEmpty() ? u"none"_s : r.completed ? u"completed"_s : u"snapshot"_s, stored);
    }

    void continuesARecord()
    {
        FakeExamClock clock;
        ExamRecord resume;
        resume.id = u"exam_42"_s;
        resume.date = clock.now.addDays(-1);
        resume.durationMinutes = 20;
        resume.questions = numberedQuestions(10);
        resume.total = 10;
        // The right options of the first three questions are 0, 1 and 2, so three answers of 0
        // give one point. The missing seven places are filled up on resuming.
        resume.userAnswers = {0, 0, 0};  // shorter than the questions; one right
        resume.score = 3;                // as stored; recounted
        resume.completed = false;
        resume.remainingSeconds = 725;
        resume.currentIndex = 7;
        ExamStorageService store;
        store.upsert(resume);
        // No minutes are passed: the time comes from the 725 seconds left, 12:05, and index 7
        // shows as question 8.
        auto run = exam(10, 0, resume);
        QCOMPARE(run->counter(), u"Question 8 / 10"_s);
        QCOMPARE(run->timeText(), u"12:05"_s);
        QCOMPARE(run->score(), 1);
        QCOMPARE(run->examId(), u"exam_42"_s);
        QCOMPARE(run->userAnswers().size(), 10);
        run->answer(7 % 3);  // right
        QCOMPARE(run->score(), 2);
        clock.pass(1);
        QCOMPARE(storedExam(u"exam_42"_s).remainingSeconds, 724);
        // The resumed exam keeps its id, so its snapshots replace the old record and do not add a
        // second one.
        QCOMPARE(ExamStorageService::records().size(), 1);
    }

    // The program stopped in the pause after an answer: the record's question is answered.
    void continuesOnAnAnsweredQuestion_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("fourth of ten") << 3;
        QTest::newRow("the last") << 9;
    }
    void continuesOnAnAnsweredQuestion()
    {
        QFETCH(int, index);
        FakeExamClock clock;
        ExamRecord resume;
        resume.id = u"exam_9"_s;
        resume.date = clock.now.addSecs(-60);
        resume.durationMinutes = 20;
        resume.questions = numberedQuestions(10);
        resume.total = 10;
        // Right up to the record's question, which was answered wrong.
        const int given = (index + 1) % 3;
        for (int i = 0; i < index; ++i)
            resume.userAnswers.append(i % 3);
        resume.userAnswers.append(given);
        resume.completed = false;
        resume.remainingSeconds = 600;
        resume.currentIndex = index;
        ExamStorageService().upsert(resume);
        auto run = exam(10, 0, resume);
        QCOMPARE(run->currentIndex(), index);
        // The questions before this one were all answered right and this one wrong, so the score
        // equals the index.
        QCOMPARE(run->score(), index);
        // The answer shows as chosen and stays final.
        QCOMPARE(run->selectedIndex(), std::optional<int>(given));
        QVERIFY(run->answered());
        // An exam must not tell which option was right, so the check is just that the chosen tile
        // looks different from the right one, which was not chosen.
        QVERIFY(fill(*run, given) != fill(*run, index % 3));
        run->answer(index % 3);
        QCOMPARE(run->userAnswers().at(index), std::optional<int>(given));
        QCOMPARE(run->score(), index);
        // Then the exam goes on as after that answer.
        if (index < 9) {
            QTRY_COMPARE(run->currentIndex(), index + 1);
            QVERIFY(!run->answered());
            QVERIFY(!run->selectedIndex());
            // One beat stores a snapshot, which must already name the next question.
            clock.pass(1);
            QCOMPARE(storedExam(u"exam_9"_s).currentIndex, index + 1);
        } else {
            QTRY_VERIFY(run->finished());
            const ExamRecord done = storedExam(u"exam_9"_s);
            QVERIFY(done.completed);
            QCOMPARE(done.score, index);
            QCOMPARE(done.userAnswers.at(index), std::optional<int>(given));
        }
    }

    void continuesWithoutTimeAsANewExam()
    {
        FakeExamClock clock;
        ExamRecord resume;
        resume.id = u"exam_7"_s;
        resume.date = clock.now.addDays(-1);
        resume.durationMinutes = 20;
        resume.questions = numberedQuestions(3);
        resume.total = 3;
        resume.userAnswers = {0, std::nullopt, std::nullopt};
        resume.completed = false;
        // With no time left there is nothing to go on with, so the run takes a new id and the full
        // twenty minutes, and the old record stays beside it: two in all.
        resume.remainingSeconds = 0;
        resume.currentIndex = 99;
        ExamStorageService().upsert(resume);
        auto run = exam(3, 20, resume);
        QVERIFY(run->examId() != u"exam_7"_s);
        QCOMPARE(run->timeText(), u"20:00"_s);
        QCOMPARE(run->currentIndex(), 2);  // clamped to the last question
        clock.pass(1);
        QCOMPARE(ExamStorageService::records().size(), 2);
    }

    void focusLossHoldsTheClock()
    {
        FakeExamClock clock;
        auto run = exam(3, 10);
        clock.pass(3);
        run->applicationStateChanged(Qt::ApplicationInactive);
        QVERIFY(!run->clockRunning());
        QCOMPARE(storedExam(run->examId()).remainingSeconds, 597);
        // A minute without focus costs nothing: the clock stays at 597 seconds and loses the next
        // one after the focus is back.
        clock.pass(60);
        QCOMPARE(run->timeText(), u"09:57"_s);
        run->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(run->clockRunning());
        clock.pass(1);
        QCOMPARE(run->timeText(), u"09:56"_s);
    }

    // The time since the last beat counts when the focus goes, also when a busy thread let no
    // beat through.
    void focusLossCountsTheTimeSinceTheLastBeat()
    {
        FakeExamClock clock;
        auto run = exam(3, 10);
        clock.pass(3);
        // Five seconds with no beat, so the run has to count them itself when the focus goes: 600
        // - 3 - 5 = 592, stored at once.
        clock.clock.jump(std::chrono::seconds(5));
        run->applicationStateChanged(Qt::ApplicationInactive);
        QCOMPARE(run->timeText(), u"09:52"_s);
        QCOMPARE(storedExam(run->examId()).remainingSeconds, 592);
        run->applicationStateChanged(Qt::ApplicationActive);
        clock.pass(1);
        // The five seconds are taken off once, at the loss of focus, and not again on return: 592
        // - 1 = 591.
        QCOMPARE(run->timeText(), u"09:51"_s);
    }
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included here, after the class.
SKYVANE_TEST_MAIN(TestQcmRun)
#include "tst_qcm_run.moc"
