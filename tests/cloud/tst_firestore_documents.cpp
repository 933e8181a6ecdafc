// Documents of a cloud project over the document service's REST API, against its loopback fake:
// the requests of each operation, the access rules, token refresh, error answers and listeners.
#include "AwaitTask.h"
#include "CloudErrorCode.h"
#include "FirestoreFake.h"
#include "HttpFixtureServer.h"
#include "TestMain.h"
#include "cloud/CloudAuth.h"
#include "cloud/ServerTime.h"
#include "cloud/firebase/FirestoreDocuments.h"
#include "platform/Http.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {
// Text that does not parse gives an empty object and no error, so a mistyped expectation shows up
// as a comparison with {}.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}
// For text put together at run time or taken from a data row.
QJsonObject json(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// Bodies are compared as parsed objects, so the order of members does not matter, while the order
// of array elements does.
QJsonObject bodyOf(const HttpFixtureServer::Request& r)
{
    return QJsonDocument::fromJson(r.body).object();
}

// Keeps the order of the documents, so comparing the ids also checks the sorting.
QStringList idsOf(const QList<DocumentSnapshot>& documents)
{
    QStringList ids;
    for (const DocumentSnapshot& d : documents)
        ids.append(d.id);
    return ids;
}

// The decoded path under which the documents of the project lie. Operations on a collection or a
// document append to it, and ":commit" and ":runQuery" are put behind it or behind a parent
// document.
const QString kRoot = u"/v1/projects/demo-project/databases/(default)/documents"_s;

// A signed-in user whose ID token is a fixed text; a forced refresh gives the next one.
class TestAuth : public CloudAuth {
public:
    // Empty means that nobody is signed in.
    QString uid;
    QStringList tokens;  // the current one first
    // Counts forced refreshes over the life of the object. signInAs does not set it back, so a
    // test with two sign-ins sees the sum.
    int refreshes = 0;

    // Both fields are set before the signal goes out, because a listener woken by it may ask for
    // the user and the token at once.
    void signInAs(const QString& who, QStringList tokenList)
    {
        uid = who;
        tokens = std::move(tokenList);
        emit authStateChanged();
    }

    std::optional<CloudUser> currentUser() const override
    {
        if (uid.isEmpty())
            return std::nullopt;
        return CloudUser{uid, uid + u"@example.com"_s, {u"password"_s}};
    }
    // There is no co_return or co_await in this body, so it is an ordinary function: the exception
    // leaves the call itself and not the awaiting of its task.
    QCoro::Task<CloudUser> signIn(QString, QString) override { throw AuthError(u"operation-not-allowed"_s, {}); }
    QCoro::Task<CloudUser> createUser(QString, QString) override { throw AuthError(u"operation-not-allowed"_s, {}); }
    QCoro::Task<> signOut() override
    {
        // The tokens stay in place. A request without an Authorization header after the sign-out
        // therefore shows that the code went by currentUser and did not merely get an empty token.
        uid.clear();
        emit authStateChanged();
        co_return;
    }
    QCoro::Task<> sendPasswordResetEmail(QString) override { co_return; }
    QCoro::Task<> reauthenticate(QString, QString) override { co_return; }
    QCoro::Task<> updatePassword(QString) override { co_return; }
    QCoro::Task<> deleteUser() override { co_return; }
    QCoro::Task<QString> idToken(bool forceRefresh) override
    {
        // A refresh drops the current token as long as another follows it. With {"stale",
        // "tok2-alice"} the first refresh gives "tok2-alice", and a further one gives the same
        // again.
        if (forceRefresh) {
            ++refreshes;
            if (tokens.size() > 1)
                tokens.removeFirst();
        }
        // value(0) gives an empty text for an empty list, where first() would need an entry.
        co_return tokens.value(0);
    }
    QCoro::Task<QJsonObject> idTokenClaims() override { co_return QJsonObject(); }
};

// What a listener has reported, in order of arrival. The connections made by listen keep a
// reference to it, so the tests declare it before the listener, which makes it outlive the
// listener.
struct Received {
    QList<DocumentSnapshot> documents;
    QList<QList<DocumentSnapshot>> collections;
    QStringList failures;
};

// Every line the program logs while it lives.
struct LogCapture {
    // A message handler is a plain function pointer and cannot capture an object, so its state has
    // to be static. That allows one capture at a time.
    static inline QStringList lines;
    static inline QtMessageHandler previous = nullptr;
    LogCapture()
    {
        // The static list may still hold the lines of an earlier capture.
        lines.clear();
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            lines.append(text);
            // Lines are passed on after they are kept, so the test's own output is not lost. A
            // null handler is skipped.
            if (previous)
                previous(type, context, text);
        });
    }
    // Puts the former handler back. A null pointer here would restore Qt's default one.
    ~LogCapture() { qInstallMessageHandler(previous); }
};
} // namespace

// init() builds a fresh chain for each test and each data row: a loopback server, the fake that
// answers on it, a scripted sign-in, and the documents under test, which know the first by its
// address and the sign-in by pointer. Tests act through docs(), then look at the requests the
// server received or at what the fake stores. Documents placed with putDocument go straight into
// the fake and stand for changes made elsewhere. Listeners poll, so those tests depend on the
// short times set in init().
class FirestoreDocumentsTest : public QObject {
    Q_OBJECT
    std::unique_ptr<HttpFixtureServer> m_server;
    std::unique_ptr<FirestoreFake> m_fake;
    std::unique_ptr<TestAuth> m_auth;
    std::unique_ptr<CloudDocuments> m_docs;
    // Handed over when the documents are created. A test that changes it has to create them again.
    FirestoreTimings m_timings;

    CloudDocuments* docs() { return m_docs.get(); }
    QList<HttpFixtureServer::Request> requests() const { return m_server->requests(); }
    // Needs at least one request on the server, as last() does not accept an empty list.
    HttpFixtureServer::Request lastRequest() const { return m_server->requests().last(); }
    // The token has the form that the fake's check in init() turns back into the user id.
    void signInAs(const QString& who) { m_auth->signInAs(who, {u"tok-"_s + who}); }

