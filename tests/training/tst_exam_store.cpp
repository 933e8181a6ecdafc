// The exam history: its records, local merge rules and the mirror in the real local cloud,
// with a scripted cloud that fails or never answers.
#include "LogCapture.h"
#include "TestMain.h"
#include "TrainingCloud.h"
#include "core/AppException.h"
#include "training/TrainingDates.h"
#include "account/AuthService.h"
#include "platform/AppDirectories.h"
#include "platform/LocalFile.h"
#include "training/TrainingStores.h"
#include "training/bookmarks/BookmarksService.h"
#include "training/exams/ExamStorageService.h"
#include "ui/ThemeService.h"

#include <QJsonArray>
#include <QDir>
#include <QJsonDocument>
#include <QSignalSpy>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// A whole second, so the written date ends in six zeros, and the base from which the tests space
// their records.
const QDateTime kTen(QDate(2024, 3, 5), QTime(10, 0));

QcmQuestion question(int correct = 1)
{
    return {u"Météo"_s, u"Q"_s, {u"a"_s, u"b"_s, u"c"_s}, correct};
}

// The defaults agree with each other, so a test can spoil one member at a time: two questions and
// a total of 2, a right first answer and an open second one for a score of 1, and 20 minutes,
// which allows at most 1200 seconds left.
ExamRecord record(const QString& id, QDateTime date, bool completed = false, int remaining = 0, int index = 0)
{
    ExamRecord r;
    r.id = id;
    r.date = date;
    r.durationMinutes = 20;
    r.total = 2;
    r.categories = {u"Météo"_s};
    r.questions = {question(), question(2)};
    r.userAnswers = {1, std::nullopt};
    r.score = 1;
    r.completed = completed;
    r.remainingSeconds = remaining;
    r.currentIndex = index;
    return r;
}

// Writes the list straight into the preferences, past the service. That lets a test set up states
// which upsert() would have merged, such as two records with the same id.
void store(const QList<ExamRecord>& list)
{
    QJsonArray a;
    for (const ExamRecord& r : list)
        a.append(r.toJson());
    PreferenceStore::instance().setString(u"exam_records_v1"_s, QString::fromUtf8(QJsonDocument(a).toJson()));
}

// The raw text under the key, for checks on what is really stored. A missing key gives an empty
// text here, so a test that must tell the two apart asks the preferences directly.
QString stored()
{
    return PreferenceStore::instance().getString(u"exam_records_v1"_s).value_or(QString());
}

// Takes an ordered_json because QJsonObject sorts its keys, which would hide the order in which
// the members were written.
QStringList memberNames(const nlohmann::ordered_json& object)
{
    QStringList out;
    for (const auto& [key, value] : object.items())
        out << QString::fromStdString(key);
    return out;
}

QString runningFile()
{
    return AppDirectories::applicationSupport() + u"/exam_running.json"_s;
}

// Keeps the order of the list, so comparing ids also checks how the records are sorted.
QStringList ids(const QList<ExamRecord>& list)
{
    QStringList out;
    for (const ExamRecord& r : list)
        out << r.id;
    return out;
}

} // namespace

// The tests follow one record between three places: the list in the preferences, the file of
// running exams and the signed-in account's documents in the cloud. Local calls take effect at
// once, while the mirror sends and receives behind them, so a test waits for the mirror to be idle
// before it looks at the cloud. The preferences and the mirror are shared by all service objects,
// which is why a new service can be made for each call.
class TestExamStore : public QObject, TrainingCloud {
    Q_OBJECT

    ExamStorageService exams() { return ExamStorageService(); }
    QList<ExamRecord> all() { return ExamStorageService().getAll(); }

private slots:
    // Every test runs on the local cloud and on the Firebase one over the loopback fakes.
    void initTestCase_data() { addBackendRows(); }
    void init() { startCloud(backendRow()); }
    void cleanup() { stopCloud(); }

