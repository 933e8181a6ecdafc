// The bookmarks store (ids, tolerant reading, toggles, notes, the mirror in the real local
// cloud with a scripted one that fails) and the bookmarks screen's state.
#include "HostileTexts.h"
#include "LogCapture.h"
#include "TestMain.h"
#include "TrainingCloud.h"
#include "training/TrainingDialogs.h"
#include "training/TrainingDates.h"
#include "training/TrainingMirror.h"
#include "training/bookmarks/BookmarksScreenState.h"
#include "training/bookmarks/BookmarksService.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QJsonDocument>
#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;

namespace {

// A question with a slash in its second option, which is also the correct one (index 1), so every
// id made from it shows how slashes are treated. Tests vary the text to get distinct bookmarks.
QcmQuestion qcm(const QString& text = u"Q"_s)
{
    return {u"Météo"_s, text, {u"a"_s, u"b/c"_s}, 1};
}

// The ids in list order, so a comparison checks the sorting as well as the content. Inside the
// class the test slot of the same name hides this function, hence the calls as ::ids.
QStringList ids(const QList<BookmarkItem>& list)
{
    QStringList out;
    for (const BookmarkItem& b : list)
        out << b.id;
    return out;
}

// Replaces the whole stored list without going through the service, so a test can plant records
// that the service itself would not write.
void storeRaw(const QJsonArray& array)
{
    PreferenceStore::instance().setString(u"bookmarks_v1"_s, QString::fromUtf8(QJsonDocument(array).toJson()));
}

// A bookmark with a chosen id and date. The id is not derived from the question, so it matches no
// qidFor() result unless the test passes one in.
BookmarkItem item(const QString& id, QDateTime date, std::optional<QString> note = std::nullopt)
{
    BookmarkItem b;
    b.id = id;
    b.category = u"Météo"_s;
    b.question = id;
    b.options = {u"a"_s, u"b"_s};
    b.correctIndex = 1;
    b.dateAdded = date;
    b.note = note;
    return b;
}

// A fixed base time. Lists come back newest first, so tests add seconds to it to decide the order:
// kTen plus 10 seconds stands before kTen.
const QDateTime kTen(QDate(2024, 3, 5), QTime(10, 0));

} // namespace

// QObject comes first among the bases, as moc requires. The bookmarks live in process-wide state
// and not in a service object, so store() and all() build a new service for each call and still
// see what earlier calls did. init() and cleanup() put that shared state back around every test.
class TestBookmarks : public QObject, TrainingCloud {
    Q_OBJECT

    BookmarksService store() { return BookmarksService(); }
    QList<BookmarkItem> all() { return BookmarksService().getAll(); }

private slots:
    // Every test runs on the local cloud and on the Firebase one over the loopback fakes.
    void initTestCase_data() { addBackendRows(); }
    // Clears the stored bookmarks too, along with the records set aside, so each test starts from
    // an empty list.
    void init() { startCloud(backendRow()); }
    // Qt Test runs this after a failed test as well, so a dialog answer or a scripted failure left
    // behind by an early return does not reach the next test.
    void cleanup()
    {
        TrainingDialogs::setPresenter({});
        stopCloud();
    }

    // Parts are joined by one bar and options by two. For "a/b" with options "a" and "b/c" and
    // index 1 the id ends in "a_b|a||b_c|1": each slash becomes an underscore, since a slash
    // separates the parts of a document path. The legacy form keeps the slashes. Case, accents and
    // spaces stay as they are in both.
    void ids()
    {
        QCOMPARE(BookmarksService::qidFor(qcm(u"a/b"_s)), u"qcm|Météo|a_b|a||b_c|1"_s);
        QCOMPARE(BookmarksService::legacyQcmIdFor(qcm(u"a/b"_s)), u"Météo|a/b|a||b/c|1"_s);
        QCOMPARE(BookmarksService::qidForQr({u"MÉTÉO"_s, u"Pourquoi ?"_s, u"Parce que/voilà"_s}),
                 u"qr|MÉTÉO|Pourquoi ?|Parce que_voilà"_s);
    }