    // Called right after the listener is made and before the event loop runs again, so the first
    // snapshot is not missed. The connections end with the listener. Failures are kept too, since
    // many tests check that there were none.
    void listen(const std::unique_ptr<DocumentListener>& listener, Received& into)
    {
        connect(listener.get(), &DocumentListener::snapshot, this, [&into](const DocumentSnapshot& d) { into.documents.append(d); });
        connect(listener.get(), &DocumentListener::failed, this, [&into](const QString& code) { into.failures.append(code); });
    }
    void listen(const std::unique_ptr<CollectionListener>& listener, Received& into)
    {
        connect(listener.get(), &CollectionListener::snapshot, this,
                [&into](const QList<DocumentSnapshot>& d) { into.collections.append(d); });
        connect(listener.get(), &CollectionListener::failed, this, [&into](const QString& code) { into.failures.append(code); });
    }

private slots:
    void init()
    {
        // Created first because the fake attaches itself to it and the documents need its address.
        m_server = std::make_unique<HttpFixtureServer>();
        m_fake = std::make_unique<FirestoreFake>(u"demo-project"_s, [](const QByteArray& authorization) -> std::optional<FakeCaller> {
            // "Bearer tok-<uid>" and its refreshed "Bearer tok2-<uid>"; anything else is stale.
            for (const QByteArray& prefix : {QByteArray("Bearer tok-"), QByteArray("Bearer tok2-")})
                if (authorization.startsWith(prefix))
                    return FakeCaller{QString::fromUtf8(authorization.mid(prefix.size())), {}, false};
            // Such a token, for example "Bearer stale", is answered with a 401, which
            // freshTokenOnceOn401 uses to force a refresh.
            return std::nullopt;
        });
        m_fake->attachTo(*m_server);
        m_auth = std::make_unique<TestAuth>();
        m_timings = FirestoreTimings{};
        // Short times keep the polling tests quick. Several tests wait for multiples of these 300
        // ms, and the backoff test expects 100 ms doubling up to 400 ms, so changing a value here
        // means changing those too.
        m_timings.pollInterval = 300ms;
        m_timings.firstRetry = 100ms;
        m_timings.maxRetry = 400ms;
        m_docs = createFirestoreDocuments(m_server->url(u"/"_s), u"demo-project"_s, m_auth.get(), m_timings);
        // Present in every test, so lists of the stored paths start with it. The token check
        // treats "admin" like any other id, so the token does not carry the role.
        m_fake->putDocument(u"users/admin"_s, json(R"({"roles":{"admin":true}})"));
        signInAs(u"alice"_s);
    }
    void cleanup()
    {
        // Runs after each test and turns a malformed request into a failure, even when the test
        // itself did not look at it. A test that provokes such requests must empty the list with
        // takeProblems first.
        QVERIFY2(m_fake->problems().isEmpty(), qPrintable(m_fake->problems().join(u"; "_s)));
        // Taken down in the reverse order of init(), so the documents go before the sign-in they
        // point to.
        m_docs.reset();
        m_auth.reset();
        m_fake.reset();
        m_server.reset();
    }

    void requestsOfEachOperation()
    {
        // The id holds a space, so the path comparisons below also cover its encoding and
        // decoding.
        const QString path = u"users/alice/dossiers/d 1"_s;
        awaitTask(docs()->set(path, json(R"({"name":"Vol","size":12,"meta":{"pages":3}})"), false));
        HttpFixtureServer::Request r = lastRequest();
        QCOMPARE(r.method, QByteArray("PATCH"));
        QCOMPARE(r.path, kRoot + u"/users/alice/dossiers/d 1"_s);
        QVERIFY(r.query.isEmpty());  // no mask: the document is replaced
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-alice"));
        QVERIFY(r.header("Content-Type").startsWith("application/json"));
        // The service's JSON names the type of each value, and integers travel as text: 12 becomes
        // {"integerValue":"12"}. Nested objects become a mapValue with fields of its own.
        QCOMPARE(bodyOf(r), json(R"({"fields":{"name":{"stringValue":"Vol"},"size":{"integerValue":"12"},)"
                                 R"("meta":{"mapValue":{"fields":{"pages":{"integerValue":"3"}}}}}})"));

        // A merge names the innermost fields in its mask. {"meta":{"size":{"kb":1}}} gives
        // meta.size.kb, so meta.pages from the first write survives. An empty array counts as a
        // value. The key "x.y" is one name here, hence its backticks in the mask.
        awaitTask(docs()->set(path, json(R"({"meta":{"size":{"kb":1}},"tags":[],"x.y":true})"), true));
        r = lastRequest();
        QCOMPARE(r.method, QByteArray("PATCH"));
        QStringList mask = r.query.allQueryItemValues(u"updateMask.fieldPaths"_s, QUrl::FullyDecoded);
        // Sorted because the order of the mask's paths has no meaning.
        mask.sort();
        QCOMPARE(mask, (QStringList{u"`x.y`"_s, u"meta.size.kb"_s, u"tags"_s}));
        // A merge may create the document, so it must not demand that one exists.
        QVERIFY(!r.query.hasQueryItem(u"currentDocument.exists"_s));

        // In an update a dot separates the steps of a path, unlike the key "x.y" in the merge
        // above: "meta.pages" is sent as pages inside meta. A null is stored as a value and does
        // not delete the field.
        awaitTask(docs()->update(path, json(R"({"meta.pages":4,"name":null})")));
        r = lastRequest();
        mask = r.query.allQueryItemValues(u"updateMask.fieldPaths"_s, QUrl::FullyDecoded);
        mask.sort();
        QCOMPARE(mask, (QStringList{u"meta.pages"_s, u"name"_s}));
        // With this condition an update of a missing document fails instead of creating one.
        QCOMPARE(r.query.queryItemValue(u"currentDocument.exists"_s), u"true"_s);
        QCOMPARE(bodyOf(r), json(R"({"fields":{"meta":{"mapValue":{"fields":{"pages":{"integerValue":"4"}}}},"name":{"nullValue":null}}})"));

        const DocumentSnapshot got = awaitTask(docs()->get(path));
        r = lastRequest();
        QCOMPARE(r.method, QByteArray("GET"));
        QVERIFY(r.body.isEmpty());
        QCOMPARE(got.path, path);
        QCOMPARE(got.id, u"d 1"_s);
        // The sum of the three writes: size from the first, meta.size, tags and x.y from the
        // merge, and pages and the null name from the update.
        QCOMPARE(got.data, json(R"({"name":null,"size":12,"meta":{"pages":4,"size":{"kb":1}},"tags":[],"x.y":true})"));

        // Both bounds are set together with a descending order and a limit, so each part of the
        // structured query appears in the request. The bounds are inclusive and apply to the field
        // that orders the result.
        CollectionQuery q;
        q.orderBy = u"meta.pages"_s;
        q.descending = true;
        q.startAt = u"a"_s;
        q.endAt = u"z"_s;
        q.limit = 5;
        awaitTask(docs()->query(u"users/alice/dossiers"_s, q));
        r = lastRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        // A query is posted to the parent document, with the collection's own name in the body.
        QCOMPARE(r.path, kRoot + u"/users/alice:runQuery"_s);
        QCOMPARE(bodyOf(r), json(R"({"structuredQuery":{"from":[{"collectionId":"dossiers"}],
            "where":{"compositeFilter":{"op":"AND","filters":[
              {"fieldFilter":{"field":{"fieldPath":"meta.pages"},"op":"GREATER_THAN_OR_EQUAL","value":{"stringValue":"a"}}},
              {"fieldFilter":{"field":{"fieldPath":"meta.pages"},"op":"LESS_THAN_OR_EQUAL","value":{"stringValue":"z"}}}]}},
            "orderBy":[{"field":{"fieldPath":"meta.pages"},"direction":"DESCENDING"}],
            "limit":5}})"));

