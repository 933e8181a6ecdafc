// The functions of the Firebase backend against the loopback fake, called as the program calls
// them (CallableHelper on the assembled cloud): the callable protocol with the ID token, a new
// token on a 401, the refusals' codes, and the administrator functions.
#include "AwaitTask.h"
#include "cloud/CallableHelper.h"
#include "cloud/CloudApp.h"
#include "cloud/firebase/FirebaseCloud.h"
#include "CloudErrorCode.h"
#include "core/AppException.h"
#include "FakeSecureStorage.h"
#include "FirebaseFake.h"
#include "platform/Http.h"
#include "TestMain.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

using Request = HttpFixtureServer::Request;

// Runs the task to its end and gives the text of whatever it throws, of any type. A task that
// succeeds gives "no failure", so a comparison with an expected error fails with a readable value.
QString failureOf(QCoro::Task<QJsonValue> task)
{
    try {
        awaitTask(std::move(task));
    } catch (...) {
        return errorText(std::current_exception());
    }
    return u"no failure"_s;
}

} // namespace

// The tests go through CloudApp, which holds one installed cloud for the whole process. Each test
// therefore installs its own and takes it out again before its fake goes.
class FirebaseFunctionsTest : public QObject {
    Q_OBJECT

    // Alice signed in on the installed cloud, no request made yet.
    struct World {
        FirebaseFake fake;
        QString alice;
        World()
        {
            // The fake is prepared for functions before the cloud is created from its endpoints,
            // and the account must exist before the sign-in.
            fake.useForFunctions();
            CloudApp::install(awaitTask(createFirebaseCloud(fake.endpoints(), FirebaseFake::withoutDocuments(),
                                                            std::make_shared<FakeSecureStorage>())));
            alice = fake.addAccount(u"alice@example.com"_s, u"secret1"_s);
            awaitTask(CloudApp::auth().signIn(u"alice@example.com"_s, u"secret1"_s));
            // The sign-in made requests of its own. Without this, first() and the counts below
            // would include them.
            fake.server().clearRequests();
        }
        // The destructor body runs before the members are destroyed, so the cloud is uninstalled
        // while the fake it talks to still exists.
        ~World() { CloudApp::install(nullptr); }
        QString endpoint(const QString& name) const
        {
            // The form is /project/region/name, taken from the fake's options so that the tests do
            // not repeat their values.
            return u"/"_s + fake.options().projectId + u'/' + fake.options().region + u'/' + name;
        }
    };

private slots:
    void callableProtocol()
    {
        World w;
        // The echo function answers with the caller's id and the arguments it received, so one
        // comparison covers both the identity and the payload.
        const QJsonValue result = awaitTask(CallableHelper::callFunction(u"echo"_s, {{u"n"_s, 3}}));
        QCOMPARE(result, QJsonValue(QJsonObject{{u"uid"_s, w.alice}, {u"arguments"_s, QJsonObject{{u"n"_s, 3}}}}));
        const Request r = w.fake.requests().first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, w.endpoint(u"echo"_s));
        // Functions take the scheme "Bearer", where the file store takes "Firebase".
        QCOMPARE(r.header("Authorization"), "Bearer " + w.fake.issuedIdTokens().last().toLatin1());
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json"));
        // The arguments travel wrapped in a "data" member. Comparing parsed objects keeps the
        // order of members and the spacing out of the test.
        QCOMPARE(QJsonDocument::fromJson(r.body).object(), (QJsonObject{{u"data"_s, QJsonObject{{u"n"_s, 3}}}}));
        QVERIFY(w.fake.violations().isEmpty());
    }

    void anExpiredTokenIsRenewedOnce()
    {
        World w;
        w.fake.expireIdTokens();
        awaitTask(CallableHelper::callFunction(u"echo"_s, {}));
        const QList<Request> r = w.fake.requests();
        // The refused call, the renewal and the repeated call. The last one must carry the renewed
        // token, which is the newest the fake has issued.
        QCOMPARE(r.size(), 3);
        QCOMPARE(r[0].path, w.endpoint(u"echo"_s));
        QCOMPARE(r[1].path, u"/v1/token"_s);
        QCOMPARE(r[2].header("Authorization"), "Bearer " + w.fake.issuedIdTokens().last().toLatin1());
    }

    void refusals_data()
    {
        // Both rows are called with Alice's id as the argument. For the second row this means that
        // even asking about oneself needs an administrator.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("no such function") << "noSuchFunction" << "not-found";
        QTest::newRow("an administrator function, for a user") << "adminGetUserAdminRole" << "permission-denied";
    }
    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        World w;
        QCOMPARE(errorCode<FunctionHttpError>([&] { awaitTask(CallableHelper::callFunction(name, {{u"uid"_s, w.alice}})); }),
                 code);
    }

    void needsASignedInUserAndAnAnswer()
    {
        World w;
        awaitTask(CloudApp::auth().signOut());
        QCOMPARE(failureOf(CallableHelper::callFunction(u"echo"_s, {})), u"Bad state: No authenticated user"_s);
        // The check for a user comes before any traffic: neither the sign-out nor the call has
        // reached the server.
        QVERIFY(w.fake.requests().isEmpty());
        awaitTask(CloudApp::auth().signIn(u"alice@example.com"_s, u"secret1"_s));
        // Set after the cloud was built, so the variable has to be read when the call is made.
        // Nothing is expected to answer at this port.
        qputenv("SKYVANE_FUNCTIONS_EMULATOR_HOST", "127.0.0.1:1");
        // Without an answer there is no status or error code to report, so the transport's own
        // exception comes through, not FunctionHttpError.
        QVERIFY_THROWS_EXCEPTION(Http::Error, awaitTask(CallableHelper::callFunction(u"echo"_s, {})));
        // The environment belongs to the process, so the dead address would otherwise reach the
        // tests that run later.
        qunsetenv("SKYVANE_FUNCTIONS_EMULATOR_HOST");
    }

    // The administrator functions through the program's caller, on the assembled cloud.
    void administratorFunctionsThroughTheCaller()
    {
        // World is not used here because this test needs an administrator and an ordinary user.
        // The fake is declared first, so it outlives the cloud, which is uninstalled on the last
        // line.
        FirebaseFake fake;
        fake.useForFunctions();
        CloudApp::install(awaitTask(createFirebaseCloud(fake.endpoints(), FirebaseFake::withoutDocuments(),
                                                        std::make_shared<FakeSecureStorage>())));
        CloudAuth& auth = CloudApp::auth();
        // The third argument makes this account an administrator. The pilot's account leaves it
        // out.
        const QString admin = fake.addAccount(u"chief@example.com"_s, u"secret-pass"_s, true);
        const QString pilot = fake.addAccount(u"pilot@example.com"_s, u"secret-pass"_s);

        awaitTask(auth.signIn(u"pilot@example.com"_s, u"secret-pass"_s));
        // The complete text is compared, status and body of the answer included, because this is
        // the form in which a caller sees the failure.
        QCOMPARE(failureOf(CallableHelper::callFunction(u"adminGetUserAdminRole"_s, {{u"uid"_s, admin}})),
                 uR"(Exception: HTTP 403: {"error":{"message":"The caller is not an administrator.","status":"PERMISSION_DENIED"}})"_s);

        // Signing in again replaces the pilot's session without a sign-out between.
        awaitTask(auth.signIn(u"chief@example.com"_s, u"secret-pass"_s));
        // The role is read before and after the change, so the second answer shows that
        // callAdminSetUserAdminRole had an effect.
        QCOMPARE(awaitTask(CallableHelper::callFunction(u"adminGetUserAdminRole"_s, {{u"uid"_s, pilot}})),
                 QJsonValue(QJsonObject{{u"isAdmin"_s, false}}));
        awaitTask(CallableHelper::callAdminSetUserAdminRole(pilot, true));
        QCOMPARE(awaitTask(CallableHelper::callFunction(u"adminGetUserAdminRole"_s, {{u"uid"_s, pilot}})),
                 QJsonValue(QJsonObject{{u"isAdmin"_s, true}}));
        QVERIFY(failureOf(CallableHelper::callFunction(u"adminGetUserAdminRole"_s, {{u"uid"_s, u"nobody"_s}}))
                    .startsWith(u"Exception: HTTP 404: "_s));

        // A 401 is answered with one renewed token.
        fake.expireIdTokens();
        awaitTask(CallableHelper::callFunction(u"adminDeleteUser"_s, {{u"uid"_s, pilot}}));
        // Looked up in the fake itself, then asked for through the function, which must answer for
        // a deleted account as it did for an unknown one.
        QVERIFY(!fake.hasAccount(pilot));
        QVERIFY(failureOf(CallableHelper::callFunction(u"adminGetUserAdminRole"_s, {{u"uid"_s, pilot}}))
                    .startsWith(u"Exception: HTTP 404: "_s));
        QVERIFY(fake.violations().isEmpty());
        CloudApp::install(nullptr);
    }
};

SKYVANE_TEST_MAIN(FirebaseFunctionsTest)
#include "tst_firebase_functions.moc"
