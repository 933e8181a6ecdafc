// The cloud-function caller: the endpoint and body of each name, the bearer token, the one
// retry after 401 and the answers' shapes, against a loopback server; then the same caller on
// the local cloud's own functions.
#include "AwaitTask.h"
#include "cloud/CallableHelper.h"
#include "cloud/HttpsFunctions.h"
#include "cloud/local/LocalCloud.h"
#include "cloud/local/LocalCloudAdmin.h"
#include "core/AppException.h"
#include "HttpFixtureServer.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using Response = HttpFixtureServer::Response;
using Request = HttpFixtureServer::Request;

namespace {

// A local cloud whose functions are a deployment's HTTPS endpoints.
class HttpsCloud : public CloudBackend {
public:
    // Takes ownership of the inner cloud, so the pointers handed out below stay usable only while
    // this object lives.
    explicit HttpsCloud(std::unique_ptr<CloudBackend> inner) : m_inner(std::move(inner)) {}
    CloudAuth* auth() override { return m_inner->auth(); }
    CloudDocuments* documents() override { return m_inner->documents(); }
    CloudFiles* files() override { return m_inner->files(); }
    // The one service that is replaced: calls go out over HTTP, while the accounts and the bearer
    // tokens they carry still come from the inner local cloud.
    CloudFunctions* functions() override { return &m_https; }

private:
    std::unique_ptr<CloudBackend> m_inner;
    HttpsFunctions m_https;
};

// Runs the task to its end and turns whatever it throws into text. A task that succeeds gives "no
// failure", so a test that expects an error fails on a readable comparison.
QString failureOf(QCoro::Task<QJsonValue> task)
{
    try {
        awaitTask(std::move(task));
    } catch (...) {
        return errorText(std::current_exception());
    }
    return u"no failure"_s;
}

// QJsonDocument takes only an array or an object at the top level, so the text is wrapped in a
// list and the first element taken back out: true is parsed as [true] and comes back as the
// boolean.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

} // namespace

// The tests share one server, one process environment and one installed cloud, and Qt Test runs
// them in the order they are declared. The last two rely on that order: the first of them installs
// another cloud and leaves its administrator signed in for the second.
class CallableHelperTest : public QObject {
    Q_OBJECT
    QTemporaryDir work;
    HttpFixtureServer server;
    // The path in front of each endpoint name on the emulator address. Its first part has to match
    // the project id that initTestCase sets.
    const QString base = u"/proj/europe-west1/"_s;

private slots:
    // The environment points the caller at the loopback server before the first call is made.
    // Creating the account also signs it in, which the later tests need to get a token.
    void initTestCase()
    {
        qputenv("SKYVANE_FUNCTIONS_PROJECT_ID", "proj");
        qputenv("SKYVANE_FUNCTIONS_EMULATOR_HOST", "127.0.0.1:" + QByteArray::number(server.port()));
        CloudApp::install(std::make_unique<HttpsCloud>(createLocalCloud(work.filePath(u"https"_s))));
        awaitTask(CloudApp::auth().createUser(u"caller@example.com"_s, u"secret-pass"_s));
    }
    // Runs before every test and every data row, so a test can count requests from zero and take
    // the first one as its own.
    void init() { server.clearRequests(); }

    void addressOfADeployment_data()
    {
        QTest::addColumn<QByteArray>("functionsProject");
        QTest::addColumn<QByteArray>("cloudProject");
        QTest::addColumn<QString>("address");
        const QString ofProj = u"https://europe-west1-proj.cloudfunctions.net/adminDeleteUserHttp"_s;
        QTest::newRow("functions project") << QByteArray("proj") << QByteArray() << ofProj;
        QTest::newRow("the cloud project's") << QByteArray() << QByteArray("proj") << ofProj;
        // With both ids set, the functions project wins: "proj" is in the address and "other" is
        // not.
        QTest::newRow("functions project first") << QByteArray("proj") << QByteArray("other") << ofProj;
    }
    void addressOfADeployment()
    {
        QFETCH(QByteArray, functionsProject);
        QFETCH(QByteArray, cloudProject);
        QFETCH(QString, address);
        // The emulator host has to be gone here, as the address of a deployment is built only
        // without it.
        qunsetenv("SKYVANE_FUNCTIONS_EMULATOR_HOST");
        // The second row passes an empty id, which has to count as none for the cloud project's id
        // to be used.
        qputenv("SKYVANE_FUNCTIONS_PROJECT_ID", functionsProject);
        qputenv("SKYVANE_FIREBASE_PROJECT_ID", cloudProject);
        QCOMPARE(HttpsFunctions::endpointUrl(u"adminDeleteUserHttp"_s), QUrl(address));
        qputenv("SKYVANE_FUNCTIONS_EMULATOR_HOST", "127.0.0.1:" + QByteArray::number(server.port()));
        qputenv("SKYVANE_FUNCTIONS_PROJECT_ID", "proj");
        qunsetenv("SKYVANE_FIREBASE_PROJECT_ID");
    }

