// The Q/R selection (categories, count, draw) and the flash-card run (keys, score, images).
#include "TestMain.h"
#include "training/flashcards/QrScreenState.h"
#include "training/flashcards/QuizScreenState.h"
#include "training/TrainingDialogs.h"
#include "training/bookmarks/BookmarksService.h"
#include "AwaitTask.h"

#include <QSet>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

// Numbers the cards from 0 within each entry, so {NAVIGATION, 2} gives "NAVIGATION 0 ?" and
// "NAVIGATION 1 ?". A category listed twice starts again at 0 and repeats a question text, so a
// test that tells cards apart by their question must list each category once.
QuestionList bank(const QList<std::pair<QString, int>>& sizes)
{
    QuestionList cards;
    for (const auto& [category, n] : sizes)
        for (int i = 0; i < n; ++i)
            cards.append({category, category + u' ' + QString::number(i) + u" ?"_s, u"R"_s});
    return cards;
}

// The same n gives equal cards on every call, which lets a test work out a card's id from a
// second, separate list.
QuestionList cards(int n)
{
    return bank({{u"NAVIGATION"_s, n}});
}

} // namespace

// Each test builds its own state object, but the slide duration and the dialog presenter are
// static and outlive a test, so a test that changes one puts it back. Bookmarks are shared too:
// what one BookmarksService object writes, the next one reads.
class TestQrRun : public QObject {
    Q_OBJECT

private slots:
    // At 1 ms a slide is over almost at once, so the waits on sliding() stay short. The setting
    // holds for every run created afterwards.
    void initTestCase() { QuizScreenState::setSlideDurationMs(1); }

    void categoriesSortedAndCounted()
    {
        QrScreenState s;
        QVERIFY(s.loading());
        // NAVIGATION comes in two separate entries, 2 and 1, to check that they merge into one row
        // of 3. The empty category is kept as a row and sorts first, which puts NAVIGATION at row
        // 2.
        s.setQuestions(bank({{u"NAVIGATION"_s, 2}, {u""_s, 1}, {u"AEROMEDECINE"_s, 3}, {u"NAVIGATION"_s, 1}}));
        QVERIFY(!s.loading());
        QCOMPARE(s.categoryNames(), (QStringList{u""_s, u"AEROMEDECINE"_s, u"NAVIGATION"_s}));
        QCOMPARE(s.categories()->value(2, "cardCount").toInt(), 3);
        QVERIFY(!s.anySelected());
        // With nothing selected the count still holds its starting 10 although the maximum is 0.
        // The draw is empty all the same.
        QCOMPARE(s.questionCount(), 10.0);
        QCOMPARE(s.maxQuestions(), 0);
        QVERIFY(s.drawCards().isEmpty());
    }

    void countFollowsSelection()
    {
        QrScreenState s;
        s.setQuestions(bank({{u"A"_s, 4}, {u"B"_s, 50}, {u"C"_s, 2}}));
        // The starting count of 10 is cut to the 4 cards that A holds.
        s.toggleCategory(u"A"_s);
        QCOMPARE(s.questionCount(), 4.0);
        QCOMPARE(s.maxQuestions(), 4);
        // A larger selection raises the maximum, 4 + 50 = 54, but leaves the count at 4: the
        // earlier cut is not undone.
        s.toggleCategory(u"B"_s);
        QCOMPARE(s.questionCount(), 4.0);
        QCOMPARE(s.maxQuestions(), 54);
        s.toggleCategory(u"C"_s);
        s.setQuestionCount(10);
        // Before this tap the selection holds 4 + 50 + 2 = 56 cards and the count is 10. Without B
        // only 4 + 2 = 6 remain, so the count drops to 6.
        s.toggleCategory(u"B"_s);
        QCOMPARE(s.maxQuestions(), 6);
        QCOMPARE(s.questionCount(), 6.0);
        s.selectAll();
        QVERIFY(s.allSelected());
        // Clearing takes the count to 0, and the next selection brings it up to 1. From there the
        // steps stay between 1 and the 2 cards of C: the decrement has no effect, and neither does
        // the second increment.
        s.clearSelection();
        QCOMPARE(s.questionCount(), 0.0);
        s.toggleCategory(u"C"_s);
        QCOMPARE(s.questionCount(), 1.0);
        s.decrement();
        QCOMPARE(s.questionCount(), 1.0);
        s.increment();
        s.increment();
        QCOMPARE(s.questionCount(), 2.0);
    }

