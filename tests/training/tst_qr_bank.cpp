// The Q/R bank: the parser's table of lines, and the bank the program ships.
#include "AwaitTask.h"
#include "LogCapture.h"
#include "TestMain.h"
#include "training/bookmarks/BookmarksService.h"
#include "training/flashcards/QuestionService.h"
#include "training/qcm/QcmQuestion.h"

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// "category|question|answer" per card, answers' line feeds shown as "/", cards joined by " ; ".
QString describe(const QuestionList& cards)
{
    // An empty list gives an empty text, while a card without an answer still shows its two bars,
    // so the two cases stay apart in the table.
    QStringList parts;
    for (const Question& c : cards)
        parts << c.category + u'|' + c.question + u'|' + QString(c.answer).replace(u'\n', u'/');
    return parts.join(u" ; "_s);
}

} // namespace

// Checks QuestionService from both ends: parse() on small texts whose cards are written out in
// full, then the shipped bank through loadQuestions(). The small cases fix the rules for headers,
// numbered question lines and answer lines, together with the length limit. The last test assumes
// those rules and looks at content: known categories, a source for every answer, pictures that can
// be found, and distinct bookmark ids.
class TestQrBank : public QObject {
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << u""_s << u""_s;
        // Text after a header but before any question has no card to belong to and is dropped.
        QTest::newRow("no question line") << u"METEOROLOGIE\nDu texte\n"_s << u""_s;
        // A question line is digits, a full stop or hyphen with or without blanks around it, and a
        // text ending in a question mark. The prefix is removed, but the blank before the question
        // mark stays.
        QTest::newRow("full stop") << u"1.Q ?\nA"_s << u"|Q ?|A"_s;
        QTest::newRow("blank and hyphen") << u"12 - Q?\nA"_s << u"|Q?|A"_s;
        QTest::newRow("blanks around full stop") << u"3  .  Q?\nA"_s << u"|Q?|A"_s;
        QTest::newRow("parenthesis is no prefix") << u"1. Q?\n2) R?"_s << u"|Q?|2) R?"_s;
        QTest::newRow("letter before digits") << u"1. Q?\na1. R?"_s << u"|Q?|a1. R?"_s;
        QTest::newRow("no digits") << u"1. Q?\n. R?"_s << u"|Q?|. R?"_s;
        // Digits here means 0 to 9. A check that accepts any Unicode digit would take this line
        // for a second question.
        QTest::newRow("Arabic-Indic digits are no prefix") << u"1. Q?\n\u0661. R?"_s << u"|Q?|\u0661. R?"_s;
        QTest::newRow("prefix without question mark is an answer")
            << u"1. Q?\n2. Une réponse numérotée"_s << u"|Q?|2. Une réponse numérotée"_s;
        QTest::newRow("blanks after the question mark") << u"1. Q?   \nA"_s << u"|Q?|A"_s;
        QTest::newRow("before the first header") << u"1. Q?\nA\nNAVIGATION\n2. R?\nB"_s
                                                 << u"|Q?|A ; NAVIGATION|R?|B"_s;
        QTest::newRow("blank lines and indentation vanish") << u"1. Q?\n   un\n\n\t deux  \n"_s << u"|Q?|un/deux"_s;
        // Headers match in any case, and the card carries the category in capitals.
        QTest::newRow("lower-case header") << u"technique de vol\n1. Q?\nA"_s << u"TECHNIQUE DE VOL|Q?|A"_s;
        // The names are compared with their accents, so this is not the header METEOROLOGIE. The
        // line joins the open card's answer, or is dropped if there is none, as in the next row.
        QTest::newRow("accented header is an answer") << u"1. Q?\nMÉTÉOROLOGIE"_s << u"|Q?|MÉTÉOROLOGIE"_s;
        QTest::newRow("accented header dropped with no card open") << u"MÉTÉOROLOGIE\n1. Q?"_s << u"|Q?|"_s;
        // A line that is just a header word closes the card even where it was meant as an answer.
        // The line after it is lost too, since no card is open.
        QTest::newRow("header word as answer line ends the card")
            << u"DEFINITIONS\n1. Q?\nNavigation\nsuite"_s << u"DEFINITIONS|Q?|"_s;
        QTest::newRow("no trailing line feed") << u"AEROTECHNIQUE\n1. Q?\nA\n2. R?\nB"_s
                                               << u"AEROTECHNIQUE|Q?|A ; AEROTECHNIQUE|R?|B"_s;
        QTest::newRow("lines after a header are dropped") << u"1. Q?\nA\nNAVIGATION\nencore A\n2. R?\nB"_s
                                                         << u"|Q?|A ; NAVIGATION|R?|B"_s;
        QTest::newRow("card without answer") << u"1. Q?\n2. R?\nB"_s << u"|Q?| ; |R?|B"_s;
        // Cards keep the order of the text: the second NAVIGATION card comes after the
        // METEOROLOGIE one and is not moved up to the first.
        QTest::newRow("header twice gathers cards")
            << u"NAVIGATION\n1. Q?\nMETEOROLOGIE\n1. R?\nnavigation\n1. S?"_s
            << u"NAVIGATION|Q?| ; METEOROLOGIE|R?| ; NAVIGATION|S?|"_s;
        QTest::newRow("byte-order mark before a header") << u"\uFEFFREGLEMENTATION\n1. Q?\nA"_s
                                                        << u"REGLEMENTATION|Q?|A"_s;
        QTest::newRow("non-breaking spaces") << u"\u00A0AEROMEDECINE\u00A0\n1.\u00A0Q ?\u00A0\n\u00A0A\u00A0"_s
                                             << u"AEROMEDECINE|Q ?|A"_s;
        QTest::newRow("Unicode white space inside the prefix")
            << u"1. Q?\n2\u00A0. R ?\n3.\u2003S?\n4\u3000-\u202FT?"_s << u"|Q?| ; |R ?| ; |S?| ; |T?|"_s;
        QTest::newRow("CR LF") << u"NAVIGATION\r\n1. Q?\r\nA\r\n\r\nB\r\n"_s << u"NAVIGATION|Q?|A/B"_s;
        QTest::newRow("image marker kept as text") << u"1. Q?\nIMG:::assets/qcm/haltere.png\nA"_s
                                                   << u"|Q?|IMG:::assets/qcm/haltere.png/A"_s;
    }

    void parses()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(QuestionService::parse(text)), expected);
    }

    // A card whose question or answer is longer than a screen lays out at once (20,000
    // characters) is set aside with a line in the log; the other cards stay. At the bound it
    // loads.
    void longCardsAreSetAside_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("logged");
        // One over the limit as an answer. As a question it gets a question mark as well, so the
        // log names 20002 characters.
        const QString over(20001, u'W');
        QTest::newRow("question at the bound") << QString(19999, u'W') + u'?' << u"B"_s << true << QString();
        QTest::newRow("answer at the bound") << u"Q?"_s << QString(20000, u'W') << true << QString();
        // 9999 + 1 + 10000 = 20000. The raw text has 20003 characters, but the length is measured
        // once the blank line is gone and the lines are joined.
        QTest::newRow("answer of lines at the bound") << u"Q?"_s << QString(9999, u'W') + u"\n  \n"_s + QString(10000, u'W') << true << QString();
        QTest::newRow("question over") << over + u'?' << u"B"_s << false
                                       << u"Q/R card 2 is set aside: its question is 20002 characters long, over the 20000 it may hold"_s;
        QTest::newRow("answer over") << u"Q?"_s << over << false
                                     << u"Q/R card 2 is set aside: its answer is 20001 characters long, over the 20000 it may hold"_s;
        QTest::newRow("answer of a megabyte") << u"Q?"_s << QString(1000 * 1000, u'W') << false
                                              << u"Q/R card 2 is set aside: its answer is 1000000 characters long, over the 20000 it may hold"_s;
        // The line feed that joins the two lines counts as well: 10000 + 1 + 10000 = 20001.
        QTest::newRow("answer of lines over") << u"Q?"_s << QString(10000, u'W') + u"\n"_s + QString(10000, u'W') << false
                                              << u"Q/R card 2 is set aside: its answer is 20001 characters long, over the 20000 it may hold"_s;
    }
    void longCardsAreSetAside()
    {
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(bool, kept);
        QFETCH(QString, logged);
        const LogCapture capture;
        // The tested card stands between two short ones, which makes it card 2 in the log and
        // shows whether its neighbours survive.
        const QuestionList cards = QuestionService::parse(u"NAVIGATION\n1. First?\nA\n2. "_s + question + u'\n' + answer + u"\n3. Last?\nC"_s);
        QStringList questions;
        // Long questions are shortened to a word, so that a failed comparison stays readable.
        for (const Question& card : cards)
            questions.append(card.question.size() > 100 ? u"long"_s : card.question);
        const QStringList expected = kept ? QStringList{u"First?"_s, question.size() > 100 ? u"long"_s : question, u"Last?"_s}
                                          : QStringList{u"First?"_s, u"Last?"_s};
        QCOMPARE(questions, expected);
        if (kept)  // the blank line dropped, the lines joined by one line feed
            QCOMPARE(cards.at(1).answer.size(), answer.contains(u'\n') ? 20000 : answer.size());
        // The lines of a card set aside must go with it and not run into the card that follows.
        QCOMPARE(cards.last().answer, u"C"_s);
        const QStringList lines = capture.lines().filter(u"skyvane.training: "_s);
        // The whole list is compared, so a second message, or a message for a card that is kept,
        // fails as well.
        QCOMPARE(lines, logged.isEmpty() ? QStringList{} : QStringList{u"skyvane.training: "_s + logged});
    }

    void crlfReadsLikeLf()
    {
        // A \x escape takes in all hex digits that follow. The M after \xBF is not one and ends
        // it; a header starting with A to F would be swallowed here.
        const QByteArray lf = "\xEF\xBB\xBFMETEOROLOGIE\n1. Q?\nun\n\ndeux\nNAVIGATION\n2 - R?\n";
        QByteArray crlf = lf;
        crlf.replace("\n", "\r\n");
        QCOMPARE(QuestionService::parse(crlf), QuestionService::parse(lf));
        // Without this the comparison above would also hold if both texts gave no cards at all.
        QCOMPARE(QuestionService::parse(lf).size(), 2);
    }

    // The bank is read on a worker: the call returns before it is parsed, and the cards come
    // back through the event loop.
    void theBankComesThroughTheEventLoop()
    {
        // The service is a temporary, gone at the end of this statement while the load is still
        // pending, so the load must not depend on it.
        QCoro::Task<QuestionList> load = QuestionService().loadQuestions();
        QVERIFY(!load.isReady());
        // A task can be moved but not copied, so it is handed over to the wait.
        const QuestionList cards = awaitTask(std::move(load));
        QVERIFY(!cards.isEmpty());
    }

    void shippedBankIsSound()
    {
        const QuestionList cards = awaitTask(QuestionService().loadQuestions());
        QHash<QString, int> counts;
        QSet<QString> ids;
        bool image = false;
        static const QRegularExpression marker(u"IMG:::(\\S+)"_s);
        for (const Question& c : cards) {
            // The loop is mostly checks on single cards; the counts, ids and image flag it gathers
            // are judged after it.
            QVERIFY2(QuestionService::headers().contains(c.category), qPrintable(c.question));
            QVERIFY(c.question.endsWith(u'?'));
            ++counts[c.category];
            ids.insert(BookmarksService::qidForQr(c));
            // The answer, then one line naming the text it was checked against, both in the text
            // that the run shows, which ends at the first picture.
            const qsizetype picture = c.answer.indexOf(u"IMG:::"_s);
            // Trimming removes the line feed before the first picture; otherwise the last line
            // would be empty and not the source.
            const QStringList lines = c.answer.left(picture < 0 ? c.answer.size() : picture).trimmed().split(u'\n');
            QVERIFY2(lines.size() >= 2 && !lines.first().trimmed().isEmpty(), qPrintable(c.question));
            // "Source : " is nine characters, so a length over 14 asks for a name of at least six.
            QVERIFY2(lines.last().startsWith(u"Source : "_s) && lines.last().size() > 14, qPrintable(c.question));
            // Pictures come last, one to a line.
            if (picture >= 0)
                for (const QString& line : c.answer.mid(picture).split(u'\n'))
                    QVERIFY2(marker.match(line).capturedLength() == line.size(), qPrintable(c.question));
            for (const auto& m : marker.globalMatch(c.answer)) {
                image = true;
                QVERIFY2(!assetImageUrl(m.captured(1)).isEmpty(), qPrintable(m.captured(1)));
            }
        }
        // Every category was checked against headers() above, so eight different ones means that
        // eight headers have cards.
        QCOMPARE(counts.size(), 8);
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            QVERIFY2(it.value() >= 25, qPrintable(it.key()));
        // Two cards with the same id would share one bookmark.
        QCOMPARE(ids.size(), cards.size());
        // At least one picture must have been seen, or the picture checks in the loop would have
        // passed without testing anything.
        QVERIFY(image);
    }
};

SKYVANE_TEST_MAIN(TestQrBank)
#include "tst_qr_bank.moc"