    void recordReadsDefaultsAndRefusesWrongTypes_data()
    {
        QTest::addColumn<QString>("change");  // member=JSON value, or -member to drop it
        QTest::addColumn<bool>("readable");
        QTest::newRow("as written") << u""_s << true;
        QTest::newRow("no completed") << u"-completed"_s << true;
        QTest::newRow("no remainingSeconds") << u"-remainingSeconds"_s << true;
        QTest::newRow("score as text") << u"score=\"3\""_s << false;
        QTest::newRow("score 2.5") << u"score=2.5"_s << false;
        QTest::newRow("answer a text") << u"userAnswers=[\"1\",null]"_s << false;
        QTest::newRow("no id") << u"-id"_s << false;
        QTest::newRow("id with a slash") << u"id=\"exam_1/../x\""_s << false;
        // The id names the record's cloud document, which can be neither "." nor "..".
        QTest::newRow("id a dot") << u"id=\".\""_s << false;
        QTest::newRow("id two dots") << u"id=\"..\""_s << false;
        QTest::newRow("no date") << u"-date"_s << false;
        QTest::newRow("date with offset") << u"date=\"2024-03-05T10:00:00Z\""_s << true;
        QTest::newRow("question missing a member") << u"questions=[{\"category\":\"a\",\"options\":[]}]"_s << false;
        // Bounds: a 20-minute record of two questions of three options each.
        QTest::newRow("duration of a day") << u"durationMinutes=1440"_s << true;
        QTest::newRow("duration past a day") << u"durationMinutes=2147483647"_s << false;
        QTest::newRow("negative duration") << u"durationMinutes=-1"_s << false;
        // 20 minutes are 1200 seconds, so this is the largest time left that fits the duration,
        // and the next row is one second over it.
        QTest::newRow("all the time left") << u"remainingSeconds=1200"_s << true;
        QTest::newRow("more time left than the duration") << u"remainingSeconds=1201"_s << false;
        QTest::newRow("negative time left") << u"remainingSeconds=-60"_s << false;
        QTest::newRow("every answer right") << u"score=2"_s << true;
        QTest::newRow("score over the total") << u"score=99"_s << false;
        QTest::newRow("score one over the total") << u"score=3"_s << false;
        QTest::newRow("negative score") << u"score=-1"_s << false;
        QTest::newRow("total not the questions") << u"total=3"_s << false;
        QTest::newRow("at the last question") << u"currentIndex=1"_s << true;
        // Kept: a continued exam clamps its question into the record's questions.
        QTest::newRow("past the last question") << u"currentIndex=2"_s << true;
        QTest::newRow("negative index") << u"currentIndex=-1"_s << true;
        QTest::newRow("last option chosen") << u"userAnswers=[2,null]"_s << true;
        QTest::newRow("answer past the options") << u"userAnswers=[3,null]"_s << false;
        QTest::newRow("negative answer") << u"userAnswers=[-1,null]"_s << false;
        QTest::newRow("more answers than questions") << u"userAnswers=[1,1,1]"_s << false;
        QTest::newRow("a record of 3 MB") << u"categories=[\"%1\"]"_s.arg(QString(3 * 1024 * 1024, u'x')) << false;
        // Texts a screen lays out at once: 20,000 characters each.
        const QString atBound(20000, u'W');
        const QString over(20001, u'W');
        // Makes a list of two questions, the first one plain and the second carrying the texts
        // under test, so a check that stopped after the first question would show. The total, the
        // answers and the right option, which is the one replaced, stay valid. The three-argument
        // arg() fills the places in one pass, so inserted text is not searched for place marks.
        const auto questions = [](const QString& category, const QString& text, const QString& option) {
            const QString one = u"{\"category\":\"%1\",\"question\":\"%2\",\"options\":[\"a\",\"%3\",\"c\"],\"correctOptionIndex\":1}"_s;
            return u"questions=["_s + one.arg(u"Météo"_s, u"Q"_s, u"b"_s) + u',' + one.arg(category, text, option) + u']';
        };
        QTest::newRow("category at the bound") << u"categories=[\"%1\"]"_s.arg(atBound) << true;
        QTest::newRow("category over") << u"categories=[\"Météo\",\"%1\"]"_s.arg(over) << false;
        QTest::newRow("question at the bound") << questions(u"Météo"_s, atBound, u"b"_s) << true;
        QTest::newRow("question over") << questions(u"Météo"_s, over, u"b"_s) << false;
        QTest::newRow("question of a megabyte") << questions(u"Météo"_s, QString(1000 * 1000, u'W'), u"b"_s) << false;
        QTest::newRow("option at the bound") << questions(u"Météo"_s, u"Q"_s, atBound) << true;
        QTest::newRow("option over") << questions(u"Météo"_s, u"Q"_s, over) << false;
        QTest::newRow("question's category at the bound") << questions(atBound, u"Q"_s, u"b"_s) << true;
        QTest::newRow("question's category over") << questions(over, u"Q"_s, u"b"_s) << false;
    }

