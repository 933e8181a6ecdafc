// The cloud app chosen by the settings: cloud_backend=firebase assembles the Firebase backend
// from the settings that point at a project (here the loopback fakes), and names the setting
// that is missing or unusable; the embedded backend stays the default.
#include "AwaitTask.h"
#include "cloud/CallableHelper.h"
#include "cloud/CloudApp.h"
#include "core/AppException.h"
#include "FirebaseTestCloud.h"
#include "TestMain.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the initialisation from the current settings and hands back the text of whatever it throws.
// A run that succeeds gives "no failure", which holds neither a setting name nor "elsewhere", so
// the callers' contains checks then fail with a readable text.
QString initFailure()
{
    try {
        awaitTask(CloudApp::initializeApp(CloudOptions::fromSettings()));
    } catch (...) {
        return errorText(std::current_exception());
    }
    return u"no failure"_s;
}

} // namespace

class CloudAppFirebaseTest : public QObject {
    Q_OBJECT

private slots:
    void init() { CloudApp::install(nullptr); }
    // Runs after a failed test too, since a failing check returns from the test early and would
    // leave its variables behind. The reload comes last, so that the settings are read without
    // them.
    void cleanup()
    {
        CloudApp::install(nullptr);
        FirebaseTestCloud().clearSettings();
        Settings::reload();
    }

    void firebaseSettingsGiveAWorkingBackend()
    {
        FirebaseTestCloud cloud;
        // The settings travel through environment variables, so the reload has to follow this call
        // and come before fromSettings().
        cloud.useSettings();
        Settings::reload();
        awaitTask(CloudApp::initializeApp(CloudOptions::fromSettings()));
        QVERIFY(CloudApp::isInitialized());
        QVERIFY(CloudApp::isReady());
        QCOMPARE(CloudApp::options().backend, u"firebase"_s);

        const CloudUser user = awaitTask(CloudApp::auth().createUser(u"alice@example.com"_s, u"secret1"_s));
        // Asks the fake's own records, which shows that the account was made over there and not in
        // an embedded store.
        QCOMPARE(cloud.fake.uidOf(u"alice@example.com"_s), std::optional<QString>(user.uid));
        const QString path = u"users/"_s + user.uid;
        awaitTask(CloudApp::documents().set(path, {{u"name"_s, u"Alice"_s}}, true));
        QCOMPARE(cloud.firestore.document(path), std::optional<QJsonObject>(QJsonObject{{u"name"_s, u"Alice"_s}}));
        QCOMPARE(awaitTask(CloudApp::documents().get(path)).data.value(u"name"_s).toString(), u"Alice"_s);
        // The call passes nothing but n, so the uid in the answer has to come from the sign-in
        // that went along with the request.
        const QJsonValue echo = awaitTask(CallableHelper::callFunction(u"echo"_s, {{u"n"_s, 1}}));
        QCOMPARE(echo[u"uid"_s].toString(), user.uid);
        QVERIFY2(cloud.fake.violations().isEmpty(), qPrintable(cloud.fake.violations().join(u'\n')));
        QVERIFY2(cloud.firestore.problems().isEmpty(), qPrintable(cloud.firestore.problems().join(u'\n')));
    }

    // Each row spoils one setting of an otherwise complete set: three are taken away, four get an
    // address of the wrong form.
    void namesTheSettingThatIsMissing_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");  // empty: not set
        QTest::newRow("api key") << u"firebase_api_key"_s << QString();
        QTest::newRow("project id") << u"firebase_project_id"_s << QString();
        QTest::newRow("storage bucket") << u"firebase_storage_bucket"_s << QString();
        QTest::newRow("auth base not https") << u"firebase_auth_base"_s << u"ftp://identity.example.com"_s;
        QTest::newRow("token base with a query") << u"firebase_token_base"_s << u"https://token.example.com/?key=1"_s;
        QTest::newRow("document base plain http") << u"firestore_base"_s << u"http://documents.example.com"_s;
        QTest::newRow("storage base not an address") << u"firebase_storage_base"_s << u"storage"_s;
    }
    void namesTheSettingThatIsMissing()
    {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        FirebaseTestCloud cloud;
        cloud.useSettings();
        // Has to follow useSettings(), which would otherwise put the good value back.
        if (value.isEmpty())
            qunsetenv(FirebaseTestCloud::variable(setting).constData());
        else
            qputenv(FirebaseTestCloud::variable(setting).constData(), value.toUtf8());
        Settings::reload();

        const QString failure = initFailure();
        QVERIFY2(failure.contains(setting), qPrintable(failure));
        // The message may name the setting but must not show the key.
        QVERIFY2(!failure.contains(cloud.fake.options().apiKey), qPrintable(failure));
        QVERIFY(!CloudApp::isReady());
        // The refusal comes from looking at the settings alone, before a request goes out.
        QVERIFY(cloud.fake.requests().isEmpty());
    }

    void embeddedBackendStaysTheDefault()
    {
        awaitTask(CloudApp::initializeApp(CloudOptions::fromSettings()));
        QCOMPARE(CloudApp::options().backend, u"local"_s);
        QVERIFY(CloudApp::isReady());
        const CloudUser user = awaitTask(CloudApp::auth().createUser(u"bob@example.com"_s, u"secret1"_s));
        QVERIFY(!user.uid.isEmpty());
    }

    void unknownBackendIsRefused()
    {
        // Set after init() and before the reload; the message has to repeat this value.
        qputenv("SKYVANE_CLOUD_BACKEND", "elsewhere");
        Settings::reload();
        const QString failure = initFailure();
        QVERIFY2(failure.contains(u"elsewhere"_s), qPrintable(failure));
        QVERIFY(!CloudApp::isReady());
    }
};

SKYVANE_TEST_MAIN(CloudAppFirebaseTest)
#include "tst_cloud_app_firebase.moc"