    // The tiles: each category's name, count and tick, as the taps leave them.
    void tilesFollowTheSelection()
    {
        QrScreenState s;
        s.setQuestions(bank({{u"B"_s, 50}, {u"A"_s, 4}, {u"C"_s, 2}}));
        // The model is fetched once and read after every tap, so the state has to update this same
        // object and not hand out a new one.
        RowListModel* tiles = s.categories();
        // Reads the ticks row by row, so the names come in the model's sorted order and not in the
        // order of the taps: C then A still reads as A, C.
        const auto ticked = [tiles] {
            QStringList names;
            for (int row = 0; row < tiles->count(); ++row)
                if (tiles->value(row, "selected").toBool())
                    names.append(tiles->value(row, "name").toString());
            return names;
        };
        QCOMPARE(tiles->count(), 3);
        QCOMPARE(tiles->value(0, "name").toString(), u"A"_s);
        QCOMPARE(tiles->value(0, "cardCount").toInt(), 4);
        QCOMPARE(tiles->value(1, "cardCount").toInt(), 50);
        QCOMPARE(ticked(), QStringList{});
        s.toggleCategory(u"C"_s);
        s.toggleCategory(u"A"_s);
        QCOMPARE(ticked(), (QStringList{u"A"_s, u"C"_s}));
        s.toggleCategory(u"C"_s);
        QCOMPARE(ticked(), QStringList{u"A"_s});
        s.selectAll();
        QCOMPARE(ticked(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        s.clearSelection();
        QCOMPARE(ticked(), QStringList{});
    }

    void drawsDistinctCardsOfTheSelection()
    {
        QrScreenState s;
        // B's 5 cards stay unselected, so one of them in a draw would show that the draw ignores
        // the selection. Asking for 10 of A's 30 leaves room for draws to differ.
        s.setQuestions(bank({{u"A"_s, 30}, {u"B"_s, 5}}));
        s.toggleCategory(u"A"_s);
        s.setQuestionCount(10);
        QSet<QString> orders;
        for (int round = 0; round < 5; ++round) {
            const QuestionList drawn = s.drawCards();
            QCOMPARE(drawn.size(), 10);
            QSet<QString> seen;
            QString order;
            for (const Question& c : drawn) {
                QCOMPARE(c.category, u"A"_s);
                seen.insert(c.question);
                // Joins the questions in drawn order, so two draws give the same string only if
                // they hold the same cards in the same sequence.
                order += c.question;
            }
            QCOMPARE(seen.size(), 10);
            orders.insert(order);
        }
        // Two different orders among the five draws are enough, so a draw that happens to repeat
        // an earlier one does not fail the test.
        QVERIFY(orders.size() > 1);
    }

    void keys_data()
    {
        // Each script starts on the first of 5 unanswered cards. The percentage is the score over
        // the cards answered so far, not over all 5: "rkrkrn" gives 2 of 3, shown as 67%, and with
        // no answer yet it is 0%.
        QTest::addColumn<QString>("script"); // r reveal, k knew, n not yet, < Left, > Right, _ Space
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("percent");
        QTest::newRow("start") << u""_s << 0 << false << 0 << u"0%"_s;
        QTest::newRow("space reveals") << u"_"_s << 0 << true << 0 << u"0%"_s;
        QTest::newRow("space twice keeps it shown") << u"__"_s << 0 << true << 0 << u"0%"_s;
        QTest::newRow("right reveals") << u">"_s << 0 << true << 0 << u"0%"_s;
        QTest::newRow("right on a revealed card stays") << u">>"_s << 0 << true << 0 << u"0%"_s;
        QTest::newRow("left on the first card") << u"<"_s << 0 << false << 0 << u"0%"_s;
        QTest::newRow("known moves on") << u"rk"_s << 1 << false << 1 << u"100%"_s;
        QTest::newRow("known known not yet") << u"rkrkrn"_s << 3 << false << 2 << u"67%"_s;
        QTest::newRow("back shows the answer") << u"rkrn<"_s << 1 << true << 1 << u"50%"_s;
        // The script reaches index 2 with 1 of 2 known, then goes back to card 1, which was
        // answered "not yet". The later "knew" moves on to index 2 again but leaves the score at 1
        // and the percentage at 50%.
        QTest::newRow("second answer does not count") << u"rkrn<k"_s << 2 << false << 1 << u"50%"_s;
    }

    void keys()
    {
        QFETCH(QString, script);
        QFETCH(int, index);
        QFETCH(bool, shown);
        QFETCH(int, score);
        QFETCH(QString, percent);
        QuizScreenState run;
        run.setCards(cards(5));
        for (QChar c : script) {
            switch (c.unicode()) {
            case 'r': run.reveal(); break;
            case 'k': run.next(true); break;
            case 'n': run.next(false); break;
            // The arrow and space keys must be reported as handled even where they change nothing,
            // such as Left on the first card.
            case '<': QVERIFY(run.key(Qt::Key_Left)); break;
            case '>': QVERIFY(run.key(Qt::Key_Right)); break;
            case '_': QVERIFY(run.key(Qt::Key_Space)); break;
            }
            // An answer given during a slide can be ignored, so each step waits for the slide to
            // end. Steps that start no slide pass straight through.
            QTRY_VERIFY(!run.sliding());
        }
        QCOMPARE(run.currentIndex(), index);
        QCOMPARE(run.showAnswer(), shown);
        QCOMPARE(run.score(), score);
        QCOMPARE(run.percentText(), percent);
        QVERIFY(!run.key(Qt::Key_A));
    }

    void twoQuickAnswersMoveOneCard()
    {
        QuizScreenState run;
        run.setCards(cards(4));
        run.reveal();
        run.next(true);
        // This call comes before the event loop has run, so the slide of the first answer is still
        // going. It must neither move a second card nor add to the score.
        run.next(true);
        QTRY_VERIFY(!run.sliding());
        QCOMPARE(run.currentIndex(), 1);
        QCOMPARE(run.score(), 1);
    }

    void knownOnTheLastCardWhileGoingBackEnds()
    {
        // A slide of 200 ms is long enough for the answer below to arrive while the run is still
        // going back.
        QuizScreenState::setSlideDurationMs(200);
        QuizScreenState run;
        run.setCards(cards(2));
        QSignalSpy finished(&run, &QuizScreenState::finished);
        run.reveal();
        run.next(false);
        QTRY_COMPARE(run.currentIndex(), 1);
        QTRY_VERIFY(!run.sliding());
        run.reveal();
        run.previous();
        QVERIFY(run.sliding());
        // The slide back to the first card has begun, yet this answer counts for the last card and
        // ends the run at once. The score is 1 because the first card was answered "not yet".
        run.next(true);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), 1);
        QVERIFY(!run.sliding());
        // Waits longer than the 200 ms slide. Had the move back survived the end of the run, the
        // index would have become 0 by now.
        QTest::qWait(300);
        QCOMPARE(run.currentIndex(), 1);
        QuizScreenState::setSlideDurationMs(1);
    }

