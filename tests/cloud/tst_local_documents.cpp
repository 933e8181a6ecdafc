// Documents of the local cloud: writes, merges, queries, access rules and live listeners. The
// behaviour both backends share runs a second time against the Firestore REST client and its
// loopback fake, signed in through the local cloud's accounts.
#include "AwaitTask.h"
#include "FirestoreFake.h"
#include "HttpFixtureServer.h"
#include "cloud/firebase/FirestoreDocuments.h"
#include "cloud/local/LocalAuth.h"
#include "cloud/local/LocalCloud.h"
#include "cloud/local/LocalCloudAdmin.h"
#include "CloudErrorCode.h"
#include "cloud/ServerTime.h"
#include "cloud/local/LocalJson.h"
#include "TestMain.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

using namespace Qt::StringLiterals;

namespace {
// A literal that does not parse, an empty text, or JSON whose top level is not an object gives an
// empty object without a warning. accessRules() relies on this: its rows without fields pass ""
// and get {}.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// Keeps the order of the list, so comparing the result checks sorting as well as membership.
QStringList idsOf(const QList<DocumentSnapshot>& documents)
{
    QStringList ids;
    for (const DocumentSnapshot& d : documents)
        ids.append(d.id);
    return ids;
}

// A direct connection to the database file, as an outside tool would open it.
class RawDatabase {
public:
    // Addresses the connection by name, and the counter makes that name new for each object. Qt
    // replaces an existing connection when a name is added again, so two helpers sharing one name
    // would disturb each other.
    explicit RawDatabase(const QString& file) : m_name(u"raw-"_s + QString::number(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
        db.setDatabaseName(file);
        db.open();
    }
    // The handle is fetched by name and dropped within the first statement, because Qt warns when
    // a connection is removed while a QSqlDatabase for it still exists. This is also why the class
    // keeps the name and not a handle. Closing ends an open transaction, so a test that stops
    // early while holding the lock releases it here.
    ~RawDatabase()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Binds `values` to the question marks in order. An SQL error is logged and returned as false,
    // so callers wrap the call in QVERIFY.
    bool exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        const bool ok = q.exec();
        if (!ok)
            qWarning("raw: %s", qPrintable(q.lastError().text()));
        return ok;
    }
    // Returns the first column of the first row. A failed statement, a result without rows and a
    // stored NULL give the same empty string.
    QString text(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec() && q.next() ? q.value(0).toString() : QString();
    }

private:
    QString m_name;
    static inline int s_count = 0;
};

// The typed value at a dotted field path of a document as the fake stores it.
QJsonObject typedField(const QJsonObject& document, const QString& fieldPath)
{
    // Wraps the document's fields in a map value, so the top level is stepped through like a
    // nested one. For "m.at" the first pass moves to the typed value of `m`, the second through
    // its mapValue.fields to `at`, for example {"timestampValue": "..."}. A missing segment, or
    // one that is not a map on the way, ends in an empty object.
    QJsonObject value{{u"mapValue"_s, QJsonObject{{u"fields"_s, document.value(u"fields"_s)}}}};
    for (const QString& segment : fieldPath.split(u'.'))
        value = value.value(u"mapValue"_s).toObject().value(u"fields"_s).toObject().value(segment).toObject();
    return value;
}

// Chooses the store that docs() returns and the way setAdmin() grants the role. Accounts come from
// the local cloud in both cases.
enum class Backend { Local, Firestore };

// Everything a listener delivered.
struct Received {
    // In order of arrival, so at(1) is the second delivery and the size is the number of
    // deliveries. A snapshot of a document that does not exist counts too.
    QList<DocumentSnapshot> documents;
    // One entry for each delivered snapshot, holding its whole result. An empty result still adds
    // an entry, so the size counts deliveries and not documents.
    QList<QList<DocumentSnapshot>> collections;
    QStringList failures;
};
} // namespace

// Runs one set of slots against either document store. QtTest calls initTestCase() first, then the
// slots in the order they are declared, with cleanup() after each data row. Accounts, the
// signed-in user and stored documents carry over from row to row and slot to slot, so a slot signs
// in for itself, works below a path of its own or seeds what it needs, and undoes role changes.
class LocalDocumentsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The local cloud's folder, inside m_dir. LocalCloudAdmin and RawDatabase reach the same data
    // through it from outside m_cloud. m_dir is declared before m_cloud, so the cloud is closed
    // before the directory is deleted.
    QString m_folder;
    // Created for both backends: with Firestore it still supplies the accounts and the tokens that
    // the client sends.
    std::unique_ptr<CloudBackend> m_cloud;
    QHash<QString, QString> m_uids;  // alice, bob, admin -> uid
    const Backend m_backend;
    // This and the next two stay null on the local backend. The order of the members matters at
    // destruction, which runs backwards: the client goes first, then the fake, then its server,
    // and last m_cloud, whose LocalAuth the fake and the client use through a plain pointer.
    std::unique_ptr<HttpFixtureServer> m_server;
    std::unique_ptr<FirestoreFake> m_fake;
    std::unique_ptr<CloudDocuments> m_firestore;

public:
    explicit LocalDocumentsTest(Backend backend = Backend::Local) : m_backend(backend) {}

private:
    CloudAuth* auth() { return m_cloud->auth(); }
    // Tests reach documents through this call and not through m_cloud, which is what lets the same
    // slot run on either store.
    CloudDocuments* docs() { return m_backend == Backend::Local ? m_cloud->documents() : m_firestore.get(); }
    void setAdmin(const QString& uid, bool admin)
    {
        // The role is set behind the document interface on both backends, because a client's write
        // to `roles` is refused, an administrator's own included (see accessRules).
        if (m_backend == Backend::Local) {
            LocalCloudAdmin::setAdmin(m_folder, uid, admin);
            return;
        }
        // Reads the document, changes roles.admin alone and puts the whole object back, so the
        // user's other fields and other roles stay. Without a stored document it starts from an
        // empty one.
        QJsonObject data = m_fake->document(u"users/"_s + uid).value_or(QJsonObject());
        QJsonObject roles = data.value(u"roles"_s).toObject();
        roles.insert(u"admin"_s, admin);
        data.insert(u"roles"_s, roles);
        m_fake->putDocument(u"users/"_s + uid, data);
    }
    // What only the embedded backend has: its database file, its other services.
    bool localOnly() const { return m_backend == Backend::Local; }
    void signInAs(const QString& who)
    {
        // An empty name means nobody: accessRules() uses it for its signed-out rows.
        if (who.isEmpty()) {
            awaitTask(auth()->signOut());
            return;
        }
        // Skips the sign-in when that user is already the current one, so a slot can call this
        // freely at its start.
        if (auth()->currentUser() && auth()->currentUser()->uid == m_uids.value(who))
            return;
        // The address and password are built in the same way as in initTestCase(); the two must
        // change together.
        awaitTask(auth()->signIn(who + u"@example.com"_s, u"secret-"_s + who));
    }
    QString expand(QString path) const
    {
        // Turns "users/{bob}/exams" into the path with bob's uid. Uids exist only once
        // initTestCase() has run, so data rows, which are static text, carry the names in braces.
        // A name that is not in m_uids stays as written.
        for (auto it = m_uids.begin(); it != m_uids.end(); ++it)
            path.replace(u"{"_s + it.key() + u"}"_s, it.value());
        return path;
    }
    void listen(std::unique_ptr<DocumentListener>& listener, Received& into)
    {
        // The lambda keeps a reference to `into`, and the connection lasts as long as the
        // listener. Callers therefore declare the Received before the listener, so that the
        // listener is destroyed first. Connecting after the listener was created loses nothing,
        // since the first snapshot does not arrive inside the listen call.
        connect(listener.get(), &DocumentListener::snapshot, this, [&into](const DocumentSnapshot& d) { into.documents.append(d); });
        connect(listener.get(), &DocumentListener::failed, this, [&into](const QString& code) { into.failures.append(code); });
    }
    void listen(std::unique_ptr<CollectionListener>& listener, Received& into)
    {
        // Chosen by the listener's type. The same rule on lifetimes holds as for the document form
        // above.
        connect(listener.get(), &CollectionListener::snapshot, this,
                [&into](const QList<DocumentSnapshot>& d) { into.collections.append(d); });
        connect(listener.get(), &CollectionListener::failed, this, [&into](const QString& code) { into.failures.append(code); });
    }

    // The document of this data row in `collection`, holding `stored` ("" = none).
    QString rowDocument(const QString& collection, const QString& stored)
    {
        // Uses the row's tag as the id, so the row "merge creates" works on ".../merge_creates"
        // and rows do not meet each other's documents. The collection must end with a slash,
        // because the tag is appended directly, and a user allowed to write there must be signed
        // in.
        const QString path = expand(collection) + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        // Removing a missing document succeeds, so this needs no check. It makes an empty `stored`
        // mean that there really is no document.
        awaitTask(docs()->remove(path));
        if (!stored.isEmpty())
            awaitTask(docs()->set(path, json(stored.toUtf8()), false));
        return path;
    }

