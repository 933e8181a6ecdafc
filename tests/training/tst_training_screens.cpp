// The training screens after a run: the CPL hub, the category choice, the results, the exam
// history (against the local cloud backend) and the review, through their states.
#include "TestMain.h"
#include "TrainingCloud.h"
#include "training/TrainingDialogs.h"
#include "training/cpl/CplScreenState.h"
#include "training/exams/ExamRetest.h"
#include "training/exams/ExamReviewScreenState.h"
#include "training/exams/ExamStorageService.h"
#include "training/exams/MyExamsScreenState.h"
#include "training/exams/QcmResultsScreenState.h"
#include "training/qcm/QcmCategoryScreenState.h"
#include "ui/MessageBar.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// Answers are positions from 0, so the default correct answer 1 is "b". The number in the text is
// what the tests later recognise a question by.
QcmQuestion q(const QString& category, int n, int correct = 1)
{
    return {category, u"Question %1"_s.arg(n), {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}, correct};
}

// Questions of the given categories, each answered right ('r'), wrong ('w') or not ('-').
ExamRecord exam(const QString& id, const QStringList& categories, const QString& answers)
{
    // The answer at position i belongs to the category at position i, so the answers string must
    // be at least as long as the category list.
    ExamRecord r;
    r.id = id;
    r.date = QDateTime(QDate(2025, 3, 7), QTime(9, 5));
    r.durationMinutes = 30;
    for (int i = 0; i < categories.size(); ++i) {
        r.questions.append(q(categories.at(i), i + 1));
        const QChar a = answers.at(i);
        // Position 1 is right because q() makes it the correct answer by default; 2 stands for any
        // wrong one, and an empty optional for a question left open.
        r.userAnswers.append(a == u'r' ? std::optional<int>(1) : a == u'w' ? std::optional<int>(2) : std::nullopt);
        r.score += a == u'r' ? 1 : 0;
    }
    // Score and total follow from the answers: "rw-" gives 1 of 3. Tests that need a record at
    // odds with its questions overwrite these fields afterwards.
    r.total = int(r.questions.size());
    r.categories = categories;
    // Keeps the first occurrence of each name, so B, X, A, B becomes B, X, A.
    r.categories.removeDuplicates();
    return r;
}

// Comparing the numbered texts checks both which questions were picked and their order, and a
// failure prints readable lists.
QStringList texts(const QList<QcmQuestion>& questions)
{
    QStringList out;
    for (const QcmQuestion& x : questions)
        out << x.question;
    return out;
}

QcmBank bank(const QList<int>& sizes)
{
    QcmBank out;
    for (int c = 0; c < sizes.size(); ++c) {
        QList<QcmQuestion> list;
        // Numbers start at 100 times the category's position, so C1 begins at "Question 100" and
        // texts stay distinct while a category has at most 100 questions. A size of 0 gives a
        // category with no questions.
        for (int i = 0; i < sizes.at(c); ++i)
            list.append(q(u"C%1"_s.arg(c), c * 100 + i));
        out.append({u"C%1"_s.arg(c), list});
    }
    return out;
}

} // namespace

// QObject has to be the first base, as moc requires.
class TestTrainingScreens : public QObject, TrainingCloud {
    Q_OBJECT

    QStringList dialogsShown;
    QVariant nextAnswer;

private slots:
    void init()
    {
        startCloud();
        dialogsShown.clear();
        nextAnswer = QVariant(true);
        // The bar is one shared instance, so a message left by an earlier test would make the
        // isVisible checks pass or fail for the wrong reason.
        MessageBar::instance()->hide();
        // Replaces the real dialogs: the page name is noted and the prepared answer returned at
        // once. There is no co_await inside, so no test has to wait for a user.
        TrainingDialogs::setPresenter([this](QString page, QVariantMap) -> QCoro::Task<QVariant> {
            dialogsShown << page;
            co_return nextAnswer;
        });
    }
    void cleanup()
    {
        // The presenter holds a pointer to this test object, so it is taken away before the cloud
        // stops and no dialog can reach the object afterwards. Qt Test runs cleanup after a failed
        // test too.
        TrainingDialogs::setPresenter({});
        stopCloud();
    }