    void lastCardFinishes_data()
    {
        QTest::addColumn<bool>("knew");
        QTest::addColumn<int>("score");
        QTest::newRow("known") << true << 1;
        QTest::newRow("not yet") << false << 0;
    }

    void lastCardFinishes()
    {
        QFETCH(bool, knew);
        QFETCH(int, score);
        QuizScreenState run;
        run.setCards(cards(1));
        QSignalSpy finished(&run, &QuizScreenState::finished);
        run.reveal();
        run.next(knew);
        // The signal is expected as soon as next() returns, with no wait: a run of one card has no
        // next card to slide to.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), score);
        QCOMPARE(finished.at(0).at(1).toInt(), 1);
    }

    void bookmarksTheCardOnShow()
    {
        QuizScreenState run;
        run.setCards(cards(2));
        // The id comes from a card built afresh, so it has to depend on the card's content and not
        // on the object held by the run.
        const QString id = BookmarksService::qidForQr(cards(2).at(0));
        QVERIFY(!run.bookmarked());
        run.toggleBookmark();
        // The run's own flag may change a little later than the call, hence the wait. Once it has,
        // a new service object must see the bookmark at once.
        QTRY_VERIFY(run.bookmarked());
        QVERIFY(BookmarksService().isBookmarked(id));
        run.toggleBookmark();
        QTRY_VERIFY(!run.bookmarked());
        QVERIFY(!BookmarksService().isBookmarked(id));
    }