        // Without order, bounds or limit a plain listing is enough, read in pages of 300.
        awaitTask(docs()->query(u"users/alice/dossiers"_s, CollectionQuery{}));
        r = lastRequest();
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.path, kRoot + u"/users/alice/dossiers"_s);
        QCOMPARE(r.query.queryItemValue(u"pageSize"_s), u"300"_s);

        awaitTask(docs()->remove(path));
        r = lastRequest();
        QCOMPARE(r.method, QByteArray("DELETE"));
        QCOMPARE(r.path, kRoot + u"/users/alice/dossiers/d 1"_s);
        QVERIFY(r.body.isEmpty());
        // Asks the fake and not the service, so it shows that the document is really gone.
        QVERIFY(!m_fake->document(path));
    }

    void requestsOfAServerTime_data()
    {
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("times");
        QTest::addColumn<QByteArray>("write");   // the commit's one write, past its update's name
        QTest::addColumn<QByteArray>("stored");  // the document after it, without the times
        // Part of the expected write, shared by two rows. Each row sets a "{" before it and closes
        // the update object after it. The test removes that first brace again to put the
        // document's name in its place.
        const QByteArray fields = R"("fields":{"name":{"stringValue":"B"},"meta":{"mapValue":{"fields":{"n":{"integerValue":"2"}}}}})";
        // The mask names meta.n and not meta, so the stored document keeps old and meta.k beside
        // the new values. The time field stands in the transforms and not in the mask.
        QTest::newRow("merge") << true << QByteArray(R"({"name":"B","meta":{"n":2}})") << QStringList{"uploadedAt"}
                               << QByteArray("{" + fields + R"(},"updateMask":{"fieldPaths":["meta.n","name"]},)"
                                             R"("updateTransforms":[{"fieldPath":"uploadedAt","setToServerValue":"REQUEST_TIME"}]})")
                               << QByteArray(R"({"name":"B","old":1,"meta":{"n":2,"k":1}})");
        // There is no mask, so the write replaces the document and the fields old and meta.k are
        // gone.
        QTest::newRow("replace") << false << QByteArray(R"({"name":"B","meta":{"n":2}})") << QStringList{"uploadedAt"}
                                 << QByteArray("{" + fields + R"(},)"
                                               R"("updateTransforms":[{"fieldPath":"uploadedAt","setToServerValue":"REQUEST_TIME"}]})")
                                 << QByteArray(R"({"name":"B","meta":{"n":2}})");
        // The mask must be sent although it is empty: a write without one would replace the
        // document by nothing. The key with a space also shows the quoting of one step inside a
        // path.
        QTest::newRow("merge, the times alone") << true << QByteArray("{}") << QStringList{"uploadedAt", "meta.x y"}
                                                << QByteArray(R"({"fields":{}},"updateMask":{"fieldPaths":[]},"updateTransforms":[)"
                                                              R"({"fieldPath":"uploadedAt","setToServerValue":"REQUEST_TIME"},)"
                                                              R"({"fieldPath":"meta.`x y`","setToServerValue":"REQUEST_TIME"}]})")
                                                << QByteArray(R"({"name":"A","old":1,"meta":{"k":1}})");
    }
    void requestsOfAServerTime()
    {
        QFETCH(bool, merge);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, times);
        QFETCH(QByteArray, write);
        QFETCH(QByteArray, stored);
        const QString path = u"users/alice/dossiers/d 1"_s;
        // uploadedAt holds a client's text beforehand, so the test can tell that the server's time
        // replaced it.
        m_fake->putDocument(path, json(R"({"name":"A","old":1,"meta":{"k":1},"uploadedAt":"client"})"));
        m_server->clearRequests();
        awaitTask(docs()->set(path, json(data), merge, times));
        // Data and times go out as one commit, with no read before it, so the two cannot be stored
        // apart.
        QCOMPARE(requests().size(), 1);
        const HttpFixtureServer::Request r = lastRequest();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, kRoot + u":commit"_s);
        QVERIFY(r.query.isEmpty());
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-alice"));
        const QByteArray name = R"("projects/demo-project/databases/(default)/documents/users/alice/dossiers/d 1")";
        // mid(1) drops the row's first brace, so its text continues the update object that the
        // name has opened.
        QCOMPARE(bodyOf(r), json(R"({"writes":[{"update":{"name":)" + name + "," + write.mid(1) + "]}"));

        // The fake stored the fields as they were sent, and timestamps of its own clock.
        const QJsonObject document = *m_fake->storedDocument(path);
        // The fake gives the document's update time to each transform of the same write, which
        // makes the otherwise unknown time comparable.
        const QString time = document.value(u"updateTime"_s).toString();
        const QJsonObject timestamp{{u"timestampValue"_s, time}};
        QCOMPARE(document[u"fields"_s][u"uploadedAt"_s].toObject(), timestamp);
        QJsonObject back = *m_fake->document(path);
        // take() also removes the field, so what is left can be compared with the row's expected
        // document.
        QCOMPARE(back.take(u"uploadedAt"_s), QJsonValue(time));
        // Only the row with two times has the second one, inside meta under a key with a space.
        if (times.size() > 1) {
            QCOMPARE(document[u"fields"_s][u"meta"_s][u"mapValue"_s][u"fields"_s][u"x y"_s].toObject(), timestamp);
            QJsonObject meta = back.value(u"meta"_s).toObject();
            QCOMPARE(meta.take(u"x y"_s), QJsonValue(time));
            // meta is a copy, so it has to be put back once the time is taken out.
            back.insert(u"meta"_s, meta);
        }
        QCOMPARE(back, json(stored));
        // Read through the documents, the timestamp arrives as plain text in the same form.
        QCOMPARE(awaitTask(docs()->get(path)).data.value(u"uploadedAt"_s).toString(), time);
    }

    void serverTimesAreNotWrittenToAUserDocument()
    {
        // The document has roles, so a write that went through in either mode could be seen in
        // what is stored.
        m_fake->putDocument(u"users/alice"_s, json(R"({"roles":{"admin":false},"name":"A"})"));
        m_server->clearRequests();
        for (const bool merge : {true, false})
            QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->set(u"users/alice"_s, json(R"({"name":"B"})"), merge, {u"at"_s})); }),
                     u"invalid-argument"_s);
        // The combination is refused before anything is sent, in the merge as well as in the
        // replacing mode.
        QVERIFY(requests().isEmpty());
        QCOMPARE(m_fake->document(u"users/alice"_s), std::optional<QJsonObject>(json(R"({"roles":{"admin":false},"name":"A"})")));
    }

    void theFakesCommitFollowsThePatchRules_data()
    {
        QTest::addColumn<QByteArray>("write");
        QTest::addColumn<int>("status");
        // Left open after the name. Rows either close the update object at once with "}" or add
        // the fields first.
        const QByteArray alice = R"("update":{"name":"projects/demo-project/databases/(default)/documents/users/alice")";
        QTest::newRow("another user's document")
            << QByteArray(R"({"update":{"name":"projects/demo-project/databases/(default)/documents/users/bob/notes/n"},)"
                          R"("updateTransforms":[{"fieldPath":"at","setToServerValue":"REQUEST_TIME"}]})")
            << 403;
        // The mask is empty, so roles.admin is touched by the transform alone. The rule has to
        // look at both.
        QTest::newRow("a role by transform")
            << QByteArray("{" + alice + R"(},"updateMask":{"fieldPaths":[]},)"
                          R"("updateTransforms":[{"fieldPath":"roles.admin","setToServerValue":"REQUEST_TIME"}]})")
            << 403;
        // Without a mask the write would replace the document, and leaving the roles out counts as
        // changing them.
        QTest::newRow("a replace that drops them") << QByteArray("{" + alice + R"(,"fields":{"name":{"stringValue":"B"}}}})") << 403;
        // The condition asks that the document be absent, but the test has put it there, so the
        // answer is a conflict and not a refusal.
        QTest::newRow("a missing document") << QByteArray("{" + alice + R"(},"updateMask":{},"currentDocument":{"exists":false}})") << 409;
        QTest::newRow("another field")
            << QByteArray("{" + alice + R"(,"fields":{"name":{"stringValue":"B"}}},"updateMask":{"fieldPaths":["name"]},)"
                          R"("updateTransforms":[{"fieldPath":"at","setToServerValue":"REQUEST_TIME"}],"currentDocument":{"exists":true}})")
            << 200;
    }
    void theFakesCommitFollowsThePatchRules()
    {
        QFETCH(QByteArray, write);
        QFETCH(int, status);
        m_fake->putDocument(u"users/alice"_s, json(R"({"roles":{"admin":false},"name":"A"})"));
        QNetworkRequest request(m_server->url(kRoot + u":commit"_s));
        request.setRawHeader("Authorization", "Bearer tok-alice");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // Sent directly and not through the documents, because this test checks the fake's own
        // rules, on which the other tests rest.
        const Http::Response answer = awaitTask(Http::send("POST", request, R"({"writes":[)" + write + "]}"));
        QCOMPARE(answer.status, status);
        const QJsonObject stored = *m_fake->document(u"users/alice"_s);
        // Holds in every row, the accepted one included. The name tells the two outcomes apart:
        // "B" after a 200, otherwise still "A".
        QCOMPARE(stored.value(u"roles"_s).toObject(), json(R"({"admin":false})"));
        QCOMPARE(stored.value(u"name"_s), QJsonValue(status == 200 ? u"B"_s : u"A"_s));
        if (status != 200)
            return;
        const QJsonObject body = QJsonDocument::fromJson(answer.body).object();
        const QString time = body.value(u"commitTime"_s).toString();
        const QJsonObject timestamp{{u"timestampValue"_s, time}};
        // One write with one transform gives one result with one timestamp, and its update time
        // equals the time of the commit.
        const QJsonObject result{{u"updateTime"_s, time}, {u"transformResults"_s, QJsonArray{timestamp}}};
        QCOMPARE(body, QJsonObject({{u"writeResults"_s, QJsonArray{result}}, {u"commitTime"_s, time}}));
        QCOMPARE(m_fake->storedDocument(u"users/alice"_s)->value(u"fields"_s)[u"at"_s].toObject(), timestamp);
    }

    void idsWithReservedCharacters()
    {
        // Each of these characters means something in an address: a colon begins a verb such as
        // ":commit", "?" the query and "#" the fragment. The text "%2F" is part of the id, so its
        // percent sign must be encoded itself, or it would come back as a slash.
        const QString path = u"users/alice/notes/a:b%2F?c#d é"_s;
        awaitTask(docs()->set(path, json(R"({"n":1})"), false));
        QCOMPARE(m_fake->paths(), (QStringList{u"users/admin"_s, path}));
        QCOMPARE(awaitTask(docs()->get(path)).data, json(R"({"n":1})"));
        // The id is the last section of the path. This works because the id holds no real slash.
        QCOMPARE(idsOf(awaitTask(docs()->query(u"users/alice/notes"_s, CollectionQuery{}))), QStringList{path.section(u'/', -1)});
        awaitTask(docs()->remove(path));
        QVERIFY(!m_fake->document(path));
    }

    void topLevelQueryAndByIdRange()
    {
        // Listing the users collection is reserved for the administrator, as rules() shows.
        signInAs(u"admin"_s);
        for (const char* id : {"a1", "b1", "b2", "c1"})
            m_fake->putDocument(u"users/"_s + QString::fromLatin1(id), json(R"({"email":"x"})"));
        CollectionQuery q;
        q.startAt = u"b"_s;
        q.endAt = u"b\uf8ff"_s;
        QCOMPARE(idsOf(awaitTask(docs()->query(u"users"_s, q))), (QStringList{u"b1"_s, u"b2"_s}));
        const HttpFixtureServer::Request r = lastRequest();
        // A top-level collection has no parent document, so the query goes to the root.
        QCOMPARE(r.path, kRoot + u":runQuery"_s);
        const QJsonObject where = bodyOf(r)[u"structuredQuery"_s][u"where"_s].toObject();
        // An id cannot be compared as plain text. The bound has to be sent as a reference with the
        // full name of the document.
        QCOMPARE(where[u"compositeFilter"_s][u"filters"_s][0][u"fieldFilter"_s][u"value"_s].toObject(),
                 QJsonObject({{u"referenceValue"_s, u"projects/demo-project/databases/(default)/documents/users/b"_s}}));
    }

    void listingFollowsPages()
    {
        // The number is padded to four digits, so the order of the ids as text is also the order
        // of the numbers.
        for (int i = 0; i < 650; ++i)
            m_fake->putDocument(u"users/alice/items/i%1"_s.arg(i, 4, 10, QChar(u'0')), QJsonObject{{u"n"_s, i}});
        const QList<DocumentSnapshot> all = awaitTask(docs()->query(u"users/alice/items"_s, CollectionQuery{}));
        QCOMPARE(all.size(), 650);
        QCOMPARE(all.first().id, u"i0000"_s);
        QCOMPARE(all.last().id, u"i0649"_s);
        // Index 321 lies on the second page, so this shows that the pages are joined without a gap
        // or a repeat before it.
        QCOMPARE(all.at(321).data, QJsonObject({{u"n"_s, 321}}));
        // At 300 documents a page, 650 take three requests: 300, 300 and 50.
        QCOMPARE(requests().size(), 3);
        CollectionQuery limited;
        limited.limit = 7;
        QCOMPARE(awaitTask(docs()->query(u"users/alice/items"_s, limited)).size(), 7);
        // The limit is sent as the page size, so no more than needed is read.
        QCOMPARE(lastRequest().query.queryItemValue(u"pageSize"_s), u"7"_s);
    }

    void rules_data()
    {
        // In the op column "merge" is a set with merging, and "list" is what falls through to the
        // query. An empty who means nobody is signed in, and an empty data column gives an empty
        // object.
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("code");
        const QString denied = u"permission-denied"_s;
        QTest::newRow("another user's document") << "bob" << "get" << "users/alice" << "" << denied;
        QTest::newRow("another user's sub-document") << "bob" << "set" << "users/alice/bookmarks/b" << R"({"a":1})" << denied;
        QTest::newRow("nobody") << "" << "get" << "users/alice" << "" << denied;
        QTest::newRow("outside users") << "alice" << "set" << "settings/global" << R"({"a":1})" << denied;
        QTest::newRow("own roles by merge") << "alice" << "merge" << "users/alice" << R"({"roles":{"admin":true}})" << denied;
        // The same change as in the merge row, but written as a dotted path, so the rule must not
        // depend on how the field is named.
        QTest::newRow("own roles by update") << "alice" << "update" << "users/alice" << R"({"roles.admin":true})" << denied;
        QTest::newRow("own roles by replace") << "alice" << "set" << "users/alice" << R"({"roles":{"admin":true}})" << denied;
        QTest::newRow("list users, not admin") << "alice" << "list" << "users" << "" << denied;
        QTest::newRow("list users, admin") << "admin" << "list" << "users" << "" << "ok";
        QTest::newRow("admin reads a user") << "admin" << "get" << "users/alice" << "" << "ok";
        // This row and the next show that the administrator's extra right is to read user
        // documents, not to change them or to look below them.
        QTest::newRow("admin does not write a user") << "admin" << "merge" << "users/alice" << R"({"a":1})" << denied;
        QTest::newRow("admin does not read below a user") << "admin" << "get" << "users/alice/dossiers/d" << "" << denied;
        QTest::newRow("update of nothing") << "alice" << "update" << "users/alice/dossiers/none" << R"({"a":1})" << "not-found";
        QTest::newRow("own sub-collection") << "alice" << "list" << "users/alice/dossiers" << "" << "ok";
        // Three segments name a collection, while a document's path has an even number of them.
        QTest::newRow("bad path") << "alice" << "get" << "users/alice/dossiers" << "" << "invalid-argument";
    }
    void rules()
    {
        QFETCH(QString, who);
        QFETCH(QString, op);
        QFETCH(QString, path);
        QFETCH(QString, data);
        QFETCH(QString, code);
        // Needed so that the allowed reads find something and refused writes have something to
        // damage. It holds no roles, so the rows about roles try to add them.
        m_fake->putDocument(u"users/alice"_s, json(R"({"name":"A"})"));
        if (who.isEmpty())
            awaitTask(m_auth->signOut());
        else
            signInAs(who);
        const QJsonObject fields = QJsonDocument::fromJson(data.toUtf8()).object();
        // One call for each row. errorCode gives "ok" when nothing is thrown.
        const QString got = errorCode<DocumentError>([&] {
            if (op == u"get"_s)
                awaitTask(docs()->get(path));
            else if (op == u"set"_s || op == u"merge"_s)
                awaitTask(docs()->set(path, fields, op == u"merge"_s));
            else if (op == u"update"_s)
                awaitTask(docs()->update(path, fields));
            else
                awaitTask(docs()->query(path, CollectionQuery{}));
        });
        QCOMPARE(got, code);
        // The guard is for a call that ends before a request is sent, when there would be no last
        // one.
        if (who.isEmpty() && !requests().isEmpty())
            QVERIFY(!lastRequest().hasHeader("Authorization"));
        // Rows that succeed only read, so the document must be unchanged in all of them.
        QCOMPARE(m_fake->document(u"users/alice"_s), std::optional<QJsonObject>(json(R"({"name":"A"})")));
    }

    void theFakeRefusesRoleChanges_data()
    {
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The raw form of the request: the mask is in the query and the typed fields are in the
        // body.
        QTest::newRow("a role by mask") << QByteArray("?updateMask.fieldPaths=roles.admin")
                                        << QByteArray(R"({"fields":{"roles":{"mapValue":{"fields":{"admin":{"booleanValue":true}}}}}})") << 403;
        // No mask means replacing, and a body without roles would remove them.
        QTest::newRow("a replace that drops them") << QByteArray("") << QByteArray(R"({"fields":{"name":{"stringValue":"B"}}})") << 403;
        // Naming the roles is allowed as long as their value stays the same, so the rule compares
        // values and not the mask.
        QTest::newRow("the same roles again") << QByteArray("?updateMask.fieldPaths=roles")
                                              << QByteArray(R"({"fields":{"roles":{"mapValue":{"fields":{"admin":{"booleanValue":false}}}}}})") << 200;
        QTest::newRow("another field") << QByteArray("?updateMask.fieldPaths=name") << QByteArray(R"({"fields":{"name":{"stringValue":"B"}}})") << 200;
    }
    void theFakeRefusesRoleChanges()
    {
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        m_fake->putDocument(u"users/alice"_s, json(R"({"roles":{"admin":false},"name":"A"})"));
        // The query is added to the encoded address as it stands, so the mask reaches the fake as
        // the row spells it.
        QNetworkRequest request(QUrl::fromEncoded(m_server->url(kRoot + u"/users/alice"_s).toEncoded() + query));
        request.setRawHeader("Authorization", "Bearer tok-alice");
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QCOMPARE(awaitTask(Http::send("PATCH", request, body)).status, status);
        // True for the accepted rows too: one repeats the same roles and the other leaves them
        // alone.
        QCOMPARE(m_fake->document(u"users/alice"_s)->value(u"roles"_s).toObject(), json(R"({"admin":false})"));
    }

    // These rows make sure that the fake is strict. If it let a wrong request pass, the tests that
    // use it would not notice that the documents had sent one.
    void theFakeRefusesMalformedRequests_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // b is in the body but not in the mask, so it is unclear whether it is to be written.
        QTest::newRow("a field outside the mask") << QByteArray("PATCH") << u"/users/alice?updateMask.fieldPaths=a"_s
                                                  << QByteArray(R"({"fields":{"a":{"nullValue":null},"b":{"nullValue":null}}})");
        // a already covers a.b, so the two paths overlap.
        QTest::newRow("overlapping mask") << QByteArray("PATCH") << u"/users/alice?updateMask.fieldPaths=a&updateMask.fieldPaths=a.b"_s
                                          << QByteArray(R"({"fields":{}})");
        // The decoded path is "a b", which needs backticks because of its space.
        QTest::newRow("an unquoted field path") << QByteArray("PATCH") << u"/users/alice?updateMask.fieldPaths=a%20b"_s
                                                << QByteArray(R"({"fields":{}})");
        QTest::newRow("an untyped value") << QByteArray("PATCH") << u"/users/alice"_s << QByteArray(R"({"fields":{"a":1}})");
        QTest::newRow("an unknown member") << QByteArray("PATCH") << u"/users/alice"_s << QByteArray(R"({"data":{}})");
        QTest::newRow("not JSON") << QByteArray("PATCH") << u"/users/alice"_s << QByteArray("fields=1");
        QTest::newRow("an unknown parameter") << QByteArray("GET") << u"/users/alice?merge=true"_s << QByteArray();
        // An unknown condition must be refused. Ignoring it would carry out the deletion without
        // the check that the caller asked for.
        QTest::newRow("a bad precondition") << QByteArray("DELETE") << u"/users/alice?currentDocument.exits=true"_s << QByteArray();
        // A single segment names a collection, which cannot be patched.
        QTest::newRow("a patch of a collection") << QByteArray("PATCH") << u"/users"_s << QByteArray(R"({"fields":{}})");
        QTest::newRow("a query without its object") << QByteArray("POST") << u":runQuery"_s << QByteArray(R"({"from":[]})");
        QTest::newRow("a query of two collections") << QByteArray("POST") << u":runQuery"_s
                                                    << QByteArray(R"({"structuredQuery":{"from":[{"collectionId":"a"},{"collectionId":"b"}]}})");
        // The range filter is on the field a, but the query gives no order by a.
        QTest::newRow("an inequality out of order") << QByteArray("POST") << u"/users/alice:runQuery"_s
                                                    << QByteArray(R"({"structuredQuery":{"from":[{"collectionId":"x"}],)"
                                                                  R"("where":{"fieldFilter":{"field":{"fieldPath":"a"},"op":"GREATER_THAN","value":{"integerValue":"1"}}}}})");
        QTest::newRow("an unknown verb") << QByteArray("POST") << u"/users/alice:listen"_s << QByteArray("{}");
        // Leaves the write open after its update. The rows that use it add one more member and
        // then close the write, the array and the body.
        const QByteArray update = R"({"writes":[{"update":{"name":"projects/demo-project/databases/(default)/documents/users/alice"},)";
        QTest::newRow("a commit below a document") << QByteArray("POST") << u"/users/alice:commit"_s << QByteArray(R"({"writes":[]})");
        QTest::newRow("a commit's transform other than the time")
            << QByteArray("POST") << u":commit"_s
            << QByteArray(update + R"("updateTransforms":[{"fieldPath":"n","increment":{"integerValue":"1"}}]}]})");
        QTest::newRow("a commit's server value other than REQUEST_TIME")
            << QByteArray("POST") << u":commit"_s
            << QByteArray(update + R"("updateTransforms":[{"fieldPath":"at","setToServerValue":"SERVER_VALUE_UNSPECIFIED"}]}]})");
        // Both entries are valid alone. The fault is that they name the same field.
        QTest::newRow("a commit's transforms on one field twice")
            << QByteArray("POST") << u":commit"_s
            << QByteArray(update + R"("updateTransforms":[{"fieldPath":"at","setToServerValue":"REQUEST_TIME"},)"
                                   R"({"fieldPath":"at","setToServerValue":"REQUEST_TIME"}]}]})");
        QTest::newRow("a commit's field outside the mask")
            << QByteArray("POST") << u":commit"_s
            << QByteArray(R"({"writes":[{"update":{"name":"projects/demo-project/databases/(default)/documents/users/alice",)"
                          R"("fields":{"a":{"nullValue":null}}},"updateMask":{"fieldPaths":["b"]}}]})");
        QTest::newRow("a commit's update without its name") << QByteArray("POST") << u":commit"_s
                                                            << QByteArray(R"({"writes":[{"update":{"fields":{}}}]})");
        QTest::newRow("a commit's delete")
            << QByteArray("POST") << u":commit"_s
            << QByteArray(R"({"writes":[{"delete":"projects/demo-project/databases/(default)/documents/users/alice"}]})");
        // exists and updateTime are each a valid condition, but a write may carry one of them.
        QTest::newRow("a commit's two preconditions")
            << QByteArray("POST") << u":commit"_s << QByteArray(update + R"("currentDocument":{"exists":false,"updateTime":"x"}}]})");
        QTest::newRow("a commit in a transaction") << QByteArray("POST") << u":commit"_s
                                                   << QByteArray(R"({"writes":[],"transaction":"dHg="})");
    }
    void theFakeRefusesMalformedRequests()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // The row's path may contain its query, which goes into the address with it.
        QNetworkRequest request(m_server->url(kRoot + path));
        request.setRawHeader("Authorization", "Bearer tok-alice");
        // Only requests with a body state its type.
        if (!body.isEmpty())
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        const Http::Response answer = awaitTask(Http::send(method, request, body));
        QCOMPARE(answer.status, 400);
        QCOMPARE(QJsonDocument::fromJson(answer.body)[u"error"_s][u"status"_s].toString(), u"INVALID_ARGUMENT"_s);
        // Takes the one expected problem out of the fake's list, so that cleanup() does not fail
        // the test for it.
        QCOMPARE(m_fake->takeProblems().size(), 1);
        // The document was not there before, so a refused PATCH or commit must not have created
        // it.
        QVERIFY(!m_fake->document(u"users/alice"_s));
    }

    void replaceKeepsTheRoles()
    {
        m_fake->putDocument(u"users/alice"_s, json(R"({"roles":{"admin":true},"name":"A","old":1})"));
        // The data passed has no roles. The replacement removes old, as it should, but has to
        // carry the stored roles over, or the rules would refuse it.
        awaitTask(docs()->set(u"users/alice"_s, json(R"({"name":"B","email":"a@x"})"), false));
        QCOMPARE(m_fake->document(u"users/alice"_s), std::optional<QJsonObject>(json(R"({"roles":{"admin":true},"name":"B","email":"a@x"})")));
        // A change made between the read and the write is not overwritten blindly.
        const HttpFixtureServer::Request r = lastRequest();
        QVERIFY(r.query.hasQueryItem(u"currentDocument.updateTime"_s));
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->set(u"users/bob"_s, json("{}"), false)); }), u"permission-denied"_s);
        // Replacing with nothing still leaves the roles, and only them.
        awaitTask(docs()->set(u"users/alice"_s, json("{}"), false));
        QCOMPARE(m_fake->document(u"users/alice"_s), std::optional<QJsonObject>(json(R"({"roles":{"admin":true}})")));
    }

    void emptyWrites()
    {
        const QString path = u"users/alice/notes/n"_s;
        // Merging nothing into a missing document creates it without fields.
        awaitTask(docs()->set(path, QJsonObject(), true));
        QCOMPARE(m_fake->document(path), std::optional<QJsonObject>(QJsonObject()));
        m_fake->putDocument(path, json(R"({"a":1})"));
        // On an existing document an empty merge and an empty update leave the fields alone. They
        // must not turn into a write without a mask, which would clear it.
        awaitTask(docs()->set(path, QJsonObject(), true));
        awaitTask(docs()->update(path, QJsonObject()));
        QCOMPARE(m_fake->document(path), std::optional<QJsonObject>(json(R"({"a":1})")));
        // Even with nothing to change, an update has to find its document.
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->update(u"users/alice/notes/none"_s, QJsonObject())); }), u"not-found"_s);
    }

    void freshTokenOnceOn401()
    {
        m_fake->putDocument(u"users/alice"_s, json(R"({"name":"A"})"));
        // The first token is refused and the second is one the fake accepts, so a single refresh
        // is enough.
        m_auth->signInAs(u"alice"_s, {u"stale"_s, u"tok2-alice"_s});
        QCOMPARE(awaitTask(docs()->get(u"users/alice"_s)).data, json(R"({"name":"A"})"));
        QCOMPARE(m_auth->refreshes, 1);
        QCOMPARE(requests().size(), 2);
        QCOMPARE(requests().at(0).header("Authorization"), QByteArray("Bearer stale"));
        QCOMPARE(requests().at(1).header("Authorization"), QByteArray("Bearer tok2-alice"));

        // A fresh token refused too: a refusal, after one refresh only.
        m_server->clearRequests();
        // Both tokens are refused and both contain the word "stale", which the search in the
        // message and the log below makes use of.
        m_auth->signInAs(u"alice"_s, {u"stale"_s, u"stale-again"_s});
        LogCapture log;
        // Called on the spot to get code and message as one text. If nothing is thrown the text is
        // empty, and the check of its beginning fails.
        const QString message = [&] {
            try {
                awaitTask(docs()->get(u"users/alice"_s));
            } catch (const DocumentError& e) {
                return e.code() + u" "_s + e.message();
            }
            return QString();
        }();
        QVERIFY(message.startsWith(u"permission-denied"_s));
        // The count goes on from the first half, so 2 means one more refresh, and the two requests
        // are the first try and its repeat.
        QCOMPARE(m_auth->refreshes, 2);
        QCOMPARE(requests().size(), 2);
        // A token must not get into the error text, nor into the log lines checked below.
        QVERIFY(!message.contains(u"stale"_s));
        for (const QString& line : LogCapture::lines)
            QVERIFY2(!line.contains(u"stale"_s), qPrintable(line));
    }

    void errorAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        // Status 503, 504 and 429 end in the same code. They are failures that may pass, unlike
        // the refusal and the wrong argument below.
        QTest::newRow("unavailable") << 503 << QByteArray(R"({"error":{"code":503,"status":"UNAVAILABLE","message":"m"}})") << "unavailable";
        QTest::newRow("deadline") << 504 << QByteArray(R"({"error":{"code":504,"status":"DEADLINE_EXCEEDED","message":"m"}})") << "unavailable";
        QTest::newRow("quota") << 429 << QByteArray(R"({"error":{"code":429,"status":"RESOURCE_EXHAUSTED","message":"m"}})") << "unavailable";
        QTest::newRow("denied") << 403 << QByteArray(R"({"error":{"code":403,"status":"PERMISSION_DENIED","message":"m"}})") << "permission-denied";
        QTest::newRow("invalid") << 400 << QByteArray(R"({"error":{"code":400,"status":"INVALID_ARGUMENT","message":"m"}})") << "invalid-argument";
        // When the body is not the service's error object, the HTTP status alone decides the code.
        QTest::newRow("no error body, 500") << 500 << QByteArray("<html>oops</html>") << "unavailable";
        QTest::newRow("no error body, 403") << 403 << QByteArray("") << "permission-denied";
        // A 200 is not enough: an answer that cannot be parsed must not be taken for an empty
        // document.
        QTest::newRow("answer not JSON") << 200 << QByteArray("{not json") << "data-loss";
        // An integer travels as text, so it can be well-formed JSON and still not be a number.
        QTest::newRow("unreadable value") << 200
                                          << QByteArray(R"({"name":"projects/demo-project/databases/(default)/documents/users/alice",)"
                                                        R"("fields":{"a":{"integerValue":"x"}}})")
                                          << "data-loss";
        // The name in the answer has to match the document that was asked for, or one user's data
        // could be shown as another's.
        QTest::newRow("another document") << 200 << QByteArray(R"({"name":"projects/demo-project/databases/(default)/documents/users/bob"})")
                                          << "data-loss";
    }
    void errorAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        // This route answers for the one path in place of the fake, which would not give such
        // answers by itself.
        m_server->addRoute("GET", kRoot + u"/users/alice"_s, HttpFixtureServer::Response().withStatus(status).withBody(body));
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->get(u"users/alice"_s)); }), code);
    }

    void onlyHttpsOrThisMachine()
    {
        // Plain HTTP to another machine is refused. The other tests use plain HTTP to the loopback
        // server, which is accepted.
        auto plain = createFirestoreDocuments(QUrl(u"http://firestore.example.com"_s), u"demo-project"_s, m_auth.get(), m_timings);
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(plain->get(u"users/alice"_s)); }), u"invalid-argument"_s);
        QVERIFY(requests().isEmpty());
    }

    void ownWriteReachesTheListenerAtOnce()
    {
        m_fake->putDocument(u"users/alice"_s, json(R"({"name":"A"})"));
        Received got;
        auto listener = docs()->listenDocument(u"users/alice"_s);
        listen(listener, got);
        // The first snapshot must arrive before the write starts, so the later counts are certain.
        QTRY_COMPARE(got.documents.size(), 1);
        QCOMPARE(got.documents.first().data, json(R"({"name":"A"})"));

        m_fake->holdWrites();
        // Writes stay without an answer until releaseWrites, which makes the time between sending
        // and answering long enough to look at.
        bool answered = false;
        // The write has to run beside the test, so it is not awaited. The pointers are parameters
        // and not captures: the lambda object is gone after this statement, while parameters are
        // kept with the suspended coroutine.
        [](CloudDocuments* d, bool* done) -> QCoro::Task<> {
            co_await d->set(u"users/alice"_s, json(R"({"name":"B","n":1})"), true);
            *done = true;
        }(docs(), &answered);
        // The second snapshot comes from the local write, as answered is still false. It already
        // shows the merge of the stored name and the new fields.
        QTRY_COMPARE(got.documents.size(), 2);
        QVERIFY(!answered);
        QCOMPARE(got.documents.last().data, json(R"({"name":"B","n":1})"));
        m_fake->releaseWrites();
        QTRY_VERIFY(answered);
        // Two poll intervals, long enough for a poll to bring the stored data.
        QTest::qWait(2 * 300);
        // The polls after the answer carry the same data: no more snapshots.
        QCOMPARE(got.documents.size(), 2);
        QVERIFY(got.failures.isEmpty());
    }

    void aServerTimeShowsThisClockUntilTheServersComes()
    {
        const QString path = u"users/alice/dossiers/d"_s;
        m_fake->putDocument(path, json(R"({"name":"A"})"));
        Received got;
        auto listener = docs()->listenDocument(path);
        listen(listener, got);
        QTRY_COMPARE(got.documents.size(), 1);

        m_fake->holdWrites();
        bool answered = false;
        // Taken just before the write. Together with the time after the snapshot it encloses the
        // estimate. The comparison is one of texts, so it needs a time format that sorts in order
        // of time.
        const QString before = ServerTime::now();
        [](CloudDocuments* d, QString path, bool* done) -> QCoro::Task<> {
            const QJsonObject data = json(R"({"name":"B"})");
            const QStringList times{u"uploadedAt"_s};
            co_await d->set(path, data, true, times);
            *done = true;
        }(docs(), path, &answered);
        // The snapshot for the write on its way holds the new name and a time from this machine,
        // since the server's is not known yet.
        QTRY_COMPARE(got.documents.size(), 2);
        QVERIFY(!answered);
        const QString estimate = got.documents.last().data.value(u"uploadedAt"_s).toString();
        QVERIFY2(before <= estimate && estimate <= ServerTime::now(), qPrintable(estimate));
        QCOMPARE(got.documents.last().data.value(u"name"_s), QJsonValue(u"B"_s));

        m_fake->releaseWrites();
        QTRY_VERIFY(answered);
        // The server's time differs from the estimate, so this time a further snapshot is due,
        // unlike after a plain write.
        QTRY_COMPARE_WITH_TIMEOUT(got.documents.size(), 3, 10000);
        const QString time = m_fake->storedDocument(path)->value(u"updateTime"_s).toString();
        QCOMPARE(got.documents.last().data, QJsonObject({{u"name"_s, u"B"_s}, {u"uploadedAt"_s, time}}));
        QVERIFY(time != estimate);
        QTest::qWait(2 * 300);
        // Once the server's time has been shown, polls with the same data must stay silent.
        QCOMPARE(got.documents.size(), 3);
        QVERIFY(got.failures.isEmpty());
    }

    void changeElsewhereSeenOnTheNextPoll()
    {
        Received got;
        // Ordered by "at", descending, without bounds. The last 0 stands for no limit.
        auto listener = docs()->listenCollection(u"users/alice/bookmarks"_s, CollectionQuery{u"at"_s, true, {}, {}, 0});
        listen(listener, got);
        QTRY_COMPARE(got.collections.size(), 1);
        // An empty collection is reported too, so a caller can tell "nothing there" from "not read
        // yet".
        QVERIFY(got.collections.first().isEmpty());
        const int before = m_fake->requestCount();
        // Both documents are placed without the event loop running between, so one poll finds them
        // together and a single snapshot follows.
        m_fake->putDocument(u"users/alice/bookmarks/b1"_s, json(R"({"at":"2026-01-01"})"));
        m_fake->putDocument(u"users/alice/bookmarks/b2"_s, json(R"({"at":"2026-02-01"})"));
        QTRY_COMPARE_WITH_TIMEOUT(got.collections.size(), 2, 10000);
        // The later date comes first because of the descending order.
        QCOMPARE(idsOf(got.collections.last()), (QStringList{u"b2"_s, u"b1"_s}));
        QVERIFY(m_fake->requestCount() > before);
        // Unchanged polls give no snapshot.
        const int polls = m_fake->requestCount();
        // Waiting for two more requests, and not for a fixed time, makes sure that polls have
        // really happened.
        QTRY_VERIFY_WITH_TIMEOUT(m_fake->requestCount() >= polls + 2, 10000);
        QCOMPARE(got.collections.size(), 2);
        QVERIFY(got.failures.isEmpty());
    }

    void passingFailuresBackOffAndKeepTheSnapshot()
    {
        m_fake->putDocument(u"users/alice"_s, json(R"({"name":"A"})"));
        QList<qint64> arrivals;
        QElapsedTimer clock;
        clock.start();
        // Notes when each request reaches the server, to measure the waits between the tries.
        connect(m_server.get(), &HttpFixtureServer::requestReceived, this, [&] { arrivals.append(clock.elapsed()); });
        Received got;
        auto listener = docs()->listenDocument(u"users/alice"_s);
        listen(listener, got);
        QTRY_COMPARE(got.documents.size(), 1);
        m_fake->failNext(4, 503);
        // The event loop does not run between these three statements, so the next poll is the
        // first to fail and the first in the list.
        arrivals.clear();
        m_fake->putDocument(u"users/alice"_s, json(R"({"name":"after"})"));
        // One poll, four failures answered, then the read that succeeds.
        QTRY_COMPARE_WITH_TIMEOUT(got.documents.size(), 2, 8000);
        QCOMPARE(got.documents.last().data, json(R"({"name":"after"})"));
        // A 503 is not reported to the listener's owner, who keeps the last snapshot while the
        // tries go on.
        QVERIFY(got.failures.isEmpty());
        // Four refused tries and the successful one. The successful one is at index 4, so the four
        // gaps below exist.
        QVERIFY(arrivals.size() >= 5);
        // Waits of 100, 200, 400 and 400 ms (the cap) between the tries.
        const QList<qint64> least{100, 200, 400, 400};
        // Only lower limits are checked, as a busy machine can lengthen the waits. The 5 ms allow
        // for the coarseness of the timers.
        for (int i = 0; i < least.size(); ++i)
            QVERIFY2(arrivals.at(i + 1) - arrivals.at(i) >= least.at(i) - 5,
                     qPrintable(u"try %1 after %2 ms"_s.arg(i + 1).arg(arrivals.at(i + 1) - arrivals.at(i))));
    }

    void retryDelays()
    {
        // The default times, not the short ones of init(). The delay doubles from one second: the
        // 9th is 256 s, the 10th would be 512 s and is cut to 300 s.
        FirestoreTimings t;
        QCOMPARE(t.retryDelay(1), 1000ms);
        QCOMPARE(t.retryDelay(2), 2000ms);
        QCOMPARE(t.retryDelay(5), 16000ms);
        QCOMPARE(t.retryDelay(9), 256000ms);
        QCOMPARE(t.retryDelay(10), 300000ms);
        // Doubling a thousand times would overflow, so the cap has to hold for large counts as
        // well.
        QCOMPARE(t.retryDelay(1000), 300000ms);
    }

    void aWriteOnItsWayIsNotDroppedByASnapshot()
    {
        Received got;
        auto listener = docs()->listenCollection(u"users/alice/bookmarks"_s, CollectionQuery{});
        listen(listener, got);
        // The first snapshot is the empty collection. The loop near the end leaves it out for that
        // reason.
        QTRY_COMPARE(got.collections.size(), 1);

        m_fake->holdWrites();
        bool answered = false;
        [](CloudDocuments* d, bool* done) -> QCoro::Task<> {
            co_await d->set(u"users/alice/bookmarks/mine"_s, json(R"({"q":1})"), false);
            *done = true;
        }(docs(), &answered);
        // The new document is shown from the local write alone, as the fake is still holding it.
        QTRY_COMPARE(got.collections.size(), 2);
        QCOMPARE(idsOf(got.collections.last()), QStringList{u"mine"_s});
        // Meanwhile another machine adds one; the poll's answer lacks the write on its way.
        m_fake->putDocument(u"users/alice/bookmarks/other"_s, json(R"({"q":2})"));
        QTRY_COMPARE_WITH_TIMEOUT(got.collections.size(), 3, 10000);
        QVERIFY(!answered);
        // The poll brought "other" and the pending write adds "mine". The two are joined in the
        // order of their ids.
        QCOMPARE(idsOf(got.collections.last()), (QStringList{u"mine"_s, u"other"_s}));
        m_fake->releaseWrites();
        QTRY_VERIFY(answered);
        // More than two poll intervals, so polls that started before and after the answer are both
        // included.
        QTest::qWait(700);
        // From the second snapshot on, the user's own document must not vanish for a moment, not
        // even when the write turns from pending to stored.
        for (const QList<DocumentSnapshot>& snapshot : got.collections.mid(1))
            QVERIFY(idsOf(snapshot).contains(u"mine"_s));
        QCOMPARE(idsOf(got.collections.last()), (QStringList{u"mine"_s, u"other"_s}));
    }

    void aRefusedWriteGoesFromTheListener()
    {
        m_fake->putDocument(u"users/alice"_s, json(R"({"name":"A"})"));
        Received got;
        auto listener = docs()->listenDocument(u"users/alice"_s);
        listen(listener, got);
        QTRY_COMPARE(got.documents.size(), 1);
        // The refusal goes to whichever request comes next, be it a read or a write, so the set
        // follows directly, before a poll can take it.
        m_fake->failNext(1, 403);
        QCOMPARE(errorCode<DocumentError>([&] { awaitTask(docs()->set(u"users/alice"_s, json(R"({"name":"B"})"), true)); }),
                 u"permission-denied"_s);
        // Shown from the call on, gone with the refusal.
        QTRY_COMPARE(got.documents.size(), 3);
        // First the merge as it was assumed, then the stored data again. The fake did not store
        // "B", so the listener has to take its own assumption back.
        QCOMPARE(got.documents.at(1).data, json(R"({"name":"B"})"));
        QCOMPARE(got.documents.at(2).data, json(R"({"name":"A"})"));
        QVERIFY(got.failures.isEmpty());
    }

    void aRefusalEndsTheListener()
    {
        Received got;
        // The signed-in user is Alice, who may not read Bob's document.
        auto listener = docs()->listenDocument(u"users/bob"_s);
        listen(listener, got);
        QTRY_COMPARE(got.failures, QStringList{u"permission-denied"_s});
        const int seen = m_fake->requestCount();
        QTest::qWait(3 * 300);
        // The count stands still over three poll intervals: a refusal is final, unlike the passing
        // failures above, and the listener stops asking.
        QCOMPARE(m_fake->requestCount(), seen);
        QVERIFY(got.documents.isEmpty());
        QCOMPARE(got.failures.size(), 1);
    }

    void theListenerReadsAgainWhenTheUserChanges()
    {
        m_fake->putDocument(u"users/bob/notes/n"_s, json(R"({"a":1})"));
        // With a minute between polls the timer cannot be the cause of the second read within the
        // time QTRY_COMPARE waits. It has to come from the change of user.
        m_timings.pollInterval = 60s;
        // The times are handed over at creation, so the documents made by init() are replaced.
        m_docs = createFirestoreDocuments(m_server->url(u"/"_s), u"demo-project"_s, m_auth.get(), m_timings);
        signInAs(u"bob"_s);
        Received got;
        auto listener = docs()->listenDocument(u"users/bob/notes/n"_s);
        listen(listener, got);
        QTRY_COMPARE(got.documents.size(), 1);
        // Emits authStateChanged, and the read that follows goes out with Alice's token, which is
        // refused for Bob's note.
        signInAs(u"alice"_s);
        QTRY_COMPARE(got.failures, QStringList{u"permission-denied"_s});
    }
};

SKYVANE_TEST_MAIN(FirestoreDocumentsTest)
#include "tst_firestore_documents.moc"