    void hubTileWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("tile");
        // The two widths sit on either side of the step: 1100 itself already gets the wide tile.
        QTest::newRow("1099") << 1099.0 << 300;
        QTest::newRow("1100") << 1100.0 << 360;
    }
    void hubTileWidth()
    {
        QFETCH(double, width);
        QFETCH(int, tile);
        QCOMPARE(CplScreenState::tileWidth(width), tile);
    }

    void resultTexts_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("incorrect");
        QTest::newRow("7 of 20") << 7 << 20 << u"35.0%"_s << u"7 / 20"_s << 13;
        QTest::newRow("2 of 3") << 2 << 3 << u"66.7%"_s << u"2 / 3"_s << 1;
        // 1 of 16 is exactly 6.25%, so this row tells rounding half up (6.3) from rounding half to
        // even (6.2).
        QTest::newRow("1 of 16, half up") << 1 << 16 << u"6.3%"_s << u"1 / 16"_s << 15;
        // A total of 0 must give 0.0% rather than a division by zero.
        QTest::newRow("none") << 0 << 0 << u"0.0%"_s << u"0 / 0"_s << 0;
    }
    void resultTexts()
    {
        QFETCH(int, score);
        QFETCH(int, total);
        QcmResultsScreenState results;
        // The record itself scores 1 of 1, so rows such as 7 of 20 show that the texts come from
        // the score and total passed in. The date and duration come from the record.
        results.setUp(score, total, exam(u"exam_1"_s, {u"A"_s}, u"r"_s));
        // QTEST compares with the column of that name in the current row, so these three columns
        // need no QFETCH.
        QTEST(results.percentText(), "percent");
        QTEST(results.scoreLine(), "line");
        QTEST(results.incorrect(), "incorrect");
        QCOMPARE(results.dateText(), u"2025-03-07  09:05"_s);
        QCOMPARE(results.durationText(), u"30 min"_s);
    }

    void historyTexts_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<QString>("scoreChip");
        QTest::addColumn<QString>("timer");
        QTest::addColumn<QString>("continueText");
        QTest::newRow("18 of 25") << 18 << 25 << true << 0 << u"18/25 (72%)"_s << u"30 min"_s << u"Continue (30 min)"_s;
        QTest::newRow("none") << 0 << 0 << true << 0 << u"0/0 (0%)"_s << u"30 min"_s << u"Continue (30 min)"_s;
        // 1 of 8 is 12.5%, which must show as 13%. The history shows whole percents where the
        // results page keeps one decimal.
        QTest::newRow("1 of 8, half away from zero") << 1 << 8 << true << 0 << u"1/8 (13%)"_s << u"30 min"_s << u"Continue (30 min)"_s;
        // An unfinished exam shows the time it has left: 725 seconds are 12 minutes and 5 seconds.
        QTest::newRow("time left") << 0 << 5 << false << 725 << u"0/5 (0%)"_s << u"12:05"_s << u"Continue (12:05)"_s;
        // Unfinished but with 0 seconds left, the exam shows its full 30 minutes, matching
        // continuePage, which then starts it without a record to resume.
        QTest::newRow("no time left") << 0 << 5 << false << 0 << u"0/5 (0%)"_s << u"30 min"_s << u"Continue (30 min)"_s;
    }
    void historyTexts()
    {
        QFETCH(int, score);
        QFETCH(int, total);
        QFETCH(bool, completed);
        QFETCH(int, remaining);
        // The record has no questions at all, so the score chip can be right just by reading the
        // stored score and total. The review page does the opposite and counts the questions.
        ExamRecord r = exam(u"exam_1"_s, {}, {});
        r.score = score;
        r.total = total;
        r.completed = completed;
        r.remainingSeconds = remaining;
        QTEST(MyExamsScreenState::scoreChip(r), "scoreChip");
        QTEST(MyExamsScreenState::timerChip(r), "timer");
        QTEST(MyExamsScreenState::continueText(r), "continueText");
        QCOMPARE(MyExamsScreenState::dateText(r.date), u"2025-03-07 09:05"_s);
    }

    void retestSelection_data()
    {
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QStringList>("retested");
        QTest::addColumn<QStringList>("retestCategories");
        // Question 2 is right and drops out, taking category X with it. Questions 1, 3 and 4
        // remain, and B, met twice, is listed once at its first place.
        QTest::newRow("B A B") << QStringList{u"B"_s, u"X"_s, u"A"_s, u"B"_s} << u"wr-w"_s
                               << QStringList{u"Question 1"_s, u"Question 3"_s, u"Question 4"_s}
                               << QStringList{u"B"_s, u"A"_s};
        // The questions keep the exam's order, A B A, and are not grouped by category.
        QTest::newRow("A B A") << QStringList{u"A"_s, u"B"_s, u"A"_s} << u"www"_s
                               << QStringList{u"Question 1"_s, u"Question 2"_s, u"Question 3"_s}
                               << QStringList{u"A"_s, u"B"_s};
        // A question left open counts as a mistake, just like a wrong answer.
        QTest::newRow("only unanswered") << QStringList{u"A"_s, u"B"_s} << u"r-"_s << QStringList{u"Question 2"_s}
                                         << QStringList{u"B"_s};
        QTest::newRow("all right") << QStringList{u"A"_s, u"B"_s} << u"rr"_s << QStringList{} << QStringList{};
    }
    void retestSelection()
    {
        QFETCH(QStringList, categories);
        QFETCH(QString, answers);
        QFETCH(QStringList, retested);
        QFETCH(QStringList, retestCategories);
        const ExamRecord r = exam(u"exam_1"_s, categories, answers);
        const ExamRetest::Mistakes mistakes = ExamRetest::mistakesOf(r);
        QCOMPARE(texts(mistakes.questions), retested);
        QCOMPARE(mistakes.categories, retestCategories);
        QCOMPARE(ExamRetest::hasMistakes(r), !retested.isEmpty());
        // An optional pair of page address and properties, empty when there is nothing to retest.
        const auto page = ExamRetest::retestPage(r);
        QCOMPARE(page.has_value(), !retested.isEmpty());
        if (page) {
            QCOMPARE(page->second.value(u"mode"_s).toString(), u"exam"_s);
            QCOMPARE(page->second.value(u"examMinutes"_s).toInt(), 30);
            QCOMPARE(page->second.value(u"categories"_s).toStringList(), retestCategories);
            // A retest is a new run with the full duration of the exam, so it must not carry a
            // record to resume.
            QVERIFY(!page->second.contains(u"resumeRecord"_s));
            // The questions travel to the page inside a QVariant; reading them back shows that
            // none is lost or moved on the way.
            QCOMPARE(texts(questionsFromVariant(page->second.value(u"questions"_s))), retested);
        }
    }

    void retestWithNoMistakeSaysSo()
    {
        QcmResultsScreenState results;
        results.setUp(2, 2, exam(u"exam_1"_s, {u"A"_s, u"B"_s}, u"rr"_s));
        results.retestMistakes();
        // This proves something because init hides the bar before each test.
        QVERIFY(MessageBar::instance()->isVisible());
        QCOMPARE(MessageBar::instance()->text(), u"Aucune erreur à ré-essayer"_s);
    }

    void shortAnswerListsAreReadWithinTheirEnd()
    {
        ExamRecord r = exam(u"exam_1"_s, {u"A"_s, u"B"_s, u"C"_s}, u"rrr"_s);
        // Leaves one answer for three questions. Questions 2 and 3 must then be read as unanswered
        // instead of past the end of the list.
        r.userAnswers.resize(1);
        QCOMPARE(texts(ExamRetest::mistakesOf(r).questions), (QStringList{u"Question 2"_s, u"Question 3"_s}));
        ExamReviewScreenState review;
        review.setRecord(r);
        // The stored score is still 3 from "rrr", so a count of 1 shows that the review counts the
        // answers themselves.
        QCOMPARE(review.correctCount(), 1);
        QCOMPARE(review.cards()->rowCount(), 3);
        QCOMPARE(review.cards()->data(review.cards()->index(2), ExamReviewModel::YourAnswerRole).toString(),
                 u"Votre réponse: -"_s);
    }

    void reviewReadsTheQuestionsWhateverTheTotal_data()
    {
        QTest::addColumn<int>("total");
        QTest::newRow("total above") << 9;
        QTest::newRow("total below") << 1;
    }
    void reviewReadsTheQuestionsWhateverTheTotal()
    {
        QFETCH(int, total);
        ExamRecord r = exam(u"exam_1"_s, {u"A"_s, u"B"_s, u"C"_s}, u"rw-"_s);
        // The stored total is set to 9 or 1 while the record holds 3 questions.
        r.total = total;
        ExamReviewScreenState review;
        review.setRecord(r);
        QCOMPARE(review.cards()->rowCount(), 3);
        // Both numbers come from the questions: 1 right of 3, 33.3% shown as 33%. With the stored
        // total the badge would read 1/9 or 1/1.
        QCOMPARE(review.badgeText(), u"1/3  (33%)"_s);
        review.setOnlyMistakes(true);
        // Positions in the exam, counted from 0: the wrong second question and the open third one.
        QCOMPARE(review.missedIndices(), (QList<int>{1, 2}));
        QCOMPARE(review.cards()->rowCount(), 2);
    }

    void reviewFilterShowsTheMistakesWithTheirNumbers()
    {
        QString answers = u"rrrrrrrrrr"_s;
        // Positions 2, 5 and 9 become questions 3, 6 and 10: two wrong and one open, which leaves
        // 7 right of 10.
        answers[2] = u'w';
        answers[5] = u'-';
        answers[9] = u'w';
        ExamReviewScreenState review;
        review.setRecord(exam(u"exam_1"_s, QStringList(10, u"A"_s), answers));
        QCOMPARE(review.badgeText(), u"7/10  (70%)"_s);
        QVERIFY(review.canRetest());
        review.setOnlyMistakes(true);
        QCOMPARE(review.errorsText(), u"3 erreurs"_s);
        QStringList headers;
        for (int i = 0; i < review.cards()->rowCount(); ++i)
            headers << review.cards()->data(review.cards()->index(i), ExamReviewModel::HeaderRole).toString();
        // The filter hides cards but each keeps its number in the whole exam, so the second card
        // shown is Q6 and not Q2.
        QCOMPARE(headers, (QStringList{u"Q3. Question 3"_s, u"Q6. Question 6"_s, u"Q10. Question 10"_s}));
        const QModelIndex wrong = review.cards()->index(0);
        QCOMPARE(review.cards()->data(wrong, ExamReviewModel::CorrectRole).toBool(), false);
        const QVariantList options = review.cards()->data(wrong, ExamReviewModel::OptionsRole).toList();
        QStringList kinds;
        for (const QVariant& o : options)
            kinds << o.toMap().value(u"kind"_s).toString();
        // Question 3 was answered with position 2 while position 1 is correct, so "b" is marked
        // right, "c" wrong and the other three stay plain.
        QCOMPARE(kinds, (QStringList{u"plain"_s, u"right"_s, u"wrong"_s, u"plain"_s, u"plain"_s}));
        // The letter is derived from the position: 4 gives E.
        QCOMPARE(options.at(4).toMap().value(u"text"_s).toString(), u"E - e"_s);
        QCOMPARE(review.cards()->data(wrong, ExamReviewModel::YourAnswerRole).toString(), u"Votre réponse: C"_s);
        QCOMPARE(review.cards()->data(wrong, ExamReviewModel::RightAnswerRole).toString(), u"Réponse correcte: B"_s);
    }

    void reviewOfAPerfectExam()
    {
        ExamReviewScreenState review;
        review.setRecord(exam(u"exam_1"_s, QStringList(25, u"A"_s), QString(25, u'r')));
        QCOMPARE(review.badgeText(), u"25/25  (100%)"_s);
        QVERIFY(!review.canRetest());
        review.setOnlyMistakes(true);
        // With no mistake the filter leaves an empty list and the count says 0; it does not fall
        // back to showing all the cards.
        QCOMPARE(review.errorsText(), u"0 erreurs"_s);
        QCOMPARE(review.cards()->rowCount(), 0);
        ExamReviewScreenState none;
        none.setRecord(exam(u"exam_0"_s, {}, {}));
        // A record without questions must give 0% and not divide by zero.
        QCOMPARE(none.badgeText(), u"0/0  (0%)"_s);
    }

    void breakpoints()
    {
        // Each pair tests the last width below a limit and the limit itself: the stacked layout
        // holds while the width is smaller, so 480 is already side by side.
        QVERIFY(ExamReviewScreenState::toolbarStacked(479));
        QVERIFY(!ExamReviewScreenState::toolbarStacked(480));
        QVERIFY(ExamReviewScreenState::cardStacked(419));
        QVERIFY(!ExamReviewScreenState::cardStacked(420));
        QVERIFY(MyExamsScreenState::stacked(419));
        QVERIFY(!MyExamsScreenState::stacked(420));
        QVERIFY(QcmResultsScreenState::stacked(599));
        QVERIFY(!QcmResultsScreenState::stacked(600));
        QVERIFY(QcmCategoryScreenState::stacked(599));
        QVERIFY(!QcmCategoryScreenState::stacked(600));
        // Columns change at 560, 820 and 1100, and the limit itself belongs to the wider layout.
        const QList<std::pair<double, int>> grid{{559, 1}, {560, 2}, {819, 2}, {820, 3}, {1099, 3}, {1100, 4}};
        for (const auto& [width, columns] : grid)
            QCOMPARE(QcmCategoryScreenState::columns(width), columns);
    }

    void categoryChoiceCountFollowsTheSelection()
    {
        QcmCategoryScreenState choice;
        choice.setBank(bank({10, 5, 40}));
        QVERIFY(!choice.anySelected());
        QVERIFY(choice.canSelectAll());
        // With nothing chosen there are no questions to count, yet the maximum stays at 1, so the
        // count never has an empty range.
        QCOMPARE(choice.maximum(), 1);
        QCOMPARE(choice.questionCount(), 1);
        choice.toggle(2);
        QCOMPARE(choice.maximum(), 40);
        // Choosing a category raises the limit to its 40 questions but leaves the count where it
        // was.
        QCOMPARE(choice.questionCount(), 1);
        for (int i = 0; i < 10; ++i)
            choice.increment();
        // Ten steps up from 1.
        QCOMPARE(choice.questionCount(), 11);
        choice.toggle(2);
        choice.toggle(0);
        choice.toggle(1);
        // C0 and C1 together offer 10 + 5 = 15 questions, so 12 is within the limit.
        choice.setQuestionCount(12);
        QCOMPARE(choice.questionCount(), 12);
        choice.toggle(1);
        QCOMPARE(choice.maximum(), 10);
        // Without C1 just 10 questions are left, and the count of 12 is brought down to the new
        // maximum.
        QCOMPARE(choice.questionCount(), 10);
        choice.toggle(0);
        QCOMPARE(choice.maximum(), 1);
        // Removing the last category brings both back to the starting value of 1.
        QCOMPARE(choice.questionCount(), 1);
        choice.selectAll();
        QVERIFY(!choice.canSelectAll());
        QCOMPARE(choice.selected(), (QStringList{u"C0"_s, u"C1"_s, u"C2"_s}));
        choice.toggle(1);
        QVERIFY(choice.canSelectAll());
        QCOMPARE(choice.selected(), (QStringList{u"C0"_s, u"C2"_s}));
    }

    void categoryChoiceRuns()
    {
        QcmCategoryScreenState choice;
        choice.setBank(bank({3, 4, 0}));
        choice.toggle(0);
        choice.toggle(1);
        choice.setQuestionCount(5);
        QList<QcmQuestion> run = choice.runQuestions();
        QCOMPARE(run.size(), 5);
        // The test checks the number of questions and their categories, not which ones were drawn
        // or in what order.
        for (const QcmQuestion& x : run)
            QVERIFY(x.category == u"C0"_s || x.category == u"C1"_s);
        auto page = choice.runPage();
        QVERIFY(page);
        QCOMPARE(page->second.value(u"mode"_s).toString(), u"study"_s);
        // A study run has no time limit, so the property is absent and not merely 0.
        QVERIFY(!page->second.contains(u"examMinutes"_s));

        choice.setExamMode(true);
        page = choice.runPage();
        QVERIFY(page);
        // Exam mode takes all the questions of the chosen categories, 3 + 4 = 7, and passes over
        // the count of 5.
        QCOMPARE(questionsFromVariant(page->second.value(u"questions"_s)).size(), 7);
        QCOMPARE(page->second.value(u"examMinutes"_s).toInt(), 30);
        QCOMPARE(page->second.value(u"categories"_s).toStringList(), (QStringList{u"C0"_s, u"C1"_s}));
        choice.setDurationIndex(4);
        // Leaving exam mode and coming back must keep the chosen duration of 60 minutes, and the
        // study count of 5 must survive as well.
        choice.setExamMode(false);
        choice.setExamMode(true);
        QCOMPARE(choice.examDuration(), 60);
        QCOMPARE(choice.questionCount(), 5);

        choice.clear();
        choice.toggle(2);
        // C2 has no questions, but the maximum is still 1. The count alone therefore cannot tell
        // that there is nothing to run, and runPage has to answer with an empty optional.
        QCOMPARE(choice.maximum(), 1);
        QVERIFY(!choice.runPage());
    }

    void historyLoadsAndContinues()
    {
        ExamStorageService store;
        ExamRecord old = exam(u"exam_1"_s, {u"A"_s, u"B"_s}, u"rw"_s);
        ExamRecord running = exam(u"exam_2"_s, {u"A"_s, u"B"_s}, u"r-"_s);
        // One minute later than the other exam, which makes it the newest and puts it at the top
        // of the history.
        running.date = running.date.addSecs(60);
        running.completed = false;
        running.remainingSeconds = 725;
        running.currentIndex = 1;
        store.upsert(old);
        store.upsert(running);
        MyExamsScreenState history;
        // True from construction until the first load ends, so the screen can tell "not read yet"
        // from "no exams".
        QVERIFY(history.loading());
        history._loadExams();
        QVERIFY(!history.loading());
        QCOMPARE(history.model()->rowCount(), 2);
        const QModelIndex first = history.model()->index(0);
        // The top row holds exam_2, so the title's number does not come from the id.
        QCOMPARE(history.model()->data(first, ExamListModel::TitleRole).toString(), u"Examen 1"_s);
        QCOMPARE(history.model()->data(first, ExamListModel::ContinueTextRole).toString(), u"Continue (12:05)"_s);
        const auto [url, resumed] = MyExamsScreenState::continuePage(history.exams().at(0));
        QCOMPARE(ExamRecord::fromVariant(resumed.value(u"resumeRecord"_s)).remainingSeconds, 725);
        QCOMPARE(resumed.value(u"mode"_s).toString(), u"exam"_s);
        // The same unfinished exam with its time used up: its page must carry no record to resume.
        ExamRecord spent = running;
        spent.remainingSeconds = 0;
        QVERIFY(!MyExamsScreenState::continuePage(spent).second.contains(u"resumeRecord"_s));
        // The second row is the older exam, whose second answer is wrong.
        QVERIFY(history.model()->data(history.model()->index(1), ExamListModel::HasMistakesRole).toBool());
    }

    void historyDeletes_data()
    {
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<bool>("cloudFails");
        QTest::addColumn<QString>("message");
        // An empty message in these rows means that nothing is deleted; the test derives all its
        // expected counts from that.
        QTest::newRow("confirmed") << QVariant(true) << false << u"Examen supprimé"_s;
        QTest::newRow("cloud fails") << QVariant(true) << true << u"Examen supprimé sur cet appareil, mais pas dans le cloud"_s;
        QTest::newRow("cancelled") << QVariant(false) << false << QString();
        // Closing the dialog without an answer gives an invalid QVariant, which must be taken as a
        // no.
        QTest::newRow("dismissed") << QVariant() << false << QString();
    }
    void historyDeletes()
    {
        QFETCH(QVariant, answer);
        QFETCH(bool, cloudFails);
        QFETCH(QString, message);
        const QString uid = signUp(u"a@example.org"_s);
        ExamStorageService store;
        store.upsert(exam(u"exam_1"_s, {u"A"_s}, u"r"_s));
        store.upsert(exam(u"exam_2"_s, {u"A"_s}, u"w"_s));
        // Uploads run in the background, so the count of cloud documents is meaningful once the
        // mirror is idle.
        awaitTask(ExamStorageService::mirror().idle());
        QCOMPARE(cloudDocs(uid, u"exams"_s).size(), 2);
        if (cloudFails)
            scripted->scriptedDocuments.failingRemoves.insert(u"users/"_s + uid + u"/exams/exam_1"_s);
        nextAnswer = answer;
        MyExamsScreenState history;
        history._loadExams();
        // Both exams have the same date, so their order is not relied on. The target is found by
        // its id, because the scripted failure is for exam_1.
        const ExamRecord target = history.exams().at(history.exams().at(0).id == u"exam_1"_s ? 0 : 1);
        awaitTask(history._deleteOne(target));
        // Asked exactly once in each row, also where the exam is then kept.
        QCOMPARE(dialogsShown, QStringList{u"GlassConfirmDialog"_s});
        const bool deleted = !message.isEmpty();
        QCOMPARE(history.exams().size(), deleted ? 1 : 2);
        // The deletion on the device goes through even when the cloud refuses it; the message
        // tells the two cases apart.
        QCOMPARE(ExamStorageService::records().size(), deleted ? 1 : 2);
        QCOMPARE(MessageBar::instance()->isVisible(), deleted);
        if (deleted)
            QCOMPARE(MessageBar::instance()->text(), message);
        awaitTask(ExamStorageService::mirror().idle());
        // The cloud copy is gone just when the deletion was confirmed and the cloud accepted it;
        // the other rows still hold both documents.
        QCOMPARE(cloudDocs(uid, u"exams"_s).size(), deleted && !cloudFails ? 1 : 2);
    }

    void historyDeletesAll()
    {
        const QString uid = signUp(u"a@example.org"_s);
        nextAnswer = QVariant(true);
        MyExamsScreenState empty;
        empty._loadExams();
        QVERIFY(empty.empty());
        awaitTask(empty._deleteAll());
        // With nothing stored, the deletion still ends with its success message.
        QCOMPARE(MessageBar::instance()->text(), u"Tous les examens ont été supprimés"_s);
    }

    void historyDeletesAllSaysWhenTheCloudKeepsThem()
    {
        const QString uid = signUp(u"a@example.org"_s);
        ExamStorageService store;
        store.upsert(exam(u"exam_1"_s, {u"A"_s}, u"r"_s));
        store.upsert(exam(u"exam_2"_s, {u"A"_s}, u"w"_s));
        awaitTask(ExamStorageService::mirror().idle());
        const QString path = u"users/"_s + uid + u"/exams/exam_2"_s;
        // One of the two removals fails, so the result is partly done: exam_1 leaves the cloud and
        // exam_2 stays, which is the single document counted below.
        scripted->scriptedDocuments.failingRemoves.insert(path);
        MyExamsScreenState history;
        history._loadExams();
        awaitTask(history._deleteAll());
        QVERIFY(history.empty());
        QCOMPARE(MessageBar::instance()->text(),
                 u"Tous les examens ont été supprimés sur cet appareil, mais pas dans le cloud"_s);
        QCOMPARE(cloudDocs(uid, u"exams"_s).size(), 1);

        // The removal is taken up again at the next sign-in, and the exam never comes back.
        scripted->scriptedDocuments.failingRemoves.clear();
        signOut();
        signIn(u"a@example.org"_s);
        // The sign-in starts the work in the background, so the check is repeated until it holds
        // or the time runs out.
        QTRY_VERIFY(cloudDocs(uid, u"exams"_s).isEmpty());
        awaitTask(ExamStorageService::mirror().idle());
        // Gives a late download time to bring the exam back, which the next check would then
        // catch.
        QTest::qWait(50);
        QVERIFY(ExamStorageService::records().isEmpty());
        // The list of removals still owed to the cloud must be dropped once they are done.
        QVERIFY(!PreferenceStore::instance().getString(u"exam_records_v1_removals"_s));
    }

    void deletionThatCannotBeWrittenKeepsItsCard_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("one") << false;
        QTest::newRow("all") << true;
    }
    void deletionThatCannotBeWrittenKeepsItsCard()
    {
        QFETCH(bool, all);
        ExamStorageService store;
        store.upsert(exam(u"exam_1"_s, {u"A"_s}, u"r"_s));
        store.upsert(exam(u"exam_2"_s, {u"A"_s}, u"w"_s));
        MyExamsScreenState history;
        history._loadExams();
        // The preferences file cannot be replaced: a folder stands in its place.
        const QString file = PreferenceStore::instance().filePath();
        // The real file is moved aside and a folder made under its name, so that saving the
        // preferences fails during the deletion.
        QVERIFY(QFile::rename(file, file + u".kept"_s));
        QVERIFY(QDir().mkdir(file));
        if (all)
            awaitTask(history._deleteAll());
        else
            awaitTask(history._deleteOne(history.exams().at(0)));
        // The file is put back before the comparisons, because a failed QCOMPARE leaves the
        // function at once and the folder would stay in the way of later tests.
        QVERIFY(QDir().rmdir(file));
        QVERIFY(QFile::rename(file + u".kept"_s, file));
        // Both cards stay on screen, also when just one was to go: the list may not drop an exam
        // that is still stored.
        QCOMPARE(history.exams().size(), 2);
        // A sentence: the file and the system's words are left to the log.
        QCOMPARE(MessageBar::instance()->text(), u"La suppression n'a pas pu être enregistrée sur cet appareil."_s);
        QCOMPARE(ExamStorageService::records().size(), 2);
    }

    void historyDeletesAllRecords()
    {
        const QString uid = signUp(u"a@example.org"_s);
        ExamStorageService store;
        // There is no wait for the mirror between this save and the deletion, so the upload may
        // still be under way; the cloud must end up empty all the same.
        store.upsert(exam(u"exam_1"_s, {u"A"_s}, u"r"_s));
        MyExamsScreenState history;
        history._loadExams();
        QCOMPARE(history.exams().size(), 1);
        awaitTask(history._deleteAll());
        QVERIFY(history.empty());
        QVERIFY(ExamStorageService::records().isEmpty());
        // The removal from the cloud also runs in the background and has to finish before the
        // documents are counted.
        awaitTask(ExamStorageService::mirror().idle());
        QVERIFY(cloudDocs(uid, u"exams"_s).isEmpty());
    }
};

// As the Q_OBJECT class lives in this .cpp, the moc output included below supplies its meta-object
// code.
SKYVANE_TEST_MAIN(TestTrainingScreens)
#include "tst_training_screens.moc"