    // What the note dialog gives back, over the bookmark state the card had.
    void noteDialogResults_data()
    {
        // An invalid result and an empty string are different answers: the first leaves the old
        // note alone, the second removes it. Removing a note never adds or drops the bookmark
        // itself.
        QTest::addColumn<bool>("markedBefore");
        QTest::addColumn<QString>("noteBefore");
        QTest::addColumn<QVariant>("result"); // invalid: dismissed
        QTest::addColumn<bool>("markedAfter");
        QTest::addColumn<QString>("noteAfter");
        QTest::newRow("saved on a card without bookmark") << false << u""_s << QVariant(u"Revoir"_s) << true << u"Revoir"_s;
        QTest::newRow("saved over a note") << true << u"Ancienne"_s << QVariant(u"Nouvelle"_s) << true << u"Nouvelle"_s;
        QTest::newRow("deleted keeps the bookmark") << true << u"Ancienne"_s << QVariant(u""_s) << true << u""_s;
        QTest::newRow("deleted on a card without bookmark") << false << u""_s << QVariant(u""_s) << false << u""_s;
        QTest::newRow("blank save acts as a deletion") << true << u"Ancienne"_s << QVariant(u"   "_s) << true << u""_s;
        QTest::newRow("dismissed keeps the old note") << true << u"Ancienne"_s << QVariant() << true << u"Ancienne"_s;
    }

    void noteDialogResults()
    {
        QFETCH(bool, markedBefore);
        QFETCH(QString, noteBefore);
        QFETCH(QVariant, result);
        QFETCH(bool, markedAfter);
        QFETCH(QString, noteAfter);
        // The row's name goes into the question, so each row has a card of its own and does not
        // start with a bookmark left by an earlier row.
        const Question card{u"METEOROLOGIE"_s, QString::fromUtf8(QTest::currentDataTag()) + u" ?"_s, u"R"_s};
        if (markedBefore)
            BookmarksService().toggleBookmarkQr(card, noteBefore.isEmpty() ? std::nullopt : std::optional(noteBefore));
        QString shown;
        QVariantMap shownWith;
        // Stands in for the real dialog and answers at once with the row's result. It captures
        // this function's locals by reference, so it has to be unset before they go out of scope.
        TrainingDialogs::setPresenter([&](QString page, QVariantMap properties) -> QCoro::Task<QVariant> {
            shown = page;
            shownWith = properties;
            co_return result;
        });
        QuizScreenState run;
        run.setCards({card});
        // The run learns its bookmark state after setCards() has returned. Opening the note before
        // that could pass on an empty old note.
        QTRY_COMPARE(run.bookmarked(), markedBefore);
        run.editNote();
        QTRY_COMPARE(shown, u"QrNoteDialog"_s);
        QCOMPARE(shownWith.value(u"note"_s).toString(), noteBefore);
        const QString id = BookmarksService::qidForQr(card);
        QTRY_COMPARE(BookmarksService().isBookmarked(id), markedAfter);
        QCOMPARE(BookmarksService().noteFor(id).value_or(QString()), noteAfter);
        QTRY_COMPARE(run.bookmarked(), markedAfter);
        QTRY_COMPARE(run.currentNote(), noteAfter);
        TrainingDialogs::setPresenter({});
    }

    void bookmarkWithANoteStays()
    {
        const Question card{u"NAVIGATION"_s, u"Que vaut un nœud ?"_s, u"1 NM/h"_s};
        BookmarksService().toggleBookmarkQr(card, u"Une note"_s);
        QuizScreenState run;
        run.setCards({card});
        QTRY_VERIFY(run.bookmarked());
        run.toggleBookmark();
        // The expected outcome is that nothing changes, so there is no event to wait for. The
        // fixed pause gives an unwanted removal time to show up.
        QTest::qWait(50);
        QVERIFY(BookmarksService().isBookmarked(BookmarksService::qidForQr(card)));
        QVERIFY(run.bookmarked());
    }

    void answerParts_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("images");
        QTest::newRow("text only") << u"  Une réponse \n"_s << u"Une réponse"_s << 0;
        QTest::newRow("image only") << u"IMG:::assets/qcm/haltere.png"_s << u""_s << 1;
        // The text is only what stands before the first marker, so "entre" and "après" are dropped
        // while both pictures count. The second path ends at the space before "après".
        QTest::newRow("text, image, text, image")
            << u"Avant\nIMG:::assets/qcm/haltere.png\nentre\nIMG:::assets/qcm/piste_27.png après"_s << u"Avant"_s << 2;
        // A marker still cuts the text when its file does not exist: "Voir" remains and the
        // picture list is empty.
        QTest::newRow("missing asset gives no picture") << u"Voir IMG:::assets/qcm/none.png"_s << u"Voir"_s << 0;
    }

    void answerParts()
    {
        QFETCH(QString, answer);
        QFETCH(QString, text);
        QFETCH(int, images);
        QCOMPARE(QuizScreenState::answerTextOf(answer), text);
        QCOMPARE(QuizScreenState::answerImagesOf(answer).size(), images);
    }
};

SKYVANE_TEST_MAIN(TestQrRun)
#include "tst_qr_run.moc"
