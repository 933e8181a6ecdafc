// The question bank: the loader's table of texts, and the bank the program ships.
#include "AwaitTask.h"
#include "LogCapture.h"
#include "TestMain.h"
#include "training/TrainingDates.h"
#include "training/bookmarks/BookmarksService.h"
#include "training/qcm/QcmQuestionService.h"
#include "core/AppException.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;

// Checks a question bank from its JSON text to the questions the program ships, along with the
// helpers for image markers, bookmark ids, dates and percentages. Qt Test runs a slot once per row
// of the slot whose name adds _data, and each QFETCH must use the name and type that slot gave its
// column. The early tests feed small JSON texts straight to the parser, so they need no file. The
// shipped-bank tests load the real asset through a coroutine and wait for it with awaitTask. The
// tests keep no state in the class, so each one loads the bank again.
class TestQcmBank : public QObject {
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QByteArray>("json");
        // "category:count,..." of what loads, or "error"
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty object") << QByteArray("{}") << u""_s;
        QTest::newRow("empty category") << QByteArray(R"({"A": []})") << u"A:0"_s;
        // The keys are neither ascending nor descending, so a loader that walks a QJsonObject,
        // which sorts its keys, would fail this row.
        QTest::newRow("file order, not sorted")
            << QByteArray(R"({"Zulu": [{"question":"q","options":["a"],"correctOptionIndex":0}], "Alpha": [], "Mike": []})")
            << u"Zulu:1,Alpha:0,Mike:0"_s;
        QTest::newRow("extra members dropped")
            << QByteArray(R"({"A": [{"question":"q","options":["a","b"],"correctOptionIndex":1,"hint":"x"}]})") << u"A:1"_s;
        QTest::newRow("index as text") << QByteArray(R"({"A": [{"question":"q","options":["a"],"correctOptionIndex":"0"}]})")
                                       << u"error"_s;
        // With three options, index 2 would be in range, so the row fails on the way the number is
        // written and not on its value.
        QTest::newRow("index 2.0 is not an integer")
            << QByteArray(R"({"A": [{"question":"q","options":["a","b","c"],"correctOptionIndex":2.0}]})") << u"error"_s;
        QTest::newRow("option is a number") << QByteArray(R"({"A": [{"question":"q","options":["a",2],"correctOptionIndex":0}]})")
                                            << u"error"_s;
        QTest::newRow("question missing") << QByteArray(R"({"A": [{"options":["a"],"correctOptionIndex":0}]})") << u"error"_s;
        QTest::newRow("category not a list") << QByteArray(R"({"A": {}})") << u"error"_s;
        QTest::newRow("top level a list") << QByteArray(R"([])") << u"error"_s;
        QTest::newRow("not JSON") << QByteArray("{\"A\": [") << u"error"_s;
        QTest::newRow("question not an object") << QByteArray(R"({"A": [3]})") << u"error"_s;
    }

    void parses()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QString got;
        try {
            // Builds the summary the rows expect: one category with one question gives "A:1", and
            // an empty bank joins to the empty string.
            QStringList parts;
            for (const QcmCategory& c : QcmQuestionService::parse(json))
                parts << c.first + u':' + QString::number(c.second.size());
            got = parts.join(u',');
        } catch (const AppException& e) {
            // An error must carry a message. Only AppException becomes "error", so a row expecting
            // "error" cannot be met by another exception type.
            QVERIFY(!e.message().isEmpty());
            got = u"error"_s;
        }
        QCOMPARE(got, expected);
    }

    // A question, option or category longer than a screen lays out at once (20,000 characters)
    // is set aside with a line in the log; the bank keeps the rest. At the bound it loads.
    void longTextsAreSetAside_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("option");
        // the questions of the category that load ("" when it is set aside), and the log line
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("logged");
        // The two lengths sit on either side of the limit: 20,000 still loads, and 20,001 is the
        // shortest text that is set aside.
        const QString atBound(20000, u'W');
        const QString over(20001, u'W');
        const QString megabyte(1000 * 1000, u'W');
        const QStringList all{u"first"_s, u"long"_s, u"last"_s};
        const QStringList two{u"first"_s, u"last"_s};
        // Three questions survive here, and the one under test appears as "long" because the test
        // shortens big texts to that word.
        QTest::newRow("question at the bound") << u"A"_s << atBound << u"b"_s << all << QString();
        QTest::newRow("option at the bound") << u"A"_s << u"long"_s << atBound << all << QString();
        QTest::newRow("category at the bound") << atBound << u"long"_s << u"b"_s << all << QString();
        // Questions are counted from 1 in the log, so the middle one of three is "question 2".
        QTest::newRow("question over")
            << u"A"_s << over << u"b"_s << two
            << u"\"A\", question 2 is set aside: the question is 20001 characters long, over the 20000 it may hold"_s;
        QTest::newRow("question of a megabyte")
            << u"A"_s << megabyte << u"b"_s << two
            << u"\"A\", question 2 is set aside: the question is 1000000 characters long, over the 20000 it may hold"_s;
        // The question itself is short, yet one overlong option drops the whole question. Options
        // are counted from 1 too.
        QTest::newRow("option over")
            << u"A"_s << u"long"_s << over << two
            << u"\"A\", question 2 is set aside: option 2 is 20001 characters long, over the 20000 it may hold"_s;
        // The message leaves out the category's name, unlike the question rows, which quote it.
        QTest::newRow("category over")
            << over << u"long"_s << u"b"_s << QStringList{}
            << u"A category of the question bank is set aside: its name is 20001 characters long, over the 20000 it may hold"_s;
    }
    void longTextsAreSetAside()
    {
        QFETCH(QString, category);
        QFETCH(QString, question);
        QFETCH(QString, option);
        QFETCH(QStringList, kept);
        QFETCH(QString, logged);
        // The right answer is the short "a" at index 0, so the text under test is never the
        // correct option.
        const auto item = [](const QString& text, const QString& second) {
            return QJsonObject{{u"question"_s, text}, {u"options"_s, QJsonArray{u"a"_s, second}}, {u"correctOptionIndex"_s, 0}};
        };
        // The tested question stands between two short ones, and "Other" stands beside its
        // category, so the test sees whether a rejection takes its neighbours with it.
        QJsonObject root{{category, QJsonArray{item(u"first"_s, u"b"_s), item(question, option), item(u"last"_s, u"b"_s)}},
                         {u"Other"_s, QJsonArray{item(u"other"_s, u"b"_s)}}};
        // Must exist before parse is called, as the expected line is written during that call.
        const LogCapture capture;
        const QcmBank bank = QcmQuestionService::parse(QJsonDocument(root).toJson());
        // The names are kept apart from the questions because a category that loads empty gets no
        // entry in the hash; only this list tells it from one that was set aside.
        QStringList names;
        QHash<QString, QStringList> questions;
        for (const auto& [name, list] : bank) {
            names.append(name);
            for (const QcmQuestion& q : list)
                questions[name].append(q.question.size() > 100 ? u"long"_s : q.question);
        }
        QCOMPARE(names.contains(category), !kept.isEmpty());
        // For a category that is absent, value() returns an empty list, which matches the empty
        // "kept" of the overlong category.
        QCOMPARE(questions.value(category), kept);
        QCOMPARE(questions.value(u"Other"_s), QStringList{u"other"_s});
        // Narrowed to one logging category so that unrelated messages do not count. The comparison
        // then demands exactly one line, or none when everything fits.
        const QStringList lines = capture.lines().filter(u"skyvane.training: "_s);
        QCOMPARE(lines, logged.isEmpty() ? QStringList{} : QStringList{u"skyvane.training: "_s + logged});
    }

    void keepsQuestionContent()
    {
        const QcmBank bank = QcmQuestionService::parse(
            R"({"Météo": [{"question":"Voici IMG::: assets/x.png","options":["un","deux"],"correctOptionIndex":1}]})");
        const QcmQuestion q = bank.at(0).second.at(0);
        // The JSON has no category member inside the question; the loader fills it from the key
        // the list stands under.
        QCOMPARE(q.category, u"Météo"_s);
        // The marker stays in the stored text. Splitting it off is left to splitQuestionContent.
        QCOMPARE(q.question, u"Voici IMG::: assets/x.png"_s);
        QCOMPARE(q.options, (QStringList{u"un"_s, u"deux"_s}));
        QCOMPARE(q.correctOptionIndex, 1);
        QCOMPARE(QcmQuestion::fromJson(q.toJson()), q);
        // Pins the number of members written, so a field added to toJson must be reflected here.
        QCOMPARE(q.toJson().keys().size(), 4);
    }

    void splitsImageMarker_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("path");
        QTest::newRow("no marker") << u"Plain"_s << u"Plain"_s << u""_s;
        // Spaces are trimmed at both ends and around the marker, so neither part keeps any.
        QTest::newRow("caption and path") << u"  Voici  IMG:::  assets/qcm/haltere.png "_s << u"Voici"_s
                                          << u"assets/qcm/haltere.png"_s;
        QTest::newRow("image alone") << u"IMG:::assets/qcm/haltere.png"_s << u""_s << u"assets/qcm/haltere.png"_s;
    }

    void splitsImageMarker()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(QString, path);
        const QuestionContent c = splitQuestionContent(text);
        QCOMPARE(c.caption, caption);
        QCOMPARE(c.imagePath, path);
    }

    void imagesOnlyFromAssets_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("resolves");
        QTest::newRow("shipped image") << u"assets/qcm/haltere.png"_s << true;
        // Differs from the row above only in the file name: a well-formed path is not enough, the
        // image has to be there.
        QTest::newRow("missing image") << u"assets/qcm/none.png"_s << false;
        // Starts with the permitted folder but climbs out of it, so a test of the prefix alone
        // would let it through.
        QTest::newRow("way out") << u"assets/../../etc/passwd"_s << false;
        QTest::newRow("absolute") << u"/etc/passwd"_s << false;
        QTest::newRow("outside assets") << u"qt/qml/Skyvane/shell/HomeScreen.qml"_s << false;
        QTest::newRow("an address") << u"file:///etc/passwd"_s << false;
    }

    void imagesOnlyFromAssets()
    {
        QFETCH(QString, path);
        QFETCH(bool, resolves);
        QCOMPARE(!assetImageUrl(path).isEmpty(), resolves);
    }

    // The bank is read on a worker: the call returns before it is parsed, and the questions come
    // back through the event loop.
    void theBankComesThroughTheEventLoop()
    {
        // The service is a temporary that ends with this statement, so the task outlives it.
        QCoro::Task<QcmBank> load = QcmQuestionService().loadQuestions();
        // Has to come before awaitTask: once the event loop runs, the load may finish.
        QVERIFY(!load.isReady());
        const QcmBank bank = awaitTask(std::move(load));
        QVERIFY(!bank.isEmpty());
    }

    void shippedBankIsSound()
    {
        const QcmBank bank = awaitTask(QcmQuestionService().loadQuestions());
        QVERIFY(bank.size() >= 8 && bank.size() <= 10);
        // These two flags are raised by any question in the bank. Without them the image check
        // below could pass without having looked at a single image.
        bool images = false;
        bool fiveOptions = false;
        for (const auto& [name, questions] : bank) {
            QVERIFY2(questions.size() >= 40, qPrintable(name));
            // Starts anew for each category, so a question may recur in another category but not
            // within its own.
            QSet<QString> texts;
            for (const QcmQuestion& q : questions) {
                QVERIFY2(q.options.size() >= 2, qPrintable(q.question));
                for (const QString& option : q.options)
                    QVERIFY2(!option.trimmed().isEmpty(), qPrintable(q.question));
                QVERIFY2(!texts.contains(q.question), qPrintable(q.question));
                texts.insert(q.question);
                QVERIFY2(q.correctOptionIndex >= 0 && q.correctOptionIndex < q.options.size(), qPrintable(q.question));
                // Works on a copy, since the bank is const. The call returns how many entries it
                // removed, so 0 means the options all differ.
                QVERIFY2(QStringList(q.options).removeDuplicates() == 0, qPrintable(q.question));
                const QuestionContent content = splitQuestionContent(q.question);
                if (content.hasMarker) {
                    images = true;
                    QVERIFY2(!assetImageUrl(content.imagePath).isEmpty(), qPrintable(content.imagePath));
                }
                fiveOptions |= q.options.size() == 5;
                const QString id = BookmarksService::qidFor(q);
                // The limit is in UTF-8 bytes, not characters: an "é" counts for two.
                QVERIFY2(id.toUtf8().size() <= 1500, qPrintable(id));
                QVERIFY(!id.contains(u'/'));
            }
        }
        QVERIFY(images);
        QVERIFY(fiveOptions);
    }

    // Answering one position everywhere must not pass: no position is right for more than 35 % of
    // a category's questions.
    void shippedKeyIsSpread()
    {
        const QcmBank bank = awaitTask(QcmQuestionService().loadQuestions());
        // An empty bank would skip the loop and pass without a check.
        QVERIFY(!bank.isEmpty());
        for (const auto& [name, questions] : bank) {
            QHash<int, int> right;
            for (const QcmQuestion& q : questions)
                ++right[q.correctOptionIndex];
            // Only positions that are right at least once have an entry. Multiplying both sides
            // keeps the test in whole numbers: of 40 questions, 14 give 1400 against 1400 and
            // pass, while 15 give 1500 and fail.
            for (auto it = right.cbegin(); it != right.cend(); ++it)
                QVERIFY2(it.value() * 100 <= questions.size() * 35,
                         qPrintable(name + u": option "_s + QString::number(it.key()) + u" right "_s
                                    + QString::number(it.value()) + u" / "_s + QString::number(questions.size())));
        }
    }

    // Picking the longest option must not pass either: in no category is the right option alone
    // the longest in more than 35 % of the questions.
    void shippedKeyIsNotTheLongest()
    {
        const QcmBank bank = awaitTask(QcmQuestionService().loadQuestions());
        QVERIFY(!bank.isEmpty());
        for (const auto& [name, questions] : bank) {
            int longest = 0;
            for (const QcmQuestion& q : questions) {
                bool alone = true;
                // A tie clears the flag. With lengths 12, 9 and 12 and the first option right, the
                // third is not shorter, so the question does not count. Reading the right option
                // relies on the index range that shippedBankIsSound checks.
                for (qsizetype i = 0; i < q.options.size(); ++i)
                    alone &= i == q.correctOptionIndex || q.options.at(i).size() < q.options.at(q.correctOptionIndex).size();
                longest += alone;
            }
            QVERIFY2(longest * 100 <= questions.size() * 35,
                     qPrintable(name + u": the right option alone the longest in "_s + QString::number(longest) + u" / "_s
                                + QString::number(questions.size())));
        }
    }

    // Every question of the shipped file names the text it rests on in its "source" member, which
    // the loader does not read.
    void shippedQuestionsNameTheirSource()
    {
        const QcmBank bank = awaitTask(QcmQuestionService().loadQuestions());
        QFile file(QString::fromLatin1(QcmQuestionService::kAsset));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject raw = QJsonDocument::fromJson(file.readAll()).object();
        // Equal counts here and for each list below mean the loader set nothing aside from the
        // shipped file.
        QCOMPARE(raw.size(), bank.size());
        for (const auto& [name, questions] : bank) {
            // Looked up by name, because QJsonObject sorts its keys while the bank keeps the order
            // of the file.
            const QJsonArray list = raw.value(name).toArray();
            QCOMPARE(list.size(), questions.size());
            for (qsizetype i = 0; i < list.size(); ++i) {
                const QJsonObject element = list.at(i).toObject();
                // Confirms that both lists are in step, so the source checked next belongs to the
                // question named on failure.
                QCOMPARE(element.value(u"question"_s).toString(), questions.at(i).question);
                const QJsonValue source = element.value(u"source"_s);
                // isString comes first because toString gives an empty text for other types.
                // Blanks around the source do not count toward the five characters.
                QVERIFY2(source.isString() && source.toString().trimmed().size() >= 5,
                         qPrintable(questions.at(i).question));
            }
        }
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime local(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
        // QDateTime holds milliseconds, so the last three digits are lost and .123456 compares
        // equal to .123.
        QTest::newRow("six digits") << u"2024-03-05T14:07:09.123456"_s << local;
        QTest::newRow("three digits") << u"2024-03-05T14:07:09.123"_s << local;
        QTest::newRow("no fraction") << u"2024-03-05T14:07:09"_s << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        QTest::newRow("Z") << u"2024-03-05T14:07:09.123Z"_s
                           << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123), QTimeZone::utc()).toLocalTime();
        // 14:07:09 at two hours ahead of UTC is 12:07:09 UTC. QDateTime compares moments, so the
        // row holds whatever zone the machine is in.
        QTest::newRow("offset") << u"2024-03-05T14:07:09+02:00"_s
                                << QDateTime(QDate(2024, 3, 5), QTime(12, 7, 9), QTimeZone::utc()).toLocalTime();
        // An invalid QDateTime stands for "nothing parsed" in the expected column.
        QTest::newRow("not a date") << u"yesterday"_s << QDateTime();
        QTest::newRow("month 13") << u"2024-13-05T14:07:09"_s << QDateTime();
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> parsed = TrainingDates::parse(text);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed)
            QCOMPARE(*parsed, expected);
    }

    void writesMicroseconds()
    {
        const QDateTime d(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
        // The three digits below a millisecond are written as zeros, and reading the text back
        // yields the same moment.
        QCOMPARE(TrainingDates::format(d), u"2024-03-05T14:07:09.123000"_s);
        QCOMPARE(TrainingDates::parse(TrainingDates::format(d)), d);
    }

    void percentages_data()
    {
        QTest::addColumn<int>("score");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("oneDecimal");
        // Halves round up: 12.5 becomes 13, where rounding half to even would give 12.
        QTest::newRow("1/8") << 1 << 8 << u"13"_s << u"12.5"_s;
        // 6.25 shows the same rule at one decimal, giving 6.3, while the whole figure rounds down
        // to 6.
        QTest::newRow("1/16") << 1 << 16 << u"6"_s << u"6.3"_s;
        QTest::newRow("2/3") << 2 << 3 << u"67"_s << u"66.7"_s;
        QTest::newRow("7/20") << 7 << 20 << u"35"_s << u"35.0"_s;
        QTest::newRow("18/25") << 18 << 25 << u"72"_s << u"72.0"_s;
        // A total of zero must give zero instead of a division by it.
        QTest::newRow("none") << 0 << 0 << u"0"_s << u"0.0"_s;
    }

    void percentages()
    {
        QFETCH(int, score);
        QFETCH(int, total);
        QFETCH(QString, whole);
        QFETCH(QString, oneDecimal);
        QCOMPARE(percentWhole(score, total), whole);
        QCOMPARE(percentOneDecimal(score, total), oneDecimal);
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included after the class for its
// slots to be found.
SKYVANE_TEST_MAIN(TestQcmBank)
#include "tst_qcm_bank.moc"