    // Only the three exact admin names get the Http suffix and a bare body. The last two rows pin
    // that the match is exact: a name that already has the suffix, or that differs in case, is
    // sent unchanged and wrapped.
    void endpointsAndBodies_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("adminDeleteUser") << "adminDeleteUser" << "adminDeleteUserHttp" << false;
        QTest::newRow("adminSetUserAdminRole") << "adminSetUserAdminRole" << "adminSetUserAdminRoleHttp" << false;
        QTest::newRow("adminGetUserAdminRole") << "adminGetUserAdminRole" << "adminGetUserAdminRoleHttp" << false;
        QTest::newRow("another name") << "listThings" << "listThings" << true;
        QTest::newRow("a name already ending in Http") << "adminDeleteUserHttp" << "adminDeleteUserHttp" << true;
        QTest::newRow("another case") << "AdminDeleteUser" << "AdminDeleteUser" << true;
    }
    void endpointsAndBodies()
    {
        QFETCH(QString, name);
        QFETCH(QString, endpoint);
        QFETCH(bool, wrapped);
        server.addRoute("POST", base + endpoint, Response().withBody(R"({"ok":true})"));
        const QJsonObject data{{u"uid"_s, u"u1"_s}, {u"value"_s, true}};
        QCOMPARE(awaitTask(CallableHelper::callFunction(name, data)), json(R"({"ok":true})"));
        QCOMPARE(server.requests().size(), 1);
        const Request request = server.requests().first();
        QCOMPARE(request.path, base + endpoint);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        // Asking with false returns the token in use without renewing it, so it can be compared
        // with the one that was sent.
        QCOMPARE(request.header("Authorization"), "Bearer " + awaitTask(CloudApp::auth().idToken(false)).toUtf8());
        const QJsonObject sent = QJsonDocument::fromJson(request.body).object();
        // For adminDeleteUser the body is {"uid":"u1","value":true}; for listThings it is
        // {"data":{"uid":"u1","value":true}}.
        const QJsonObject expected = wrapped ? QJsonObject{{u"data"_s, data}} : data;
        QCOMPARE(sent, expected);
    }

    void setRoleSendsUidAndValue()
    {
        server.addRoute("POST", base + u"adminSetUserAdminRoleHttp"_s, Response().withBody("{}"));
        awaitTask(CallableHelper::callAdminSetUserAdminRole(u"u7"_s, false));
        // The expected object stands in parentheses because the macro would otherwise split it at
        // its commas. Comparing whole objects also shows that false is sent as a boolean and not
        // left out.
        QCOMPARE(QJsonDocument::fromJson(server.requests().first().body).object(),
                 (QJsonObject{{u"uid"_s, u"u7"_s}, {u"value"_s, false}}));
    }

    void answerShapes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("answer");
        // The key alone decides the unwrapping: a result of null comes back as null, not as the
        // whole object.
        QTest::newRow("result null") << QByteArray(R"({"result":null})") << QByteArray("null");
        QTest::newRow("result object") << QByteArray(R"({"result":{"isAdmin":false}})") << QByteArray(R"({"isAdmin":false})");
        QTest::newRow("object without result") << QByteArray(R"({"isAdmin":true})") << QByteArray(R"({"isAdmin":true})");
        QTest::newRow("list") << QByteArray("[1, 2]") << QByteArray("[1,2]");
        QTest::newRow("scalar") << QByteArray("true") << QByteArray("true");
        QTest::newRow("text") << QByteArray(R"("é")") << QByteArray(R"("é")");
    }
    void answerShapes()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        // Status 201 shows that success is not limited to 200.
        server.addRoute("POST", base + u"f"_s, Response().withStatus(201).withBody(body));
        QCOMPARE(awaitTask(CallableHelper::callFunction(u"f"_s, {})), json(answer.constData()));
    }

    // The error text is the status followed by the body as received, without parsing it. The 304
    // row pins that a status below 400 can fail too, and that an empty body leaves the colon and
    // space at the end.
    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("403") << 403 << QByteArray(R"({"error":"no"})") << R"(Exception: HTTP 403: {"error":"no"})";
        QTest::newRow("500") << 500 << QByteArray("boom") << "Exception: HTTP 500: boom";
        QTest::newRow("not modified") << 304 << QByteArray() << "Exception: HTTP 304: ";
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        // Every row registers the same path again, so the test relies on the newest route being
        // the one that answers.
        server.addRoute("POST", base + u"f"_s, Response().withStatus(status).withBody(body));
        QCOMPARE(failureOf(CallableHelper::callFunction(u"f"_s, {})), error);
        // A single request: these statuses are not tried again, unlike 401.
        QCOMPARE(server.requests().size(), 1);
    }

    void notJsonOnSuccess()
    {
        server.addRoute("POST", base + u"f"_s, Response().withBody("<html>"));
        const QString error = failureOf(CallableHelper::callFunction(u"f"_s, {}));
        QVERIFY2(error.startsWith(u"Invalid JSON answer"_s), qPrintable(error));
        server.addRoute("POST", base + u"f"_s, Response().withBody(""));
        QVERIFY(failureOf(CallableHelper::callFunction(u"f"_s, {})).startsWith(u"Invalid JSON answer"_s));
    }

    void retriesOnceAfter401_data()
    {
        QTest::addColumn<int>("second");
        QTest::newRow("401 then 200") << 200;
        QTest::newRow("401 then 401") << 401;
    }
    void retriesOnceAfter401()
    {
        QFETCH(int, second);
        int calls = 0;
        // The first request gets 401 and every later one the row's status, so a third attempt
        // would be answered as well and show up only in the count below.
        server.addHandler("POST", base + u"f"_s, [&calls, second](const Request&) {
            return ++calls == 1 ? Response().withStatus(401).withBody("first")
                                : Response().withStatus(second).withBody(second == 200 ? R"({"result":"second"})" : "second");
        });
        if (second == 200)
            QCOMPARE(awaitTask(CallableHelper::callFunction(u"f"_s, {})), QJsonValue(u"second"_s));
        else
            QCOMPARE(failureOf(CallableHelper::callFunction(u"f"_s, {})), u"Exception: HTTP 401: second"_s);
        // Two requests even when the second is refused as well; the error then carries the second
        // body, not the first.
        QCOMPARE(server.requests().size(), 2);
        // The retry carries a freshly issued token, and the same body.
        const QByteArray firstToken = server.requests().at(0).header("Authorization");
        const QByteArray secondToken = server.requests().at(1).header("Authorization");
        QVERIFY(firstToken != secondToken);
        // The renewed token is also the one the authentication now hands out, so later calls go on
        // with it.
        QCOMPARE(secondToken, "Bearer " + awaitTask(CloudApp::auth().idToken(false)).toUtf8());
        QCOMPARE(server.requests().at(0).body, server.requests().at(1).body);
    }

    void networkFailure()
    {
        // Relies on nothing listening on port 1 of the loopback address, so that the connection
        // itself fails and no status arrives.
        qputenv("SKYVANE_FUNCTIONS_EMULATOR_HOST", "127.0.0.1:1");
        const QString error = failureOf(CallableHelper::callFunction(u"f"_s, {}));
        // Put back before the check, because a failing QVERIFY2 leaves the function at once and
        // the later tests need the server's address.
        qputenv("SKYVANE_FUNCTIONS_EMULATOR_HOST", "127.0.0.1:" + QByteArray::number(server.port()));
        QVERIFY2(error.startsWith(u"Network error"_s), qPrintable(error));
    }

    void needsASignedInUser()
    {
        awaitTask(CloudApp::auth().signOut());
        QCOMPARE(failureOf(CallableHelper::callFunction(u"adminDeleteUser"_s, {{u"uid"_s, u"x"_s}})),
                 u"Bad state: No authenticated user"_s);
        // The refusal comes before anything is sent.
        QVERIFY(server.requests().isEmpty());
        awaitTask(CloudApp::auth().signIn(u"caller@example.com"_s, u"secret-pass"_s));
    }

    // The same caller on the local cloud: its functions answer in process, under the same rules.
    void localCloudAnswersInProcess()
    {
        const QString folder = work.filePath(u"local"_s);
        // Replaces the cloud over HTTP for this test and the next. The authentication is fetched
        // only afterwards, so that it belongs to the new cloud.
        CloudApp::install(createLocalCloud(folder));
        CloudAuth& auth = CloudApp::auth();
        const QString admin = awaitTask(auth.createUser(u"chief@example.com"_s, u"secret-pass"_s)).uid;
        // Created last, so the pilot is the one signed in when the first call below is made.
        const QString pilot = awaitTask(auth.createUser(u"pilot@example.com"_s, u"secret-pass"_s)).uid;
        // The role is written through the cloud's folder, since there is no administrator yet who
        // could grant it by a call.
        LocalCloudAdmin::setAdmin(folder, admin, true);

        // A pilot may not ask.
        QCOMPARE(failureOf(CallableHelper::callFunction(u"adminGetUserAdminRole"_s, {{u"uid"_s, admin}})),
                 uR"(Exception: HTTP 403: {"error":{"message":"The caller is not an administrator.","status":"PERMISSION_DENIED"}})"_s);

        awaitTask(auth.signIn(u"chief@example.com"_s, u"secret-pass"_s));
        QCOMPARE(awaitTask(CallableHelper::callFunction(u"adminGetUserAdminRole"_s, {{u"uid"_s, pilot}})),
                 QJsonValue(QJsonObject{{u"isAdmin"_s, false}}));
        awaitTask(CallableHelper::callAdminSetUserAdminRole(pilot, true));
        QCOMPARE(awaitTask(CallableHelper::callFunction(u"adminGetUserAdminRole"_s, {{u"uid"_s, pilot}})),
                 QJsonValue(QJsonObject{{u"isAdmin"_s, true}}));
        // An unknown user and an unknown function both answer 404.
        QVERIFY(failureOf(CallableHelper::callFunction(u"adminGetUserAdminRole"_s, {{u"uid"_s, u"nobody"_s}}))
                    .startsWith(u"Exception: HTTP 404: "_s));
        QVERIFY(failureOf(CallableHelper::callFunction(u"noSuchFunction"_s, {})).startsWith(u"Exception: HTTP 404: "_s));
        // The same uid was answered with a role just above, so the 404 that follows comes from the
        // deletion.
        awaitTask(CallableHelper::callFunction(u"adminDeleteUser"_s, {{u"uid"_s, pilot}}));
        QVERIFY(failureOf(CallableHelper::callFunction(u"adminGetUserAdminRole"_s, {{u"uid"_s, pilot}}))
                    .startsWith(u"Exception: HTTP 404: "_s));
    }

    // Posts directly, because CallableHelper would answer a 401 with a fresh token and hide the
    // refusal. The administrator signed in by the test before is still the caller.
    void localCloudRefusesAStaleToken()
    {
        CloudFunctions& functions = CloudApp::functions();
        const QString token = awaitTask(CloudApp::auth().idToken(false));
        const QByteArray body = R"({"uid":"x"})";
        QCOMPARE(awaitTask(functions.post(u"adminGetUserAdminRoleHttp"_s, body, u"forged"_s)).status, 401);
        // Forcing a new token makes the one taken above stale, though it was issued to the same
        // user.
        awaitTask(CloudApp::auth().idToken(true));
        QCOMPARE(awaitTask(functions.post(u"adminGetUserAdminRoleHttp"_s, body, token)).status, 401);
        // With the current token the call gets as far as looking up the user "x", who does not
        // exist. The 404 shows that the two refusals above came from the token and not from the
        // uid or the role.
        QCOMPARE(awaitTask(functions.post(u"adminGetUserAdminRoleHttp"_s, body, awaitTask(CloudApp::auth().idToken(false)))).status, 404);
    }
};

SKYVANE_TEST_MAIN(CallableHelperTest)
#include "tst_callable_helper.moc"