    void recordReadsDefaultsAndRefusesWrongTypes()
    {
        QFETCH(QString, change);
        QFETCH(bool, readable);
        QJsonObject o = record(u"exam_1"_s, kTen).toJson();
        // "-id" drops the member id. For "score=99" the part before the first "=" is the name, and
        // the rest is parsed as "[99]" and taken out again, because the parser is given an array
        // and not a bare value. An empty change leaves the record as it was written.
        if (change.startsWith(u'-'))
            o.remove(change.mid(1));
        else if (!change.isEmpty())
            o.insert(change.section(u'=', 0, 0),
                     QJsonDocument::fromJson("[" + change.section(u'=', 1).toUtf8() + "]").array().at(0));
        bool ok = true;
        ExamRecord r;
        // AppException is the one refusal accepted here; any other exception would make the test
        // fail instead of counting as an unreadable record.
        try {
            r = ExamRecord::fromJson(o);
        } catch (const AppException&) {
            ok = false;
        }
        QCOMPARE(ok, readable);
        // A record that does not say whether it was completed counts as finished, not as one to
        // continue.
        if (change == u"-completed"_s)
            QVERIFY(r.completed);
    }

    void shortAnswerListIsPadded()
    {
        QJsonObject o = record(u"exam_1"_s, kTen).toJson();
        // One answer for two questions. Reading fills the list up to the number of questions, so
        // later code can index the answers by question.
        o.insert(u"userAnswers"_s, QJsonArray{1});
        const ExamRecord r = ExamRecord::fromJson(o);
        QCOMPARE(r.userAnswers.size(), 2);
        QVERIFY(!r.userAnswers[1]);
        QCOMPARE(r.countCorrect(), 1);
    }

    void writesTheElevenMembersInOrder()
    {
        const QByteArray text = QJsonDocument(record(u"exam_1"_s, kTen).toJson()).toJson(QJsonDocument::Compact);
        // Written as local time with microseconds and no offset. Reading is wider: the rows above
        // also accept a date that ends in Z.
        QVERIFY(text.contains("\"date\":\"2024-03-05T10:00:00.000000\""));
        QCOMPARE(record(u"exam_1"_s, kTen).toJson().size(), 11);
    }

    void storedMembersKeepTheirOrder()
    {
        exams().upsert(record(u"exam_1"_s, kTen));
        const nlohmann::ordered_json list = nlohmann::ordered_json::parse(stored().toStdString());
        QCOMPARE(memberNames(list.at(0)),
                 (QStringList{u"id"_s, u"date"_s, u"durationMinutes"_s, u"score"_s, u"total"_s, u"categories"_s,
                              u"questions"_s, u"userAnswers"_s, u"completed"_s, u"remainingSeconds"_s,
                              u"currentIndex"_s}));
        QCOMPARE(memberNames(list.at(0).at("questions").at(0)),
                 (QStringList{u"category"_s, u"question"_s, u"options"_s, u"correctOptionIndex"_s}));
        // The stored text still reads back whole.
        QCOMPARE(all().at(0).questions.at(1).correctOptionIndex, 2);
    }