    // Each row gives a record with members missing or of another type, then the type, the index
    // and the number of options expected. An index of -1 means that none is known.
    void readsTolerantly_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("correctIndex");
        QTest::addColumn<int>("options");
        QTest::newRow("qr by its id") << uR"({"id":"qr|A|Q|R"})"_s << u"qr"_s << -1 << 0;
        // Without a correctIndex member the last part of a "qcm|" id supplies it, here 1. The
        // options are not recovered from the id, so their number stays 0.
        QTest::newRow("index from the id") << uR"({"id":"qcm|A|Q|a||b|1"})"_s << u"qcm"_s << 1 << 0;
        QTest::newRow("index as text") << uR"({"id":"x","correctIndex":"2"})"_s << u"qcm"_s << 2 << 0;
        // A real number loses its fraction instead of being rounded: 2.7 gives 2.
        QTest::newRow("index real") << uR"({"id":"x","correctIndex":2.7})"_s << u"qcm"_s << 2 << 0;
        QTest::newRow("no bar, no index") << uR"({"id":"x"})"_s << u"qcm"_s << -1 << 0;
        // Two of the four entries remain, "a" and the number 3; an entry that is no string does
        // not make the record unreadable.
        QTest::newRow("null and empty options dropped") << uR"({"id":"x","options":["a",null,"",3]})"_s << u"qcm"_s << -1 << 2;
    }
    void readsTolerantly()
    {
        QFETCH(QString, json);
        QFETCH(QString, type);
        QFETCH(int, correctIndex);
        QFETCH(int, options);
        const BookmarkItem b = BookmarkItem::fromJson(QJsonDocument::fromJson(json.toUtf8()).object());
        QCOMPARE(b.type, type);
        QCOMPARE(b.correctIndex, correctIndex);
        QCOMPARE(b.options.size(), options);
        QVERIFY(qAbs(b.dateAdded.secsTo(QDateTime::currentDateTime())) < 5);  // no date: now
    }

    // Covers two levels of damage: stored JSON that is no list at all, then a list whose only
    // record has a number as its id. Both read as empty, and a later toggle must not overwrite the
    // damaged text without a copy under the "_unreadable" key.
    void unreadableListReadsEmptyAndIsKept()
    {
        const auto kept = [] {
            return PreferenceStore::instance().getString(u"bookmarks_v1_unreadable"_s).value_or(QString());
        };
        PreferenceStore::instance().setString(u"bookmarks_v1"_s, u"{\"not\":\"a list\"}"_s);
        QVERIFY(all().isEmpty());
        store().toggleBookmark(qcm());
        QCOMPARE(all().size(), 1);
        QVERIFY(kept().contains(u"not"_s));
        // This also throws away the bookmark added just before. Had it stayed, the next toggle of
        // the same question would remove it instead of adding one.
        storeRaw({QJsonObject{{u"id"_s, 5}}});
        QVERIFY(all().isEmpty());
        store().toggleBookmark(qcm());
        QCOMPARE(all().size(), 1);
        QVERIFY(kept().contains(u"5"_s));
    }

    // Reads the stored text with ordered_json because QJsonObject sorts its members by name and
    // would hide the written order. answerText is among the names although a QCM has none, so
    // absent values are written too.
    void storedMembersKeepTheirOrder()
    {
        BookmarksService().toggleBookmark(qcm(), u"une note"_s);
        const std::string text = PreferenceStore::instance().getString(u"bookmarks_v1"_s).value_or(QString()).toStdString();
        const nlohmann::ordered_json list = nlohmann::ordered_json::parse(text);
        QStringList names;
        for (const auto& [key, value] : list.at(0).items())
            names << QString::fromStdString(key);
        QCOMPARE(names, (QStringList{u"id"_s, u"category"_s, u"question"_s, u"options"_s, u"dateAdded"_s, u"note"_s,
                                     u"correctIndex"_s, u"type"_s, u"answerText"_s}));
    }

    void togglesAndNotes()
    {
        const QString id = BookmarksService::qidFor(qcm());
        store().toggleBookmark(qcm(u"older"_s));
        // A few milliseconds give the two bookmarks different dates; with equal ones the order
        // checked below would not be settled.
        QTest::qWait(5);
        store().toggleBookmark(qcm());
        QList<BookmarkItem> list = all();
        QCOMPARE(list[0].id, id);
        QCOMPARE(list[0].type, u"qcm"_s);
        QCOMPARE(list[0].options, (QStringList{u"a"_s, u"b/c"_s}));
        QVERIFY(!list[0].answerText);
        QTest::qWait(5);
        store().toggleBookmark(qcm(u"older"_s), u"note"_s);  // kept, moved to the top
        list = all();
        QCOMPARE(list[0].note, std::optional<QString>(u"note"_s));
        QCOMPARE(list.size(), 2);
        const QDateTime date = list[0].dateAdded;
        // Clearing a note leaves the date alone, so the bookmark also keeps its place in the list.
        store().updateNote(list[0].id, std::nullopt);
        QCOMPARE(all()[0].dateAdded, date);
        QVERIFY(!all()[0].note);
        // A note for an unknown id creates nothing: the count stays at 2.
        store().updateNote(u"absent"_s, u"x"_s);
        QCOMPARE(all().size(), 2);
        store().toggleBookmark(qcm());  // no note: removed
        QCOMPARE(all().size(), 1);
        QVERIFY(!store().isBookmarked(id));
    }

    // A bookmark stored under the old form of the id counts as the same question. Toggled with a
    // note it is replaced by one under the new id, not doubled; toggled without a note it is
    // removed.
    void legacyIdIsFoundByTheToggle()
    {
        BookmarkItem legacy = item(BookmarksService::legacyQcmIdFor(qcm()), kTen);
        storeRaw({item(u"other"_s, kTen.addSecs(60)).toJson(), legacy.toJson()});
        store().toggleBookmark(qcm(), u"n"_s);
        // The stored legacy record was 60 seconds older than "other", yet it now comes first: the
        // toggle gave it the current date.
        QCOMPARE(::ids(all()), (QStringList{BookmarksService::qidFor(qcm()), u"other"_s}));
        storeRaw({legacy.toJson()});
        store().toggleBookmark(qcm());
        QVERIFY(all().isEmpty());
    }

    void signedInMirrors()
    {
        const QString uid = signUp(u"a@example.org"_s);
        store();
        store().toggleBookmark(qcm());
        store().upsert(item(u"second"_s, kTen));
        // Uploads run after the call that caused them has returned. Without waiting for the mirror
        // the query could count the documents too early; the same holds after the removals below.
        awaitTask(BookmarksService::mirror().idle());
        QCOMPARE(cloudDocs(uid, u"bookmarks"_s).size(), 2);
        store().remove(u"second"_s);
        awaitTask(BookmarksService::mirror().idle());
        QCOMPARE(cloudDocs(uid, u"bookmarks"_s).size(), 1);
        store().clearAll();
        QVERIFY(all().isEmpty());
        awaitTask(BookmarksService::mirror().idle());
        QVERIFY(cloudDocs(uid, u"bookmarks"_s).isEmpty());
    }

    void signedOutBookmarkSurvivesTheNextSignIn()
    {
        const QString uid = signUp(u"a@example.org"_s);
        store();
        // Written straight to the cloud, past the store, as another device would do it. The local
        // list learns of it only through the mirror, hence the retrying comparison after it.
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/bookmarks/remote"_s, item(u"remote"_s, kTen).toJson(), true));
        QTRY_COMPARE(::ids(all()), QStringList{u"remote"_s});
        signOut();
        // Made while nobody is signed in, so only the local list has it. Its date is 10 seconds
        // later than that of "remote", which puts it first after the merge.
        store().upsert(item(u"offline"_s, kTen.addSecs(10)));
        signIn(u"a@example.org"_s);
        awaitTask(store().syncFromCloud());  // the sign-in's pull merges
        QCOMPARE(::ids(all()), (QStringList{u"offline"_s, u"remote"_s}));
        awaitTask(store().pushAllToCloud());
        QTRY_COMPARE(cloudDocs(uid, u"bookmarks"_s).size(), 2);
        QCOMPARE(::ids(all()), (QStringList{u"offline"_s, u"remote"_s}));
    }

    void failedUploadSurvivesSnapshots()
    {
        const QString uid = signUp(u"a@example.org"_s);
        store();
        // The upload of "mine" fails while the bookmark stays in the local list.
        scripted->scriptedDocuments.failAllSets = true;
        store().upsert(item(u"mine"_s, kTen));
        awaitTask(BookmarksService::mirror().idle());
        // Has to be lifted before the next write, which goes through the same scripted documents
        // and would be refused as well.
        scripted->scriptedDocuments.failAllSets = false;
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/bookmarks/remote"_s, item(u"remote"_s, kTen).toJson(), true));
        // The snapshot carries "remote" but not "mine". Two entries mean that a bookmark missing
        // from the cloud because its upload failed is not taken for one deleted elsewhere.
        QTRY_COMPARE(all().size(), 2);
    }

    // A Q/R id holds the card's answer, line feeds included: the cloud takes it as it is, and
    // neither the next snapshot nor a note's edit loses it.
    void qrBookmarkWithALineFeedReachesTheCloudAndStays()
    {
        const QString uid = signUp(u"a@example.org"_s);
        store();
        // The line feed in the answer is the point of this test, as the answer is part of the
        // bookmark's id and so of the document's name.
        const Question card{u"MÉTÉO"_s, u"Pression standard ?"_s, u"1013,25 hPa\nTempérature associée : 15 °C"_s};
        const QString id = BookmarksService::qidForQr(card);
        store().toggleBookmarkQr(card, u"à revoir"_s);
        awaitTask(BookmarksService::mirror().idle());
        const QList<DocumentSnapshot> docs = cloudDocs(uid, u"bookmarks"_s);
        QCOMPARE(docs.size(), 1);
        QCOMPARE(docs[0].id, id);
        QCOMPARE(docs[0].data.value(u"answerText"_s).toString(), card.answer);
        // A change elsewhere brings a snapshot; a QCM note edit rewrites the list.
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/bookmarks/remote"_s, item(u"remote"_s, kTen).toJson(), true));
        QTRY_COMPARE(all().size(), 2);
        store().toggleBookmark(qcm(), u"note"_s);
        store().updateNote(BookmarksService::qidFor(qcm()), u"autre"_s);
        awaitTask(BookmarksService::mirror().idle());
        // Three documents: the Q/R card, "remote" and the QCM whose note was edited.
        QTRY_COMPARE(cloudDocs(uid, u"bookmarks"_s).size(), 3);
        QVERIFY(store().isBookmarked(id));
        QCOMPARE(store().noteFor(id), std::optional<QString>(u"à revoir"_s));
        // An explicit pull on top of the snapshots, to show that reading the cloud's copy back
        // does not drop the card either.
        awaitTask(store().syncFromCloud());
        QVERIFY(store().isBookmarked(id));
    }

    // Bookmarks made signed out reach the cloud at the next sign-in; while the cloud refuses
    // them, every one stays (none is dropped by the snapshot that follows), and each refusal
    // is logged.
    void refusedPushKeepsEveryLocalBookmark()
    {
        const QString uid = signUp(u"a@example.org"_s);
        store();
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/bookmarks/remote"_s,
                                            item(u"remote"_s, kTen.addSecs(-60)).toJson(), true));
        QTRY_COMPARE(::ids(all()), QStringList{u"remote"_s});
        signOut();
        store().upsert(item(u"first"_s, kTen.addSecs(2)));
        store().upsert(item(u"second"_s, kTen.addSecs(1)));
        store().upsert(item(u"third"_s, kTen));
        // Starts here, so that only lines from the refused sign-in onwards are captured.
        LogCapture log;
        // Set before signing in, because the sign-in itself starts the push that has to be
        // refused.
        scripted->scriptedDocuments.failAllSets = true;
        // Created before the sign-in as well; a change signalled earlier than the spy would go
        // uncounted and the wait below could time out.
        QSignalSpy snapshots(&BookmarksService::mirror(), &TrainingMirror::changed);
        signIn(u"a@example.org"_s);
        // The push is refused, then the first snapshot of the cloud comes without them.
        QTRY_VERIFY(snapshots.count() >= 1);
        // Newest first: plus 2 seconds, plus 1, the base time, then "remote" at minus 60.
        QCOMPARE(::ids(all()), (QStringList{u"first"_s, u"second"_s, u"third"_s, u"remote"_s}));
        const QStringList refused = log.lines().filter(u"Cloud write of bookmarks failed"_s);
        // At least one line for each of the three local bookmarks. More are accepted, since a
        // write may be tried again.
        QVERIFY2(refused.size() >= 3, qPrintable(log.lines().join(u'\n')));
        // The next sync sends them.
        scripted->scriptedDocuments.failAllSets = false;
        awaitTask(store().pushAllToCloud());
        // The three local bookmarks and "remote".
        QCOMPARE(cloudDocs(uid, u"bookmarks"_s).size(), 4);
        QCOMPARE(::ids(all()), (QStringList{u"first"_s, u"second"_s, u"third"_s, u"remote"_s}));
    }

    // A stored bookmark whose id cannot name a document is set aside with the reason, as a
    // record that cannot be read is; the others stay.
    void bookmarkWhoseIdIsNotOneIsSetAside()
    {
        // Used inside a path, the slashes and dots of this id would point away from the user's
        // bookmarks collection.
        QJsonObject bad = item(u"../../x"_s, kTen).toJson();
        storeRaw({bad, item(u"ok"_s, kTen).toJson()});
        LogCapture log;
        QCOMPARE(::ids(all()), QStringList{u"ok"_s});
        const QString aside = PreferenceStore::instance().getString(u"bookmarks_v1_unreadable"_s).value_or(QString());
        // What is set aside is a JSON array holding the record unchanged, so nothing of its
        // content is lost.
        QCOMPARE(QJsonDocument::fromJson(aside.toUtf8()).array(), QJsonArray{bad});
        QVERIFY2(!log.lines().filter(u"../../x"_s).isEmpty(), qPrintable(log.lines().join(u'\n')));
        // Nothing of it is sent.
        const QString uid = signUp(u"a@example.org"_s);
        // Signing up and pushing everything sends "ok" alone, which the single document below
        // confirms.
        awaitTask(store().pushAllToCloud());
        QCOMPARE(::ids(all()), QStringList{u"ok"_s});
        QCOMPARE(cloudDocs(uid, u"bookmarks"_s).size(), 1);
    }

    void otherAccountGetsNothingOfThePrevious()
    {
        signUp(u"a@example.org"_s);
        store();
        store().toggleBookmark(qcm());
        signOut();
        const QString b = signUp(u"b@example.org"_s);
        // Runs both directions and then waits for the mirror, so that the empty results below come
        // from finished work and not from looking too early.
        awaitTask(store().syncFromCloud());
        awaitTask(store().pushAllToCloud());
        awaitTask(BookmarksService::mirror().idle());
        QVERIFY(all().isEmpty());
        QVERIFY(cloudDocs(b, u"bookmarks"_s).isEmpty());
        signOut();
        signIn(u"a@example.org"_s);
        // The bookmark still belongs to the first account and shows again once that account is
        // back; this may take a moment, hence the retry.
        QTRY_COMPARE(all().size(), 1);
    }

    // A cloud document whose content names another id is skipped and kept aside, as an exam's is.
    void cloudDocumentNamingAnotherIdIsSkipped()
    {
        const QString uid = signUp(u"a@example.org"_s);
        store();
        // With the listener off, the document can arrive only through the explicit pull below,
        // which makes the moment of reading certain.
        BookmarksService::mirror().stopListening();
        const QJsonObject other = item(u"b"_s, kTen).toJson();
        // The path says "a" and the content says "b". The document must turn up under neither id,
        // and its content must be set aside exactly once.
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/bookmarks/a"_s, other, true));
        awaitTask(store().syncFromCloud());
        QVERIFY(all().isEmpty());
        const QString aside = PreferenceStore::instance().getString(u"bookmarks_v1_unreadable"_s).value_or(QString());
        QCOMPARE(QJsonDocument::fromJson(aside.toUtf8()).array(), QJsonArray{other});
    }

    // One bookmark that cannot be read, in the cloud or stored here, is set aside; the others stay.
    void oneBadBookmarkNeverStopsTheOthers()
    {
        const QString uid = signUp(u"a@example.org"_s);
        store();
        BookmarksService::mirror().stopListening();
        QJsonObject odd = item(u"odd"_s, kTen).toJson();
        // A number where the note should be text makes this record unreadable, unlike the odd
        // option accepted in readsTolerantly().
        odd.insert(u"note"_s, 5);
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/bookmarks/odd"_s, odd, true));
        awaitTask(CloudApp::documents().set(u"users/"_s + uid + u"/bookmarks/a"_s, item(u"a"_s, kTen).toJson(), true));
        awaitTask(store().syncFromCloud());
        QCOMPARE(all().size(), 1);
        QCOMPARE(all().first().id, u"a"_s);

        // A question's texts stay within those of the banks (20,000 characters); the note may be longer.
        QJsonObject atBound = item(u"at"_s, kTen).toJson();
        // Exactly 20,000 characters are still accepted. The three records after this one hold
        // 20,001 in the question, an option and the answer, one each, and are all refused.
        atBound.insert(u"question"_s, QString(20000, u'W'));
        atBound.insert(u"note"_s, QString(30000, u'n'));
        QJsonObject longQuestion = item(u"longq"_s, kTen).toJson();
        longQuestion.insert(u"question"_s, QString(20001, u'W'));
        QJsonObject longOption = item(u"longo"_s, kTen).toJson();
        longOption.insert(u"options"_s, QJsonArray{u"a"_s, QString(20001, u'W')});
        QJsonObject longAnswer = item(u"longa"_s, kTen).toJson();
        longAnswer.insert(u"answerText"_s, QString(20001, u'W'));
        // The record "big" shows that a note has a limit too: 30,000 characters pass in "at",
        // while 2 × 1024 × 1024 = 2,097,152 do not.
        storeRaw({item(u"b"_s, kTen).toJson(), odd, QJsonObject{{u"id"_s, u"big"_s}, {u"note"_s, QString(2 * 1024 * 1024, u'n')}},
                  atBound, longQuestion, longOption, longAnswer});
        // A set, because the surviving records share the same date and their order is not what is
        // tested here.
        QSet<QString> shown;
        for (const BookmarkItem& b : all()) {
            shown.insert(b.id);
            if (b.id == u"at"_s)
                QCOMPARE(b.note.value_or(QString()).size(), 30000);
        }
        QCOMPARE(shown, (QSet<QString>{u"b"_s, u"at"_s}));
        const QString kept = PreferenceStore::instance().getString(u"bookmarks_v1_unreadable"_s).value_or(QString());
        QVERIFY(kept.contains(u"odd"_s));
        QVERIFY(kept.contains(u"big"_s));
        for (const char* id : {"longq", "longo", "longa"})
            QVERIFY2(kept.contains(QLatin1String(id)), id);
    }

    // A question, its options and a note of hostile text are stored and read back as they are,
    // here and through the cloud.
    void hostileTextsAreKeptAsTheyAre()
    {
        const QString uid = signUp(u"a@example.org"_s);
        for (const auto& [name, text] : hostileTexts()) {
            // Empties the list before each text, so the count of one below belongs to the current
            // text alone.
            store().clearAll();
            // A document holds one megabyte: the long text goes in the note only.
            const QString shortText = text.size() > 1000 ? u"Q"_s : text;
            // One text serves as category, question and first option, so it also ends up in the
            // id, which is built from these parts.
            const QcmQuestion q{shortText, shortText, {shortText, u"b"_s}, 0};
            store().toggleBookmark(q, text);
            const QList<BookmarkItem> local = all();
            QVERIFY2(local.size() == 1, name);
            QCOMPARE(local.first().question, shortText);
            QCOMPARE(local.first().category, shortText);
            QCOMPARE(local.first().options, QStringList({shortText, u"b"_s}));
            QCOMPARE(local.first().note, std::optional<QString>(text));
            // Some texts give an id that cannot name a document. For those only the local copy is
            // checked, as no upload is to be expected.
            if (!TrainingMirror::isValidId(local.first().id))
                continue;
            awaitTask(BookmarksService::mirror().idle());
            const auto docs = awaitTask(CloudApp::documents().query(u"users/"_s + uid + u"/bookmarks"_s, {}));
            QVERIFY2(docs.size() == 1, name);
            QCOMPARE(docs.first().data.value(u"note"_s).toString(), text);
        }
    }

    void screenFiltersAndCounts()
    {
        // Only "one" has a note, so a search for a word of that note tells the two bookmarks
        // apart.
        storeRaw({item(u"one"_s, kTen, u"Vent traversier"_s).toJson(), item(u"two"_s, kTen.addSecs(5)).toJson()});
        BookmarksScreenState screen;
        awaitTask(screen._refresh());
        QCOMPARE(screen.headerText(), u"2 favoris enregistrés"_s);
        // A query of spaces counts as typed, so the result line shows, but it filters nothing out
        // and both bookmarks remain.
        screen.setSearchQuery(u"   "_s);
        QVERIFY(screen.showResultLine());
        QCOMPARE(screen.resultText(), u"2 résultat(s)"_s);
        // Matches part of a word in the note "Vent traversier", whatever the case.
        screen.setSearchQuery(u"TRAVERS"_s);
        QCOMPARE(screen.resultText(), u"1 résultat(s)"_s);
        screen.setSearchQuery(u"nothing"_s);
        QVERIFY(screen.nothingShown());
        // The header keeps counting all bookmarks while the filter shows none.
        QCOMPARE(screen.headerText(), u"2 favoris enregistrés"_s);
    }

    void screenAnswersAndNotes()
    {
        BookmarkItem broken = item(u"broken"_s, kTen);
        // There are only two options, so index 5 points at none and the screen has no answer to
        // show.
        broken.correctIndex = 5;
        BookmarkItem qr = item(u"qr|A|Q|R"_s, kTen.addSecs(1));
        qr.type = u"qr"_s;
        qr.options = {};
        qr.correctIndex = -1;
        // Two image markers, one with a path that climbs out of its folder through "..". The
        // answer text ends before the first marker, giving "Texte", and only the first path
        // becomes an image.
        qr.answerText = u"Texte IMG:::assets/qcm/haltere.png après IMG:::assets/../secret.png"_s;
        storeRaw({broken.toJson(), qr.toJson(), item(u"plain"_s, kTen.addSecs(2)).toJson()});
        BookmarksScreenState screen;
        awaitTask(screen._refresh());
        BookmarkListModel* model = screen.bookmarks();
        // Rows follow the dates, newest first: "plain" is row 0, the Q/R card row 1 and "broken"
        // row 2. The checks below use these numbers.
        QCOMPARE(model->rowCount(), 3);
        const auto at = [&](int row, int role) { return model->data(model->index(row), role); };
        QVERIFY(at(0, BookmarkListModel::CanShowAnswerRole).toBool());
        QCOMPARE(at(1, BookmarkListModel::AnswerTextRole).toString(), u"Texte"_s);
        QCOMPARE(at(1, BookmarkListModel::AnswerImagesRole).toStringList(), QStringList{u"qrc:/assets/qcm/haltere.png"_s});
        QVERIFY(!at(2, BookmarkListModel::CanShowAnswerRole).toBool());
        screen.toggleReveal(u"plain"_s);
        QVERIFY(at(0, BookmarkListModel::RevealedRole).toBool());
        // Has no effect on a bookmark whose answer cannot be shown.
        screen.toggleReveal(u"broken"_s);
        QVERIFY(!at(2, BookmarkListModel::RevealedRole).toBool());

        // The presenter stands in for the dialog and answers at once with what the user would have
        // typed. The spaces around the text are trimmed before the note is stored.
        TrainingDialogs::setPresenter([](QString, QVariantMap) -> QCoro::Task<QVariant> { co_return u" Noté "_s; });
        awaitTask(screen._editNote(u"plain"_s));
        QCOMPARE(BookmarksService::items()[0].note, std::optional<QString>(u"Noté"_s));
        // An answer of spaces alone removes the note but not the bookmark: all three are still
        // there afterwards.
        TrainingDialogs::setPresenter([](QString, QVariantMap) -> QCoro::Task<QVariant> { co_return u"  "_s; });
        awaitTask(screen._editNote(u"plain"_s));
        QVERIFY(!BookmarksService::items()[0].note);
        QCOMPARE(BookmarksService::items().size(), 3);

        awaitTask(screen._remove(u"broken"_s));
        QCOMPARE(screen.totalCount(), 2);
        // A dismissed dialog gives an invalid QVariant and a refusal gives false; neither may
        // clear anything.
        for (const QVariant& answer : {QVariant(), QVariant(false)}) {
            TrainingDialogs::setPresenter([answer](QString, QVariantMap) -> QCoro::Task<QVariant> { co_return answer; });
            awaitTask(screen._confirmClearAll());
            QCOMPARE(screen.totalCount(), 2);
        }
        // Agrees only if the dialog was handed a count of 2, the number left after "broken" was
        // removed. The empty list below therefore also proves that the right count was passed.
        TrainingDialogs::setPresenter([](QString, QVariantMap p) -> QCoro::Task<QVariant> {
            co_return QVariant(p.value(u"count"_s).toInt() == 2);
        });
        awaitTask(screen._confirmClearAll());
        QCOMPARE(screen.headerText(), u"Aucun favori"_s);
    }
};

SKYVANE_TEST_MAIN(TestBookmarks)
#include "tst_bookmarks.moc"