private slots:
    void initTestCase()
    {
        m_folder = m_dir.filePath(u"cloud"_s);
        m_cloud = createLocalCloud(m_folder);
        if (m_backend == Backend::Firestore) {
            // The REST client and the fake need the concrete LocalAuth, for its tokens and for
            // holdsToken(). QVERIFY leaves the slot when the backend is of another type, before
            // the pointer is used.
            auto* localAuth = dynamic_cast<LocalAuth*>(m_cloud->auth());
            QVERIFY(localAuth);
            m_server = std::make_unique<HttpFixtureServer>();
            // Plays the server's token check. It cuts "Bearer " off the header and asks the local
            // accounts whether they hold the rest as a token. If so, the caller is the user signed
            // in there; otherwise there is no caller, which the access rules then see as nobody
            // signed in.
            m_fake = std::make_unique<FirestoreFake>(u"demo-project"_s, [localAuth](const QByteArray& authorization) {
                const QString token = QString::fromUtf8(authorization.mid(QByteArray("Bearer ").size()));
                return localAuth->holdsToken(token) ? std::optional<FakeCaller>(FakeCaller{localAuth->uid(), {}, false}) : std::nullopt;
            });
            m_fake->attachTo(*m_server);
            // The client gets the loopback server's address and the same project id as the fake,
            // so its requests go to the fake.
            m_firestore = createFirestoreDocuments(m_server->url(u"/"_s), u"demo-project"_s, localAuth);
        }
        // Each account is created once and its uid kept, since the uid is known only from the
        // result. signInAs() and expand() look it up later by the short name.
        for (const QString& who : {u"alice"_s, u"bob"_s, u"admin"_s})
            m_uids.insert(who, awaitTask(auth()->createUser(who + u"@example.com"_s, u"secret-"_s + who)).uid);
        // Has to follow the loop, which supplies the uid.
        setAdmin(m_uids.value(u"admin"_s), true);
    }
    void cleanup()
    {
        // Checked after each row, so that a problem noted by the fake is reported with the row it
        // came up in and not at the end of the run. There is no fake on the local backend.
        if (m_fake)
            QVERIFY2(m_fake->problems().isEmpty(), qPrintable(m_fake->takeProblems().join(u"; "_s)));
    }

    // Each row gives the stored document, what is written over it and the whole document expected
    // afterwards. With `merge` false the written object takes the place of the old one.
    void merge_data()
    {
        QTest::addColumn<QString>("stored");  // "" = no document
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("expected");
        QTest::newRow("replace drops the other fields") << R"({"a":1,"b":{"c":2}})" << R"({"b":{"d":3}})" << false << R"({"b":{"d":3}})";
        QTest::newRow("merge keeps the other fields") << R"({"a":1,"b":2})" << R"({"b":3,"c":4})" << true << R"({"a":1,"b":3,"c":4})";
        // Inside `m`, x is kept and y added; one level down in `n`, p is kept and q goes from 2 to
        // 3. A merge of the top level alone would have lost x and p.
        QTest::newRow("maps merge at every depth") << R"({"m":{"x":1,"n":{"p":1,"q":2}}})" << R"({"m":{"y":2,"n":{"q":3}}})" << true
                                                   << R"({"m":{"x":1,"y":2,"n":{"p":1,"q":3}}})";
        // Lists are values as a whole: [1,2,3] merged with [4] gives [4], not [4,2,3].
        QTest::newRow("a list replaces a list") << R"({"l":[1,2,3]})" << R"({"l":[4]})" << true << R"({"l":[4]})";
        QTest::newRow("a map replaces a number") << R"({"m":5})" << R"({"m":{"x":1}})" << true << R"({"m":{"x":1}})";
        // Writing null does not delete the field: `a` stays in the document with the value null.
        QTest::newRow("null is stored") << R"({"a":1})" << R"({"a":null})" << true << R"({"a":null})";
        QTest::newRow("merge creates") << "" << R"({"a":{"b":1}})" << true << R"({"a":{"b":1}})";
    }
    void merge()
    {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        QFETCH(bool, merge);
        QFETCH(QString, expected);
        signInAs(u"alice"_s);
        const QString path = rowDocument(u"users/{alice}/notes/"_s, stored);
        awaitTask(docs()->set(path, json(written.toUtf8()), merge));
        // Compares the whole document read back, so a field wrongly kept fails the row just as a
        // lost one does.
        const DocumentSnapshot got = awaitTask(docs()->get(path));
        QVERIFY(got.exists);
        QCOMPARE(got.path, path);
        QCOMPARE(got.id, path.section(u'/', -1));
        QCOMPARE(got.data, json(expected.toUtf8()));
    }

    // The time is not known in advance, so `expected` leaves out the fields named in `times`.
    // serverTime() reads the time that was stored and puts it into `expected` before it compares.
    void serverTime_data()
    {
        QTest::addColumn<QString>("stored");  // "" = no document
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QStringList>("times");  // the server-time fields
        QTest::addColumn<QString>("expected");   // without them
        QTest::newRow("merge") << R"({"a":1,"m":{"x":1}})" << R"({"b":2,"m":{"y":2}})" << true << QStringList{"at"}
                               << R"({"a":1,"b":2,"m":{"x":1,"y":2}})";
        // Nothing but the time is written here: an empty object with a server-time field is still
        // a write and keeps `a`.
        QTest::newRow("merge, the time alone") << R"({"a":1})" << "{}" << true << QStringList{"at"} << R"({"a":1})";
        QTest::newRow("merge creates") << "" << R"({"b":2})" << true << QStringList{"at"} << R"({"b":2})";
        // The stored time is far in the past, so a write that left the old value in place would
        // fail the checks on the time in serverTime().
        QTest::newRow("merge, a later time") << R"({"at":"2000-01-01T00:00:00.000000Z","a":1})" << R"({"b":2})" << true
                                             << QStringList{"at"} << R"({"a":1,"b":2})";
        QTest::newRow("replace") << R"({"a":1,"at":"x"})" << R"({"b":2})" << false << QStringList{"at"} << R"({"b":2})";
        QTest::newRow("replace creates") << "" << R"({"b":2})" << false << QStringList{"at"} << R"({"b":2})";
        QTest::newRow("the time in place of a value given") << "" << R"({"at":"client","b":1})" << false << QStringList{"at"}
                                                            << R"({"b":1})";
        QTest::newRow("merge, a dotted path") << R"({"m":{"x":1,"at":5}})" << R"({"m":{"y":2}})" << true << QStringList{"m.at"}
                                              << R"({"m":{"x":1,"y":2}})";
        // The server's time wins over a value the caller gave for the same field, at a nested path
        // as well as at the top.
        QTest::newRow("merge, a dotted path with its value given") << R"({"m":{"x":1}})" << R"({"m":{"at":"client"}})" << true
                                                                   << QStringList{"m.at"} << R"({"m":{"x":1}})";
        // A replace drops the stored m.x. The time then goes into the written `m` beside y and
        // does not bring the old map back.
        QTest::newRow("replace, a dotted path") << R"({"m":{"x":1}})" << R"({"m":{"y":2}})" << false << QStringList{"m.at"}
                                                << R"({"m":{"y":2}})";
        // The time is read from the first field and expected in both, so two clock readings within
        // one write would fail the row. `meta` is not in the written data and is created for its
        // time.
        QTest::newRow("two fields, one time") << "" << R"({"b":1})" << true << QStringList{"at", "meta.at"} << R"({"b":1})";
    }
    void serverTime()
    {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        QFETCH(bool, merge);
        QFETCH(QStringList, times);
        QFETCH(QString, expected);
        signInAs(u"alice"_s);
        const QString path = rowDocument(u"users/{alice}/stamped/"_s, stored);
        // Taken directly before and after the write to enclose it. The times are compared as text,
        // which follows time order because the form has a fixed width and runs from year down to
        // fraction.
        const QString before = ServerTime::now();
        awaitTask(docs()->set(path, json(written.toUtf8()), merge, times));
        const QString after = ServerTime::now();

        const DocumentSnapshot got = awaitTask(docs()->get(path));
        QVERIFY(got.exists);
        const QString time = LocalJson::field(got.data, times.first()).toString();
        QCOMPARE(ServerTime::normalized(time), std::optional<QString>(time));  // the one form of both backends
        QList<QStringList> segments;
        // "m.at" becomes the segments m and at, the form in which ServerTime::stamped() takes its
        // fields.
        for (const QString& t : times)
            segments.append(t.split(u'.'));
        QCOMPARE(got.data, ServerTime::stamped(json(expected.toUtf8()), segments, time));
        if (m_backend == Backend::Local) {
            // This machine is the server.
            QVERIFY2(before <= time && time <= after, qPrintable(before + u" "_s + time + u" "_s + after));
            return;
        }
        // A timestamp of the fake's clock, which is not this machine's: the write's own time.
        const QJsonObject document = *m_fake->storedDocument(path);
        // get() hands times out as plain text, so the fake's own copy is looked at to see that a
        // timestamp was stored and not a string.
        for (const QString& t : times)
            QCOMPARE(typedField(document, t), QJsonObject({{u"timestampValue"_s, time}}));
        QCOMPARE(time, document.value(u"updateTime"_s).toString());
        // The fake's clock lies outside the interval measured here. A time inside it would mean
        // that the client had sent its own clock reading.
        QVERIFY(!(before <= time && time <= after));
    }

    void serverTimeRefusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QStringList>("times");
        const QString notes = u"users/{alice}/notes/n"_s;
        // Neither the fields nor the name `at` is at fault here, as serverTime() writes the like
        // below a user document. What is refused is a server time on the user document itself.
        QTest::newRow("a user document") << "users/{alice}" << R"({"name":"A"})" << QStringList{"at"};
        QTest::newRow("an empty segment") << notes << "{}" << QStringList{"a..at"};
        QTest::newRow("named twice") << notes << "{}" << QStringList{"at", "at"};
        QTest::newRow("one inside another") << notes << "{}" << QStringList{"m", "m.at"};
        // The written data makes `m` a number, so there is no map for `at` to go into. It is
        // refused with merge and without.
        QTest::newRow("below a value that is not a map") << notes << R"({"m":5})" << QStringList{"m.at"};
    }
    void serverTimeRefusals()
    {
        QFETCH(QString, path);
        QFETCH(QString, written);
        QFETCH(QStringList, times);
        signInAs(u"alice"_s);
        const QString target = expand(path);
        // Leaves a known name in place. A refused call that wrote after all would show at the end:
        // the replacing form would drop the name, or in the first row set it to "A".
        awaitTask(docs()->set(target, json(R"({"name":"Before"})"), true));
        for (const bool merge : {true, false})
            QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->set(target, json(written.toUtf8()), merge, times)); }),
                     u"invalid-argument"_s);
        QCOMPARE(awaitTask(docs()->get(target)).data.value(u"name"_s), QJsonValue(u"Before"_s));
    }

    void aListenerSeesTheServerTime()
    {
        signInAs(u"alice"_s);
        const QString path = expand(u"users/{alice}/live/stamped"_s);
        Received received;
        auto listener = docs()->listenDocument(path);
        listen(listener, received);
        // Waits for the snapshot of the still missing document, so that the write below is seen as
        // a separate, second delivery.
        QTRY_COMPARE(received.documents.size(), 1);
        awaitTask(docs()->set(path, json(R"({"n":1})"), true, {u"at"_s}));
        const DocumentSnapshot stored = awaitTask(docs()->get(path));
        // The write at once (on the Firebase backend with this machine's clock for a while),
        // then the store's time.
        QTRY_VERIFY(received.documents.size() >= 2);
        QCOMPARE(received.documents.at(1).data.value(u"n"_s), QJsonValue(1));
        QVERIFY(received.documents.at(1).data.value(u"at"_s).isString());
        // The last snapshot has to settle on what get() returned. At most three are allowed: the
        // missing document, the write, and the write again with the store's time. The local
        // backend, having one clock, can do with two.
        QTRY_COMPARE(received.documents.last().data, stored.data);
        QVERIFY(received.documents.size() <= 3);
        QVERIFY(received.failures.isEmpty());
    }

    void updateGetRemove()
    {
        signInAs(u"alice"_s);
        const QString path = expand(u"users/{alice}/dossiers/d1"_s);
        // An update needs an existing document, unlike a merging set, which creates one. The read
        // that follows checks that the refused update left nothing behind.
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->update(path, json(R"({"name":"x"})"))); }), u"not-found"_s);
        QVERIFY(!awaitTask(docs()->get(path)).exists);

        awaitTask(docs()->set(path, json(R"({"name":"Vol 1","meta":{"pages":3,"size":10},"avatarUrl":"u"})"), false));
        // Keys of an update are field paths: "meta.pages" changes 3 to 4 and leaves size at 10,
        // "extra.deep" creates the map `extra`, and null is stored as a value. In a set, keys are
        // not split this way and nesting is written as maps.
        awaitTask(docs()->update(path, json(R"({"name":"Vol 2","meta.pages":4,"avatarUrl":null,"extra.deep":true})")));
        QCOMPARE(awaitTask(docs()->get(path)).data,
                 json(R"({"name":"Vol 2","meta":{"pages":4,"size":10},"avatarUrl":null,"extra":{"deep":true}})"));
        // A map given to an update replaces the field.
        awaitTask(docs()->update(path, json(R"({"meta":{"pages":9}})")));
        QCOMPARE(awaitTask(docs()->get(path)).data.value(u"meta"_s).toObject(), json(R"({"pages":9})"));
        // Splitting "a..b" at the dots leaves an empty segment in the middle, which names no
        // field.
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->update(path, json(R"({"a..b":1})"))); }), u"invalid-argument"_s);

        awaitTask(docs()->remove(path));
        // Reading a missing document is not an error. The snapshot says that it does not exist,
        // has no data and still carries the id taken from the path.
        const DocumentSnapshot gone = awaitTask(docs()->get(path));
        QVERIFY(!gone.exists);
        QVERIFY(gone.data.isEmpty());
        QCOMPARE(gone.id, u"d1"_s);
        awaitTask(docs()->remove(path));  // removing nothing succeeds
    }

    void query_data()
    {
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<bool>("descending");
        // A separate mark is needed because "" is a real bound: it starts a range at the lowest
        // text, as a row below does.
        QTest::addColumn<QString>("startAt");  // "-" = none
        QTest::addColumn<QString>("endAt");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("ids");
        const QString prefixEnd = u"b\uf8ff"_s;
        // Without a field to order by, documents come in the order of their ids. A limit of 0
        // means no limit.
        QTest::newRow("by id") << "" << false << "-" << "-" << 0 << QStringList{"d1", "d2", "d3", "d4", "d5", "d6"};
        // The limit applies after sorting: the last two ids come back, not the first two in
        // reverse.
        QTest::newRow("by id, descending, limit") << "" << true << "-" << "-" << 2 << QStringList{"d6", "d5"};
        // d4 has no email and drops out. The order goes by character code: "Bob@" comes first as
        // capitals precede small letters, then "b@" before "bob@" as the at sign precedes letters.
        QTest::newRow("by field, without those lacking it") << "email" << false << "-" << "-" << 0 << QStringList{"d5", "d2", "d3", "d1", "d6"};
        QTest::newRow("by field, descending") << "email" << true << "-" << "-" << 0 << QStringList{"d6", "d1", "d3", "d2", "d5"};
        QTest::newRow("prefix range") << "email" << false << "b" << prefixEnd << 0 << QStringList{"d2", "d3"};
        QTest::newRow("prefix range, limit") << "email" << false << "b" << prefixEnd << 1 << QStringList{"d2"};
        QTest::newRow("prefix range is case-sensitive") << "email" << false << "B" << u"B\uf8ff"_s << 0 << QStringList{"d5"};
        QTest::newRow("range bounds included") << "email" << false << "bob@x.com" << "carl@x.com" << 0 << QStringList{"d3", "d1"};
        QTest::newRow("start only") << "email" << false << "c" << "-" << 0 << QStringList{"d1", "d6"};
        // The values are -1, 2 and 10. Compared as text, 10 would come before 2.
        QTest::newRow("numbers in order") << "n" << false << "-" << "-" << 0 << QStringList{"d3", "d1", "d2"};
        // A bound is text, so even the lowest one limits the result to text values. `n` holds
        // numbers in each document that has it, hence nothing is left.
        QTest::newRow("a range keeps text values only") << "n" << false << "" << "-" << 0 << QStringList{};
        QTest::newRow("nested field") << "m.k" << true << "-" << "-" << 0 << QStringList{"d4", "d2"};
        // d1 and d4 share the value 1, d2 and d5 the value 2. Within a tie the id decides, which
        // keeps the order fixed from one query to the next.
        QTest::newRow("ties by id") << "t" << false << "-" << "-" << 0 << QStringList{"d1", "d4", "d2", "d5"};
    }
    void query()
    {
        QFETCH(QString, orderBy);
        QFETCH(bool, descending);
        QFETCH(QString, startAt);
        QFETCH(QString, endAt);
        QFETCH(int, limit);
        QFETCH(QStringList, ids);
        signInAs(u"alice"_s);
        const QString collection = expand(u"users/{alice}/people"_s);
        const QList<std::pair<QString, const char*>> rows{
            {u"d1"_s, R"({"email":"carl@x.com","n":2,"t":1})"},
            {u"d2"_s, R"({"email":"b@x.com","n":10,"m":{"k":1},"t":2})"},
            {u"d3"_s, R"({"email":"bob@x.com","n":-1})"},
            {u"d4"_s, R"({"m":{"k":5},"t":1})"},
            {u"d5"_s, R"({"email":"Bob@x.com","t":2})"},
            {u"d6"_s, R"({"email":"zed@x.com"})"},
        };
        // Written again for each row, replacing the same six documents, so a row can also be run
        // alone.
        for (const auto& [id, data] : rows)
            awaitTask(docs()->set(collection + u"/"_s + id, json(data), false));
        // Lies below d1, in a collection of its own. Its email begins with b, so a query that
        // reached into deeper levels would list s1 in the prefix rows.
        awaitTask(docs()->set(collection + u"/d1/sub/s1"_s, json(R"({"email":"b-sub"})"), false));  // not in the collection

        CollectionQuery q;
        q.orderBy = orderBy;
        q.descending = descending;
        // Left unset, a bound does not limit the query, whereas "" does.
        if (startAt != u"-"_s)
            q.startAt = startAt;
        if (endAt != u"-"_s)
            q.endAt = endAt;
        q.limit = limit;
        const QList<DocumentSnapshot> got = awaitTask(docs()->query(collection, q));
        QCOMPARE(idsOf(got), ids);
        for (const DocumentSnapshot& d : got) {
            QVERIFY(d.exists);
            QCOMPARE(d.path, collection + u"/"_s + d.id);
        }
    }

    void accessRules_data()
    {
        QTest::addColumn<QString>("who");   // "" = nobody signed in
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("data");  // fields written
        QTest::addColumn<QString>("code");
        const QString denied = u"permission-denied"_s;
        const QString name = uR"({"name":"N"})"_s;
        // Own documents and below.
        QTest::newRow("own user document, set") << "alice" << "set" << "users/{alice}" << name << "ok";
        QTest::newRow("own user document, merge") << "alice" << "merge" << "users/{alice}" << name << "ok";
        QTest::newRow("own user document, update") << "alice" << "update" << "users/{alice}" << name << "ok";
        QTest::newRow("own user document, get") << "alice" << "get" << "users/{alice}" << "" << "ok";
        QTest::newRow("own bookmark, set") << "alice" << "set" << "users/{alice}/bookmarks/b1" << name << "ok";
        QTest::newRow("own bookmarks, query") << "alice" << "query" << "users/{alice}/bookmarks" << "" << "ok";
        // The document does not exist. Removing it is still allowed, and the rule for a user's own
        // documents holds at any depth below the user document.
        QTest::newRow("own nested document, remove") << "alice" << "remove" << "users/{alice}/a/b/c/d" << "" << "ok";
        // Another user's.
        QTest::newRow("other user document, get") << "alice" << "get" << "users/{bob}" << "" << denied;
        QTest::newRow("other user document, merge") << "alice" << "merge" << "users/{bob}" << name << denied;
        QTest::newRow("other user document, remove") << "alice" << "remove" << "users/{bob}" << "" << denied;
        QTest::newRow("other user exams, query") << "alice" << "query" << "users/{bob}/exams" << "" << denied;
        QTest::newRow("other user exam, update") << "alice" << "update" << "users/{bob}/exams/e1" << name << denied;
        QTest::newRow("outside users, get") << "alice" << "get" << "settings/global" << "" << denied;
        QTest::newRow("outside users, set") << "alice" << "set" << "settings/global" << name << denied;
        QTest::newRow("users collection, query") << "alice" << "query" << "users" << "" << denied;
        // Nobody signed in.
        QTest::newRow("signed out, get own") << "" << "get" << "users/{alice}" << "" << denied;
        QTest::newRow("signed out, set") << "" << "set" << "users/{alice}/bookmarks/b1" << name << denied;
        QTest::newRow("signed out, query") << "" << "query" << "users/{alice}/bookmarks" << "" << denied;
        // Roles are never written by a client.
        QTest::newRow("roles, set") << "alice" << "set" << "users/{alice}" << R"({"name":"N","roles":{"admin":true}})" << denied;
        // The mention of the field is enough for a refusal, whatever its value: here it would take
        // a role away rather than grant one.
        QTest::newRow("roles, merge") << "alice" << "merge" << "users/{alice}" << R"({"roles":{"admin":false}})" << denied;
        QTest::newRow("roles, update") << "alice" << "update" << "users/{alice}" << R"({"roles":{}})" << denied;
        // The same field reached by a dotted path. A check on the literal key `roles` alone would
        // miss it.
        QTest::newRow("roles, update a member") << "alice" << "update" << "users/{alice}" << R"({"roles.admin":true})" << denied;
        QTest::newRow("roles, administrator's own") << "admin" << "merge" << "users/{admin}" << R"({"roles":{"admin":true}})" << denied;
        // The name is reserved in the user document itself. Below it, `roles` is a field like
        // others.
        QTest::newRow("roles field below the user document") << "alice" << "set" << "users/{alice}/notes/n" << R"({"roles":1})" << "ok";
        // Administrators list and read user documents, and nothing more.
        QTest::newRow("admin, users collection") << "admin" << "query" << "users" << "" << "ok";
        QTest::newRow("admin, other user document") << "admin" << "get" << "users/{bob}" << "" << "ok";
        QTest::newRow("admin, other user document, write") << "admin" << "merge" << "users/{bob}" << name << denied;
        QTest::newRow("admin, other user exams") << "admin" << "query" << "users/{bob}/exams" << "" << denied;
    }
    void accessRules()
    {
        QFETCH(QString, who);
        QFETCH(QString, op);
        QFETCH(QString, path);
        QFETCH(QString, data);
        QFETCH(QString, code);
        // The documents are written by their owners, since the rules refuse it to others. They are
        // merged and not replaced, and again for each row, as an earlier row may have changed
        // them.
        signInAs(u"bob"_s);
        awaitTask(docs()->set(expand(u"users/{bob}"_s), json(R"({"name":"Bob"})"), true));
        awaitTask(docs()->set(expand(u"users/{bob}/exams/e1"_s), json(R"({"score":1})"), true));
        signInAs(u"alice"_s);
        awaitTask(docs()->set(expand(u"users/{alice}"_s), json(R"({"name":"Alice"})"), true));
        signInAs(who);
        const QString target = expand(path);
        const QJsonObject fields = json(data.toUtf8());
        // errorCode() gives "ok" when nothing is thrown, so allowed and refused rows are checked
        // by the same comparison. Query is the last branch, so a misspelt `op` in a row would run
        // as a query.
        const QString got = errorCode<DocumentError>([&] {
            if (op == u"set"_s)
                awaitTask(docs()->set(target, fields, false));
            else if (op == u"merge"_s)
                awaitTask(docs()->set(target, fields, true));
            else if (op == u"update"_s)
                awaitTask(docs()->update(target, fields));
            else if (op == u"remove"_s)
                awaitTask(docs()->remove(target));
            else if (op == u"get"_s)
                awaitTask(docs()->get(target));
            else
                awaitTask(docs()->query(target, {}));
        });
        QCOMPARE(got, code);

        // The live forms follow the same rules.
        Received received;
        if (op == u"get"_s) {
            auto listener = docs()->listenDocument(target);
            listen(listener, received);
            // Waits for a single event, a snapshot or a failure. Which of the two it was is
            // decided in the comparison at the end.
            QTRY_COMPARE(received.documents.size() + received.failures.size(), 1);
        } else if (op == u"query"_s) {
            auto listener = docs()->listenCollection(target, {});
            listen(listener, received);
            QTRY_COMPARE(received.collections.size() + received.failures.size(), 1);
        } else {
            // Writing operations have no live form to check.
            return;
        }
        QCOMPARE(received.failures.isEmpty() ? u"ok"_s : received.failures.first(), code);
    }

    void rolesSurviveWritesThatDoNotMentionThem()
    {
        const QString uid = m_uids.value(u"alice"_s);
        const QString path = u"users/"_s + uid;
        // Granted from outside, as an operator would do it. It is withdrawn at the end of the
        // slot, because later slots expect alice to be an ordinary user.
        setAdmin(uid, true);
        signInAs(u"alice"_s);
        // A replacing set drops the user's other fields but has to keep `roles`, which the client
        // may not write and so cannot send along. Without that, saving a profile would cost an
        // administrator the role.
        awaitTask(docs()->set(path, json(R"({"name":"Replaced"})"), false));
        awaitTask(docs()->set(path, json(R"({"email":"alice@example.com"})"), true));
        awaitTask(docs()->update(path, json(R"({"avatarUrl":null})")));
        QCOMPARE(awaitTask(docs()->get(path)).data,
                 json(R"({"name":"Replaced","email":"alice@example.com","avatarUrl":null,"roles":{"admin":true}})"));
        // Now an administrator: the users collection is open to her.
        QVERIFY(idsOf(awaitTask(docs()->query(u"users"_s, {}))).contains(m_uids.value(u"bob"_s)));
        setAdmin(uid, false);
        // The withdrawal counts for the next query, without signing out and in again.
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->query(u"users"_s, {})); }), u"permission-denied"_s);
    }

    void unsafePathsAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("document");
        // Four segments, as a document path has, so it is the ".." that gets it refused and not
        // the number of segments.
        QTest::newRow("dot dot") << "users/{alice}/../{bob}" << true;
        QTest::newRow("dot dot at the end") << "users/{alice}/notes/.." << true;
        QTest::newRow("dot") << "users/{alice}/notes/." << true;
        QTest::newRow("absolute") << "/users/{alice}" << true;
        QTest::newRow("empty segment") << "users//{alice}" << true;
        QTest::newRow("trailing slash") << "users/{alice}/" << true;
        QTest::newRow("reserved id") << "users/{alice}/notes/__x__" << true;
        QTest::newRow("reserved collection id") << "users/{alice}/__notes__/x" << true;
        // One byte over the limit. The id of 1500 bytes is accepted in
        // everyIdTheCloudAcceptsIsStoredAndRead().
        QTest::newRow("id of 1501 bytes") << u"users/{alice}/notes/"_s + QString(1501, u'x') << true;
        // Half of a surrogate pair, which has no UTF-8 encoding of its own.
        QTest::newRow("id that is not UTF-8") << u"users/{alice}/notes/a"_s + QChar(0xD800) << true;
        QTest::newRow("empty") << "" << true;
        // Segments alternate between collection and document. Three segments therefore name a
        // collection, two a document, as in the next row.
        QTest::newRow("a collection as a document") << "users/{alice}/notes" << true;
        QTest::newRow("a document as a collection") << "users/{alice}" << false;
        QTest::newRow("collection with dot dot") << "users/{alice}/../{bob}/exams" << false;
    }
    void unsafePathsAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(bool, document);
        signInAs(u"alice"_s);
        const QString target = expand(path);
        Received received;
        // `document` chooses the calls that take such a path. Calls report the refusal by
        // throwing, listeners through their failed signal.
        if (document) {
            QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->set(target, json(R"({"a":1})"), false)); }), u"invalid-argument"_s);
            QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->update(target, json(R"({"a":1})"))); }), u"invalid-argument"_s);
            QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->remove(target)); }), u"invalid-argument"_s);
            QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->get(target)); }), u"invalid-argument"_s);
            auto listener = docs()->listenDocument(target);
            listen(listener, received);
            QTRY_COMPARE(received.failures, QStringList{u"invalid-argument"_s});
        } else {
            QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->query(target, {})); }), u"invalid-argument"_s);
            auto listener = docs()->listenCollection(target, {});
            listen(listener, received);
            QTRY_COMPARE(received.failures, QStringList{u"invalid-argument"_s});
        }
        QVERIFY(received.documents.isEmpty() && received.collections.isEmpty());
    }

    // Every id the cloud's document database accepts names a document: written, read, listed
    // and removed as it is.
    void everyIdTheCloudAcceptsIsStoredAndRead_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("line feed") << u"qr|MÉTÉO|Pression ?|1013,25 hPa\nTempérature : 15 °C"_s;
        // The path separator is the slash alone, so this text with its dots and backslashes is one
        // segment and an ordinary id.
        QTest::newRow("backslash") << u"..\\..\\x"_s;
        QTest::newRow("control characters") << u"a\tb\rc\u0001\u007f"_s;
        // These characters have a meaning of their own in a URL, which is where the REST client
        // has to put the id. They test that it is encoded on the way out and comes back unchanged.
        QTest::newRow("signs of an address") << u"100% sûr? #1 a:b &c=d +e"_s;
        QTest::newRow("dots around") << u"...x."_s;
        // Reserved ids begin and end with two underscores. This one only ends with them.
        QTest::newRow("underscores inside") << u"a__b__"_s;
        QTest::newRow("emoji") << u"vol ✈️ 🛩"_s;
        QTest::newRow("1500 bytes") << QString(1500, u'x');
    }
    void everyIdTheCloudAcceptsIsStoredAndRead()
    {
        QFETCH(QString, id);
        signInAs(u"alice"_s);
        const QString collection = expand(u"users/{alice}/ids"_s);
        const QString path = collection + u'/' + id;
        awaitTask(docs()->set(path, json(R"({"n":1})"), true));
        const DocumentSnapshot read = awaitTask(docs()->get(path));
        QVERIFY(read.exists);
        QCOMPARE(read.id, id);
        QCOMPARE(read.data, json(R"({"n":1})"));
        const QList<DocumentSnapshot> listed = awaitTask(docs()->query(collection, {}));
        // Expects the row's id alone in a collection shared by the rows. If a row stops before its
        // remove below, its document stays and the next row fails here too.
        QCOMPARE(idsOf(listed), QStringList{id});
        QCOMPARE(listed[0].path, path);
        awaitTask(docs()->remove(path));
        QVERIFY(awaitTask(docs()->query(collection, {})).isEmpty());
    }

    // Documents as the previous version stored them (rows of the database named by their
    // path) are read as they are.
    void documentsStoredBeforeAreRead()
    {
        if (!localOnly())
            QSKIP("the embedded backend's own files");
        signInAs(u"alice"_s);
        const QString collection = expand(u"users/{alice}/stored_before"_s);
        const QStringList ids{u"qcm|Météo|Q ?|a||b_c|1"_s, u"qr|MÉTÉO|Pourquoi ?|Parce que_voilà"_s, u"exam_1709629200000"_s};
        {
            // The block closes the direct connection before the cloud reads the rows.
            RawDatabase raw(m_folder + u"/cloud.db"_s);
            for (const QString& id : ids)
                QVERIFY(raw.exec(u"INSERT INTO documents (path, parent, data) VALUES (?, ?, ?)"_s,
                                 {collection + u'/' + id, collection, u"{\"id\":\""_s + id + u"\"}"_s}));
        }
        // Both lists are sorted, so the check is about which ids are found and not about their
        // order.
        QStringList listed = idsOf(awaitTask(docs()->query(collection, {})));
        listed.sort();
        QStringList expected = ids;
        expected.sort();
        QCOMPARE(listed, expected);
        // Each row stored its id as data as well, so a path that led to another row would show up.
        for (const QString& id : ids)
            QCOMPARE(awaitTask(docs()->get(collection + u'/' + id)).data.value(u"id"_s).toString(), id);
    }

    void noOperationCompletesInsideItsCall()
    {
        if (!localOnly())
            QSKIP("the embedded backend's own behaviour");
        signInAs(u"alice"_s);
        const QString token = awaitTask(auth()->idToken(false));
        const QString path = expand(u"users/{alice}/async/doc"_s);
        // The tasks are kept instead of awaited, so that isReady() can be asked right after each
        // call. Even the refused write further down reports its failure later, not inside the
        // call.
        QCoro::Task<> write = docs()->set(path, json(R"({"n":1})"), false);
        QVERIFY(!write.isReady());
        QCoro::Task<DocumentSnapshot> read = docs()->get(path);
        QVERIFY(!read.isReady());
        QCoro::Task<> refused = docs()->set(expand(u"users/{bob}"_s), json(R"({"n":1})"), false);
        QVERIFY(!refused.isReady());
        QCoro::Task<QList<DocumentSnapshot>> list = docs()->query(expand(u"users/{alice}/async"_s), {});
        QVERIFY(!list.isReady());
        QCoro::Task<qint64> upload = m_cloud->files()->uploadData(expand(u"user_avatars/{alice}/a.jpg"_s), "x", {});
        QVERIFY(!upload.isReady());
        // There is no function of this name. The result is an ordinary answer with status 404, not
        // an exception.
        QCoro::Task<FunctionResponse> call = m_cloud->functions()->post(u"nothing"_s, R"({"data":{}})", token);
        QVERIFY(!call.isReady());
        QCoro::Task<CloudUser> signIn = auth()->signIn(u"nobody@example.com"_s, u"secret"_s);
        QVERIFY(!signIn.isReady());
        // They run in the order they were made: the read sees the write.
        awaitTask(std::move(write));
        QCOMPARE(awaitTask(std::move(read)).data, json(R"({"n":1})"));
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(std::move(refused)); }), u"permission-denied"_s);
        QCOMPARE(awaitTask(std::move(list)).size(), 1);
        QCOMPARE(awaitTask(std::move(upload)), 1);
        QCOMPARE(awaitTask(std::move(call)).status, 404);
        // The account does not exist. The failed sign-in must leave alice signed in, which the
        // next line checks.
        QVERIFY_THROWS_EXCEPTION(AuthError, awaitTask(std::move(signIn)));
        QCOMPARE(auth()->currentUser()->uid, m_uids.value(u"alice"_s));
    }

    void operationsOfAClosedCloud()
    {
        if (!localOnly())
            QSKIP("the embedded backend's own behaviour");
        // Uses a cloud and folder of its own, since it is closed in the middle of the slot and the
        // other slots still need m_cloud.
        const QString folder = m_dir.filePath(u"closing/cloud"_s);
        std::unique_ptr<CloudBackend> cloud = createLocalCloud(folder);
        const QString uid = awaitTask(cloud->auth()->createUser(u"carol@example.com"_s, u"secret-carol"_s)).uid;
        const QString path = u"users/"_s + uid;
        const QString avatar = u"user_avatars/"_s + uid + u"/a.jpg"_s;
        const QString idToken = awaitTask(cloud->auth()->idToken(false));
        // From here to the reset nothing is awaited, so the event loop does not run and the five
        // operations are still pending when the cloud goes away.
        QCoro::Task<> write = cloud->documents()->set(path, json(R"({"n":1})"), false);
        QCoro::Task<qint64> upload = cloud->files()->uploadData(avatar, "xy", {});
        QCoro::Task<FunctionResponse> call =
            cloud->functions()->post(u"adminGetUserAdminRoleHttp"_s, QJsonDocument(QJsonObject{{u"uid"_s, uid}}).toJson(), idToken);
        QCoro::Task<> signOut = cloud->auth()->signOut();
        QCoro::Task<QString> token = cloud->auth()->idToken(false);
        cloud.reset();
        // The account calls end with their cloud; the others run as the user signed in at the call.
        QCOMPARE(errorCode<AuthError>([&] { awaitTask(std::move(signOut)); }), u"internal-error"_s);
        QCOMPARE(errorCode<AuthError>([&] { awaitTask(std::move(token)); }), u"internal-error"_s);
        awaitTask(std::move(write));
        QCOMPARE(awaitTask(std::move(upload)), 2);
        // The function did run, as carol, and refused her because she is not an administrator.
        QCOMPARE(awaitTask(std::move(call)).status, 403);

        // Opens the same folder again to see what was kept. Carol is still signed in, as the
        // sign-out ended with an error, and both the document and the file are there.
        cloud = createLocalCloud(folder);
        QVERIFY(cloud->auth()->currentUser());
        QCOMPARE(cloud->auth()->currentUser()->uid, uid);
        QCOMPARE(awaitTask(cloud->documents()->get(path)).data, json(R"({"n":1})"));
        QCOMPARE(awaitTask(cloud->files()->read(avatar)), QByteArray("xy"));
    }

    void documentListenerFollowsEveryChange()
    {
        signInAs(u"alice"_s);
        const QString path = expand(u"users/{alice}/live/doc"_s);
        Received received;
        auto listener = docs()->listenDocument(path);
        listen(listener, received);
        QVERIFY(received.documents.isEmpty());  // never inside the listen call
        QTRY_COMPARE(received.documents.size(), 1);
        QVERIFY(!received.documents.at(0).exists);
        QCOMPARE(received.documents.at(0).path, path);

        // Each write is followed by a wait for its snapshot before the next one, so that the count
        // shows one delivery for each change.
        awaitTask(docs()->set(path, json(R"({"n":1})"), false));
        QTRY_COMPARE(received.documents.size(), 2);
        QCOMPARE(received.documents.at(1).data, json(R"({"n":1})"));
        awaitTask(docs()->update(path, json(R"({"n":2})")));
        QTRY_COMPARE(received.documents.size(), 3);
        QCOMPARE(received.documents.at(2).data, json(R"({"n":2})"));
        // Changes elsewhere, below it included, do not touch it.
        awaitTask(docs()->set(expand(u"users/{alice}/live/other"_s), json(R"({"n":1})"), false));
        awaitTask(docs()->set(path + u"/sub/x"_s, json(R"({"n":1})"), false));
        awaitTask(docs()->remove(path));
        // The fourth delivery is the removal. Had one of the two neighbouring writes counted as a
        // change, it would stand in this place and the check on `exists` would fail.
        QTRY_COMPARE(received.documents.size(), 4);
        QVERIFY(!received.documents.at(3).exists);
        // Runs the event loop a little longer, to give a surplus snapshot the chance to arrive
        // before the count is checked again.
        QTest::qWait(100);
        QCOMPARE(received.documents.size(), 4);

        // Destroying the listener ends it: the write that follows must not add a delivery.
        listener.reset();
        awaitTask(docs()->set(path, json(R"({"n":3})"), false));
        QTest::qWait(100);
        QCOMPARE(received.documents.size(), 4);
        QVERIFY(received.failures.isEmpty());
    }

    void collectionListenerSeesAddsAndRemoves()
    {
        signInAs(u"alice"_s);
        const QString collection = expand(u"users/{alice}/exams"_s);
        Received received;
        CollectionQuery q;
        q.orderBy = u"date"_s;
        q.descending = true;
        // With the newest two shown, e3 pushes e1 out of the list, though e1 is still stored.
        // Removing e2 then brings e1 back, so the list cannot be kept up to date from the two
        // visible documents alone.
        q.limit = 2;
        auto listener = docs()->listenCollection(collection, q);
        listen(listener, received);
        QTRY_COMPARE(received.collections.size(), 1);
        QVERIFY(received.collections.at(0).isEmpty());

        awaitTask(docs()->set(collection + u"/e1"_s, json(R"({"date":"2024-01-01"})"), false));
        QTRY_COMPARE(received.collections.size(), 2);
        QCOMPARE(idsOf(received.collections.at(1)), QStringList{u"e1"_s});
        awaitTask(docs()->set(collection + u"/e2"_s, json(R"({"date":"2024-03-01"})"), false));
        QTRY_COMPARE(received.collections.size(), 3);
        QCOMPARE(idsOf(received.collections.at(2)), (QStringList{u"e2"_s, u"e1"_s}));
        awaitTask(docs()->set(collection + u"/e3"_s, json(R"({"date":"2024-02-01"})"), false));
        QTRY_COMPARE(received.collections.size(), 4);
        QCOMPARE(idsOf(received.collections.at(3)), (QStringList{u"e2"_s, u"e3"_s}));
        awaitTask(docs()->remove(collection + u"/e2"_s));
        QTRY_COMPARE(received.collections.size(), 5);
        QCOMPARE(idsOf(received.collections.at(4)), (QStringList{u"e3"_s, u"e1"_s}));
        // Another collection, and documents below the collection's own, are not its changes.
        awaitTask(docs()->set(expand(u"users/{alice}/bookmarks/b"_s), json(R"({"date":"x"})"), false));
        awaitTask(docs()->set(collection + u"/e1/answers/a"_s, json(R"({"date":"x"})"), false));
        QTest::qWait(100);
        QCOMPARE(received.collections.size(), 5);
        QVERIFY(received.failures.isEmpty());
    }

    void listenerFailsOnceWhenAccessEnds()
    {
        signInAs(u"alice"_s);
        const QString path = expand(u"users/{alice}"_s);
        Received doc;
        Received coll;
        auto docListener = docs()->listenDocument(path);
        auto collListener = docs()->listenCollection(path + u"/exams"_s, {});
        listen(docListener, doc);
        listen(collListener, coll);
        QTRY_COMPARE(doc.documents.size(), 1);
        QTRY_COMPARE(coll.collections.size(), 1);

        // Signing out ends access for both listeners, though no document has changed.
        awaitTask(auth()->signOut());
        QTRY_COMPARE(doc.failures, QStringList{u"permission-denied"_s});
        QTRY_COMPARE(coll.failures, QStringList{u"permission-denied"_s});
        // Stopped: nothing more, even once she is back and writes.
        signInAs(u"alice"_s);
        awaitTask(docs()->set(path, json(R"({"name":"Back"})"), true));
        awaitTask(docs()->set(path + u"/exams/e9"_s, json(R"({"date":"x"})"), true));
        // Both writes above hit what the listeners were watching, so a listener that had come back
        // to life would show a second delivery now.
        QTest::qWait(100);
        QCOMPARE(doc.documents.size(), 1);
        QCOMPARE(coll.collections.size(), 1);
        QCOMPARE(doc.failures.size(), 1);
        QCOMPARE(coll.failures.size(), 1);
    }

    void busyDatabaseKeepsTheLastSnapshotAndRetries()
    {
        if (!localOnly())
            QSKIP("the embedded backend's own behaviour");
        signInAs(u"alice"_s);
        const QString path = expand(u"users/{alice}/live/busy"_s);
        awaitTask(docs()->set(path, json(R"({"n":1})"), false));
        RawDatabase raw(m_folder + u"/cloud.db"_s);

        // Locked from the start: no snapshot and no failure until the lock goes.
        QVERIFY(raw.exec(u"BEGIN EXCLUSIVE"_s));
        Received received;
        auto listener = docs()->listenDocument(path);
        listen(listener, received);
        // qWait() keeps the event loop running, so the listener gets its turn while the file is
        // locked. Had it given up, a failure would be recorded by the end of the wait.
        QTest::qWait(1500);
        QVERIFY(received.documents.isEmpty());
        QVERIFY(received.failures.isEmpty());
        QVERIFY(raw.exec(u"ROLLBACK"_s));
        QTRY_COMPARE(received.documents.size(), 1);
        QCOMPARE(received.documents.at(0).data, json(R"({"n":1})"));

        // A write, then the lock before the listener reads it again: the operator's write
        // commits at once and the listener reads later.
        const QString uid = m_uids.value(u"alice"_s);
        Received user;
        auto userListener = docs()->listenDocument(u"users/"_s + uid);
        listen(userListener, user);
        // The first snapshot has to be in before the lock, so that the count below shows the
        // listener keeping what it had.
        QTRY_COMPARE(user.documents.size(), 1);
        LocalCloudAdmin::setAdmin(m_folder, uid, true);
        // Follows the write with no event loop in between, so the listener has not yet had its
        // turn to read the change.
        QVERIFY(raw.exec(u"BEGIN EXCLUSIVE"_s));
        QTest::qWait(1500);
        QCOMPARE(user.documents.size(), 1);
        QVERIFY(user.failures.isEmpty());
        QVERIFY(raw.exec(u"ROLLBACK"_s));
        QTRY_COMPARE(user.documents.size(), 2);
        QCOMPARE(user.documents.at(1).data.value(u"roles"_s).toObject().value(u"admin"_s), QJsonValue(true));
        QVERIFY(user.failures.isEmpty());
        LocalCloudAdmin::setAdmin(m_folder, uid, false);

        // A write while locked fails as a passing failure.
        QVERIFY(raw.exec(u"BEGIN EXCLUSIVE"_s));
        const QString code = errorCode<DocumentError>([&] { awaitTask(docs()->set(path, json(R"({"n":3})"), false)); });
        // Releases the lock before the code is compared, because the read below needs the file.
        QVERIFY(raw.exec(u"ROLLBACK"_s));
        QCOMPARE(code, u"unavailable"_s);
        // The write was refused for good: the document still has n = 1, and the 3 is not written
        // later when the lock is gone.
        QCOMPARE(awaitTask(docs()->get(path)).data, json(R"({"n":1})"));
    }

    void unreadableStoredDataIsReportedAndKept()
    {
        if (!localOnly())
            QSKIP("the embedded backend's own behaviour");
        signInAs(u"alice"_s);
        const QString collection = expand(u"users/{alice}/broken"_s);
        const QString path = collection + u"/d"_s;
        awaitTask(docs()->set(path, json(R"({"n":1})"), false));
        awaitTask(docs()->set(collection + u"/ok"_s, json(R"({"n":2})"), false));
        Received coll;
        auto collListener = docs()->listenCollection(collection, {});
        listen(collListener, coll);
        // The collection listener must have had a good snapshot first, so that the failure below
        // comes from the damage and not from its start.
        QTRY_COMPARE(coll.collections.size(), 1);

        const QString broken = u"{\"n\": 1, oops"_s;
        {
            RawDatabase raw(m_folder + u"/cloud.db"_s);
            // Changes the row behind the cloud's back, as damage to the file would. The text
            // breaks off before its closing brace and does not parse.
            QVERIFY(raw.exec(u"UPDATE documents SET data = ? WHERE path = ?"_s, {broken, path}));
        }
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->get(path)); }), u"data-loss"_s);
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->query(collection, {})); }), u"data-loss"_s);
        // A merge and an update build on the stored document. If they took unreadable data for an
        // empty document, they would overwrite text that might still be recovered.
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->set(path, json(R"({"n":5})"), true)); }), u"data-loss"_s);
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->update(path, json(R"({"n":5})"))); }), u"data-loss"_s);

        Received doc;
        auto docListener = docs()->listenDocument(path);
        listen(docListener, doc);
        QTRY_COMPARE(doc.failures, QStringList{u"data-loss"_s});
        // A change next to it wakes the collection listener up: it fails, once.
        awaitTask(docs()->set(collection + u"/ok"_s, json(R"({"n":3})"), false));
        QTRY_COMPARE(coll.failures, QStringList{u"data-loss"_s});
        awaitTask(docs()->set(collection + u"/ok"_s, json(R"({"n":4})"), false));
        QTest::qWait(100);
        QCOMPARE(coll.failures.size(), 1);
        // Still the one snapshot from before the damage: the listener did not deliver a list
        // without the broken document, which would look as if it had been deleted.
        QCOMPARE(coll.collections.size(), 1);
        QVERIFY(doc.documents.isEmpty());
        // The damaged text is still there, untouched.
        RawDatabase raw(m_folder + u"/cloud.db"_s);
        QCOMPARE(raw.text(u"SELECT data FROM documents WHERE path = ?"_s, {path}), broken);
    }
};

// The same table on the Firestore REST client.
class FirestoreBackedDocumentsTest : public LocalDocumentsTest {
    Q_OBJECT
public:
    // Inherits the slots, which QtTest finds through the base class and runs again with docs()
    // pointing at the REST client. Slots that need the database file skip themselves by
    // localOnly().
    FirestoreBackedDocumentsTest() : LocalDocumentsTest(Backend::Firestore) {}
};

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Comes before the application and the tests are created. `home` is declared first and so
    // outlives them.
    useTemporaryHome(home);
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Skyvane"));
    QTEST_SET_MAIN_SOURCE_PATH
    int code = 0;
    {
        // The block destroys the first test, with its cloud and folder, before the second one
        // creates its own.
        LocalDocumentsTest local;
        code |= QTest::qExec(&local, argc, argv);
    }
    CloudApp::install(nullptr);
    {
        FirestoreBackedDocumentsTest firestore;
        // The codes are combined with a bitwise or, so a failure in either run gives a nonzero
        // exit code. Both runs get the same arguments, so naming a slot on the command line
        // selects it in both.
        code |= QTest::qExec(&firestore, argc, argv);
    }
    CloudApp::install(nullptr);
    return code;
}
#include "tst_local_documents.moc"