    void getAllReadsAndReduces()
    {
        QVERIFY(all().isEmpty());
        // Reading an empty history must not create the key.
        QVERIFY(!PreferenceStore::instance().getString(u"exam_records_v1"_s));

        PreferenceStore::instance().setString(u"exam_records_v1"_s, u"{not json"_s);
        QVERIFY(all().isEmpty());
        // A read that cannot parse the text returns no records but leaves the text alone; it is
        // set aside when a write is about to replace it.
        QCOMPARE(stored(), u"{not json"_s);

        // Two records share the id a, five minutes apart. The later one is kept, and as the list
        // is sorted newest first it comes before b, which is one minute after ten.
        store({record(u"a"_s, kTen), record(u"a"_s, kTen.addSecs(300)), record(u"b"_s, kTen.addSecs(60))});
        QList<ExamRecord> list = all();
        QCOMPARE(ids(list), (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(list[0].date, kTen.addSecs(300));
        // Two ids in the raw text and not three: getAll() has written the reduced list back.
        QCOMPARE(stored().count(u"\"id\""_s), 2);

        // A finished record outweighs a later snapshot of the same exam.
        store({record(u"a"_s, kTen, true), record(u"a"_s, kTen.addSecs(300), false, 100)});
        list = all();
        QCOMPARE(list.size(), 1);
        QVERIFY(list[0].completed);
    }

    void unreadableRecordIsSetAside()
    {
        // One good record, one whose id is a number, and one entry that is not an object. The last
        // two leave the history but are kept under the key for unreadable records.
        QJsonArray a{record(u"good"_s, kTen).toJson(), QJsonObject{{u"id"_s, 5}}, 7};
        PreferenceStore::instance().setString(u"exam_records_v1"_s, QString::fromUtf8(QJsonDocument(a).toJson()));
        QCOMPARE(ids(all()), QStringList{u"good"_s});
        const QJsonArray aside =
            QJsonDocument::fromJson(PreferenceStore::instance().getString(u"exam_records_v1_unreadable"_s)->toUtf8()).array();
        QCOMPARE(aside.size(), 2);
        // A history that cannot be read at all is kept before a write replaces it.
        PreferenceStore::instance().setString(u"exam_records_v1"_s, u"garbage"_s);
        exams().upsert(record(u"new"_s, kTen));
        QCOMPARE(ids(all()), QStringList{u"new"_s});
        QVERIFY(PreferenceStore::instance().getString(u"exam_records_v1_unreadable"_s)->contains(u"garbage"_s));
    }

    void upsertMerges_data()
    {
        QTest::addColumn<bool>("storedDone");
        QTest::addColumn<int>("storedRemaining");
        QTest::addColumn<bool>("givenDone");
        QTest::addColumn<int>("givenRemaining");
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("remaining");
        QTest::addColumn<int>("index");
        // A given time of 0 counts as no time given, so the stored 120 stays. In the next row 90
        // is a real value and replaces it.
        QTest::newRow("snapshot over snapshot, no time given") << false << 120 << false << 0 << false << 120 << 1;
        QTest::newRow("snapshot over snapshot") << false << 120 << false << 90 << false << 90 << 1;
        // A finished record replaces the snapshot whole, its question index of 0 included; between
        // two snapshots the given 0 does not displace the stored 1.
        QTest::newRow("finished over snapshot") << false << 120 << true << 0 << true << 0 << 0;
        QTest::newRow("snapshot never over finished") << true << 0 << false << 90 << true << 0 << 1;
    }

    void upsertMerges()
    {
        QFETCH(bool, storedDone);
        QFETCH(int, storedRemaining);
        QFETCH(bool, givenDone);
        QFETCH(int, givenRemaining);
        QFETCH(bool, done);
        QFETCH(int, remaining);
        QFETCH(int, index);
        // The other record is a day older, so x is first in the sorted list, and the count of two
        // shows that the merge left it alone.
        store({record(u"other"_s, kTen.addDays(-1)), record(u"x"_s, kTen, storedDone, storedRemaining, 1)});
        // Dated 30 seconds before the stored record, so the merge of two snapshots has to draw on
        // both: the later date from the stored one and the answers from the given one.
        ExamRecord given = record(u"x"_s, kTen.addSecs(-30), givenDone, givenRemaining, 0);
        given.userAnswers = {2, 2};
        exams().upsert(given);
        const QList<ExamRecord> list = all();
        QCOMPARE(list.size(), 2);
        const ExamRecord got = list[0];
        QCOMPARE(got.completed, done);
        QCOMPARE(got.remainingSeconds, remaining);
        QCOMPARE(got.currentIndex, index);
        if (!storedDone && !givenDone) {
            QCOMPARE(got.date, kTen);  // the later of the two
            QCOMPARE(got.userAnswers[0], std::optional<int>(2));
        }
    }

    void upsertOfNewIdComesFirstInStorage()
    {
        // The old record has the later date, so getAll() would list it first. The raw text is
        // checked instead, where a new id goes to the front whatever its date.
        store({record(u"old"_s, kTen.addDays(1))});
        exams().upsert(record(u"new"_s, kTen));
        QVERIFY(stored().indexOf(u"\"new\""_s) < stored().indexOf(u"\"old\""_s));
    }

    void signedOutStaysLocal()
    {
        exams().upsert(record(u"exam_1"_s, kTen));
        // With nobody signed in, both calls must still come to an end, and they leave the local
        // list as it is.
        awaitTask(exams().syncFromCloud());
        awaitTask(exams().pushAllToCloud());
        QCOMPARE(ids(all()), QStringList{u"exam_1"_s});
        exams().deleteById(u"exam_1"_s);
        QVERIFY(all().isEmpty());
    }

    void signedInMirrorsToTheCloud()
    {
        const QString uid = signUp(u"a@example.org"_s);
        exams();
        exams().upsert(record(u"exam_1"_s, kTen, false, 120));
        exams().upsert(record(u"exam_1"_s, kTen.addSecs(1), false, 0));
        // The second record gives no time left, so the local merge keeps 120.
        QCOMPARE(all()[0].remainingSeconds, 120);
        // The mirror writes after upsert() has returned; reading the cloud before it is idle could
        // miss a write.
        awaitTask(ExamStorageService::mirror().idle());
        QList<DocumentSnapshot> docs = cloudDocs(uid, u"exams"_s);
        QCOMPARE(docs.size(), 1);
        // The cloud gets the record as given; the merge is the local list's.
        QCOMPARE(docs[0].data.value(u"remainingSeconds"_s).toInt(), 0);
        exams().upsert(record(u"exam_2"_s, kTen));
        exams().deleteById(u"exam_1"_s);
        awaitTask(ExamStorageService::mirror().idle());
        QCOMPARE(cloudDocs(uid, u"exams"_s).size(), 1);
        exams().clearAll();
        QVERIFY(all().isEmpty());
        awaitTask(ExamStorageService::mirror().idle());
        QVERIFY(cloudDocs(uid, u"exams"_s).isEmpty());
    }

    void pullMerges_data()
    {
        QTest::addColumn<int>("cloudOffset");  // seconds after the local record
        QTest::addColumn<bool>("cloudDone");
        QTest::addColumn<bool>("localDone");
        QTest::addColumn<bool>("cloudWins");
        // For unfinished records the later date wins and a tie goes to the local one. Being
        // finished goes before the date, as the last two rows show from both sides.
        QTest::newRow("newer cloud record") << 60 << false << false << true;
        QTest::newRow("same instant keeps local") << 0 << false << false << false;
        QTest::newRow("older cloud record") << -60 << false << false << false;
        QTest::newRow("finished cloud over later snapshot") << -60 << true << false << true;
        QTest::newRow("later cloud snapshot never over finished") << 60 << false << true << false;
    }

    void pullMerges()
    {
        QFETCH(int, cloudOffset);
        QFETCH(bool, cloudDone);
        QFETCH(bool, localDone);
        QFETCH(bool, cloudWins);
        const QString uid = signUp(u"a@example.org"_s);
        exams();
        awaitTask(ExamStorageService::mirror().idle());
        // With the listener on, a live snapshot could change the local list before the pull does,
        // and the test would no longer show what syncFromCloud() does by itself.
        ExamStorageService::mirror().stopListening();
        ExamRecord cloud = record(u"x"_s, kTen.addSecs(cloudOffset), cloudDone, 30);
        // The mark that tells the two apart: the local record keeps its score of 1, so a 2 in the
        // merged x means that the cloud's version won.
        cloud.score = 2;
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/exams/x"_s, cloud.toJson(), true));
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/exams/only_cloud"_s, record(u"only_cloud"_s, kTen).toJson(), true));
        store({record(u"x"_s, kTen, localDone, 30), record(u"only_local"_s, kTen.addDays(-1))});
        awaitTask(exams().syncFromCloud());
        const QList<ExamRecord> list = all();
        // The pull joins the two sides: x, the record found in the cloud alone and the one found
        // locally alone.
        QCOMPARE(list.size(), 3);
        const auto x = std::find_if(list.begin(), list.end(), [](const ExamRecord& r) { return r.id == u"x"_s; });
        QCOMPARE(x->score == 2, cloudWins);
    }

    void cloudDocumentNamingAnotherIsSkipped()
    {
        const QString uid = signUp(u"a@example.org"_s);
        exams();
        ExamStorageService::mirror().stopListening();
        // The document is named y but its record says z. It must come in under neither name, while
        // w, whose names agree, is read.
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/exams/y"_s, record(u"z"_s, kTen).toJson(), true));
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/exams/w"_s, record(u"w"_s, kTen).toJson(), true));
        awaitTask(exams().syncFromCloud());
        QCOMPARE(ids(all()), QStringList{u"w"_s});
    }

    // An out-of-bounds document is skipped like an unreadable one, and one too large is not
    // copied into the preferences; the others are read.
    void cloudDocumentsOutOfBoundsAreSkipped()
    {
        const QString uid = signUp(u"a@example.org"_s);
        exams();
        ExamStorageService::mirror().stopListening();
        ExamRecord frozen = record(u"frozen"_s, kTen);
        frozen.durationMinutes = 2147483647;
        ExamRecord huge = record(u"huge"_s, kTen);
        huge.categories = {QString(2 * 1024 * 1024, u'x')};
        ExamRecord wordy = record(u"wordy"_s, kTen);
        // One character over the bound of 20,000, in the last option of the last question, so a
        // check has to go through all the texts to find it.
        wordy.questions[1].options[2] = QString(20001, u'W');
        for (const ExamRecord& r : {frozen, huge, wordy, record(u"w"_s, kTen)})
            awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/exams/"_s + r.id, r.toJson(), true));
        awaitTask(exams().syncFromCloud());
        QCOMPARE(ids(all()), QStringList{u"w"_s});
        const QString kept = PreferenceStore::instance().getString(u"exam_records_v1_unreadable"_s).value_or(QString());
        QVERIFY(kept.contains(u"frozen"_s));
        QVERIFY(kept.contains(u"wordy"_s));
        QVERIFY(!kept.contains(u"huge"_s));
    }

    void liveSnapshotsReplaceButKeepWritesOnTheirWay()
    {
        const QString uid = signUp(u"a@example.org"_s);
        exams();
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/exams/remote"_s, record(u"remote"_s, kTen).toJson(), true));
        // No pull is asked for: the record arrives through the live listener.
        QTRY_COMPARE(ids(all()), QStringList{u"remote"_s});
        scripted->scriptedDocuments.failAllSets = true;
        exams().upsert(record(u"mine"_s, kTen.addSecs(5)));
        // Idle here means that the write has been tried and refused. The record is now in the
        // local list and not in the cloud.
        awaitTask(ExamStorageService::mirror().idle());
        // Another change in the cloud brings a snapshot without the unsent record.
        scripted->scriptedDocuments.failAllSets = false;
        awaitTask(CloudApp::documents().remove(u"users/"_s + uid + u"/exams/remote"_s));
        QTRY_VERIFY(!ids(all()).contains(u"remote"_s));
        // The new snapshot holds neither record. The one the cloud had and lost is dropped; the
        // one whose write failed stays, because its absence there says nothing about a deletion.
        QCOMPARE(ids(all()), QStringList{u"mine"_s});
    }

    void operationsDoNotWaitForAHangingCloud()
    {
        signUp(u"a@example.org"_s);
        // Short, so that the push below gives up after 400 ms and stays well within the 5000 ms
        // the test is ready to wait.
        TrainingMirror::setTimeLimit(std::chrono::milliseconds(400));
        scripted->scriptedDocuments.hangAllSets = true;
        // The local write is the operation: it returns before the cloud could answer.
        exams().upsert(record(u"exam_1"_s, kTen));
        QCOMPARE(ids(all()), QStringList{u"exam_1"_s});
        awaitTask(exams().pushAllToCloud(), 5000);  // bounded by the time limit
        QCOMPARE(ids(all()), QStringList{u"exam_1"_s});
    }

    void anotherAccountGetsItsOwnHistory()
    {
        const QString a = signUp(u"a@example.org"_s);
        exams();
        exams().upsert(record(u"exam_a"_s, kTen));
        signOut();
        // Written after A has signed out and before anyone else signs in, so it joins A's history:
        // B does not see it, and it goes to the cloud when A returns.
        exams().upsert(record(u"exam_offline"_s, kTen.addSecs(1)));
        const QString b = signUp(u"b@example.org"_s);
        awaitTask(exams().syncFromCloud());
        awaitTask(exams().pushAllToCloud());
        awaitTask(ExamStorageService::mirror().idle());
        QVERIFY(all().isEmpty());
        QVERIFY(cloudDocs(b, u"exams"_s).isEmpty());
        exams().upsert(record(u"exam_b"_s, kTen));
        signOut();
        signIn(u"a@example.org"_s);
        awaitTask(exams().syncFromCloud());
        awaitTask(exams().pushAllToCloud());
        awaitTask(ExamStorageService::mirror().idle());
        // A's own record and the one made signed out, newest first. B's exam is in neither A's
        // list nor A's documents.
        QCOMPARE(ids(all()), (QStringList{u"exam_offline"_s, u"exam_a"_s}));
        const QList<DocumentSnapshot> docs = cloudDocs(a, u"exams"_s);
        QCOMPARE(docs.size(), 2);
        QVERIFY(std::none_of(docs.begin(), docs.end(), [](const DocumentSnapshot& d) { return d.id == u"exam_b"_s; }));
    }

    // Records made signed out reach the cloud at the next sign-in; while the cloud refuses
    // them, none is dropped by the snapshot that follows.
    void refusedPushKeepsEveryLocalRecord()
    {
        const QString uid = signUp(u"a@example.org"_s);
        exams();
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/exams/remote"_s, record(u"remote"_s, kTen).toJson(), true));
        QTRY_COMPARE(ids(all()), QStringList{u"remote"_s});
        signOut();
        exams().upsert(record(u"exam_1"_s, kTen.addSecs(3)));
        exams().upsert(record(u"exam_2"_s, kTen.addSecs(2)));
        exams().upsert(record(u"exam_3"_s, kTen.addSecs(1)));
        scripted->scriptedDocuments.failAllSets = true;
        // Watches from before the sign-in, so the first snapshot cannot go by unseen.
        QSignalSpy snapshots(&ExamStorageService::mirror(), &TrainingMirror::changed);
        signIn(u"a@example.org"_s);
        QTRY_VERIFY(snapshots.count() >= 1);
        // The snapshot holds just the remote record, yet the three refused ones stay beside it.
        // They were added in the order 1, 2, 3 and carry falling dates, so this is the order by
        // date.
        QCOMPARE(ids(all()), (QStringList{u"exam_1"_s, u"exam_2"_s, u"exam_3"_s, u"remote"_s}));
        scripted->scriptedDocuments.failAllSets = false;
        awaitTask(exams().pushAllToCloud());
        // The document that was there before and the three the second push could send.
        QCOMPARE(cloudDocs(uid, u"exams"_s).size(), 4);
    }

    // The running exam of A, left by a killed program, is A's alone: B never sees it and never
    // sends it; A finds it again at the next sign-in.
    void runningExamBelongsToItsAccount()
    {
        const QString a = signUp(u"a@example.org"_s);
        exams();
        exams().saveRunning(record(u"exam_a"_s, kTen, false, 600));
        awaitTask(ExamStorageService::mirror().idle());
        ExamStorageService::reloadRunning();  // the program starts again
        QCOMPARE(ids(all()), QStringList{u"exam_a"_s});
        signOut();
        const QString b = signUp(u"b@example.org"_s);
        awaitTask(exams().syncFromCloud());
        awaitTask(exams().pushAllToCloud());
        awaitTask(ExamStorageService::mirror().idle());
        QVERIFY(all().isEmpty());
        QVERIFY(ExamStorageService::runningExams().isEmpty());
        QVERIFY(cloudDocs(b, u"exams"_s).isEmpty());
        // B's own running exam, and B clearing the history, leave A's alone.
        exams().saveRunning(record(u"exam_b"_s, kTen.addSecs(1), false, 300));
        ExamStorageService::reloadRunning();
        // Read again from the file, which now holds running exams of two accounts, the list shows
        // the one of the account that is signed in.
        QCOMPARE(ids(all()), QStringList{u"exam_b"_s});
        exams().clearAll();
        // Reloading after the clearing shows that B's running exam has gone from the file too, and
        // not just from memory.
        ExamStorageService::reloadRunning();
        QVERIFY(all().isEmpty());
        signOut();
        signIn(u"a@example.org"_s);
        awaitTask(exams().syncFromCloud());
        awaitTask(exams().pushAllToCloud());
        awaitTask(ExamStorageService::mirror().idle());
        // A's exam has outlived the change of account, the saving of B's exam and B's clearing,
        // and it is still a running exam, as the next check shows.
        QCOMPARE(ids(all()), QStringList{u"exam_a"_s});
        QCOMPARE(ids(ExamStorageService::runningExams()), QStringList{u"exam_a"_s});
        const QList<DocumentSnapshot> docs = cloudDocs(a, u"exams"_s);
        QCOMPARE(docs.size(), 1);
        QCOMPARE(docs[0].id, u"exam_a"_s);
    }

    // The running exams as the previous version wrote them (records without their account)
    // belong to the account the history belongs to.
    void runningExamsWrittenBeforeAreTheHistoryOwners()
    {
        signUp(u"a@example.org"_s);
        exams();
        // Written by hand as a bare list of records with no account in it, while A is signed in
        // and owns the history.
        LocalFile::write(runningFile(), QJsonDocument(QJsonArray{record(u"exam_old"_s, kTen, false, 90).toJson()}).toJson());
        ExamStorageService::reloadRunning();
        QCOMPARE(ids(all()), QStringList{u"exam_old"_s});
        QCOMPARE(all().first().remainingSeconds, 90);
        signOut();
        signUp(u"b@example.org"_s);
        QVERIFY(all().isEmpty());
        signOut();
        signIn(u"a@example.org"_s);
        QCOMPARE(ids(all()), QStringList{u"exam_old"_s});
    }

    // A running-exam file that cannot be read is named with the reason and kept; what can be
    // read of it stays, and the exams go on being saved.
    void damagedRunningFileIsNamedAndKept_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("readable");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not JSON") << QByteArray("[{\"id\": \"exam_1\", oops") << QStringList() << u"not JSON"_s;
        QTest::newRow("not a list") << QByteArray("{\"id\": \"exam_1\"}") << QStringList() << u"not a JSON array"_s;
        // The second record has nothing but an id, so the first thing found missing is its date,
        // and the log has to name that member. The good record beside it is still read.
        QTest::newRow("one bad record") << QJsonDocument(QJsonArray{record(u"exam_ok"_s, kTen, false, 60).toJson(), QJsonObject{{u"id"_s, u"exam_bad"_s}}}).toJson()
                                        << QStringList{u"exam_ok"_s} << u"date"_s;
    }
    void damagedRunningFileIsNamedAndKept()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, readable);
        QFETCH(QString, reason);
        LocalFile::write(runningFile(), text);
        // In place before the reload, because the message is written while the file is read.
        LogCapture log;
        ExamStorageService::reloadRunning();
        QCOMPARE(ids(ExamStorageService::runningExams()), readable);
        // Narrowed to the lines that name this file and say it cannot be read, so other log output
        // does not disturb the count of exactly one.
        const QStringList said = log.lines().filter(runningFile()).filter(u"cannot be read"_s);
        QVERIFY2(said.size() == 1 && said[0].contains(reason), qPrintable(log.lines().join(u'\n')));
        // The copy's name ends in a part that varies, hence the pattern. It has to hold the same
        // bytes as the damaged file.
        const QStringList kept = QDir(AppDirectories::applicationSupport()).entryList({u"exam_running.json.unreadable-*"_s});
        QCOMPARE(kept.size(), 1);
        const QString keptFile = AppDirectories::applicationSupport() + u'/' + kept[0];
        QCOMPARE(LocalFile::read(keptFile, 1 << 20), text);
        // Removed so that the next row finds one copy again and not two.
        QFile::remove(keptFile);
        exams().saveRunning(record(u"exam_new"_s, kTen, false, 30));
        ExamStorageService::reloadRunning();
        QVERIFY(ids(ExamStorageService::runningExams()).contains(u"exam_new"_s));
    }

    void signInRunsTheTrainingSync()
    {
        // Has to come before the sign-in: the test itself asks for no pull or push, so what
        // follows rests on the sign-in of AuthService reaching the stores.
        installTrainingStores();
        const QString uid = signUp(u"a@example.org"_s);
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/exams/exam_9"_s, record(u"exam_9"_s, kTen).toJson(), true));
        // Signed out again, so the bookmark below is made with no account and has to wait for the
        // next sign-in to be sent.
        signOut();
        BookmarkItem offline;
        offline.id = u"qcm|A|Q|a||b|1"_s;
        offline.dateAdded = kTen;
        BookmarksService().upsert(offline);
        AuthService auth(&CloudApp::auth(), &CloudApp::documents(), &CloudApp::files());
        awaitTask(auth.signIn(u"a@example.org"_s, u"secret1"_s));
        // Checked without a retry: the exam must be in the local list by the time the sign-in task
        // ends. The bookmark goes the other way, and for that the test waits until its mirror is
        // idle.
        QCOMPARE(ids(all()), QStringList{u"exam_9"_s});
        awaitTask(BookmarksService::mirror().idle());
        QCOMPARE(cloudDocs(uid, u"bookmarks"_s).size(), 1);
        QCOMPARE(BookmarksService::items().size(), 1);
        BookmarksService::mirror().stopListening();
    }
};

SKYVANE_TEST_MAIN(TestExamStore)
#include "tst_exam_store.moc"
