#pragma once
// A Firebase project on one loopback server: the accounts, tokens, files and functions of
// FirebaseFake with the documents of FirestoreFake behind the same port. backend() assembles
// the program's Firebase cloud over them; useSettings() points the settings at them, as a
// deployment would.
#include "AwaitTask.h"
#include "cloud/firebase/FirebaseCloud.h"
#include "cloud/firebase/FirestoreDocuments.h"
#include "FakeSecureStorage.h"
#include "FirebaseFake.h"
#include "FirestoreFake.h"
#include "platform/Settings.h"

#include <QtTest>
#include <memory>

// The backend a behaviour test runs on: the embedded one, or the Firebase one over the fakes.
enum class TestBackend { Local, Firebase };
Q_DECLARE_METATYPE(TestBackend)

// For a test class's initTestCase_data(): the column "backend", one row per backend.
inline void addBackendRows()
{
    QTest::addColumn<TestBackend>("backend");
    QTest::newRow("local") << TestBackend::Local;
    QTest::newRow("firebase") << TestBackend::Firebase;
}
// The backend of the global table's current row.
inline TestBackend backendRow()
{
    QFETCH_GLOBAL(TestBackend, backend);
    return backend;
}

class FirebaseTestCloud {
public:
    FirebaseTestCloud() : firestore(fake.options().projectId, fake.verifier())
    {
        fake.attachFirestore([this](const HttpFixtureServer::Request& request) { return firestore.handle(request); });
        fake.useForFunctions();
    }

    // The program's Firebase cloud on the fakes, its refresh token kept in `secrets`.
    std::unique_ptr<CloudBackend> backend(std::shared_ptr<SecureStorage> secrets = std::make_shared<FakeSecureStorage>(),
                                          FirestoreTimings timings = {})
    {
        const FirebaseEndpoints endpoints = fake.endpoints();
        const QUrl base = endpoints.firestoreBase;
        const QString project = endpoints.projectId;
        return awaitTask(createFirebaseCloud(
            endpoints, [base, project, timings](CloudAuth* auth) { return createFirestoreDocuments(base, project, auth, timings); },
            std::move(secrets)));
    }

    // Every setting of the Firebase backend, as name and value, pointing at the fakes.
    QList<std::pair<QString, QString>> settings() const
    {
        const FirebaseEndpoints e = fake.endpoints();
        const QString base = e.authBase.toString();
        return {{QStringLiteral("cloud_backend"), QStringLiteral("firebase")},
                {QStringLiteral("firebase_api_key"), e.apiKey},
                {QStringLiteral("firebase_project_id"), e.projectId},
                {QStringLiteral("firebase_storage_bucket"), e.storageBucket},
                {QStringLiteral("firebase_auth_base"), base},
                {QStringLiteral("firebase_token_base"), e.tokenBase.toString()},
                {QStringLiteral("firestore_base"), e.firestoreBase.toString()},
                {QStringLiteral("firebase_storage_base"), e.storageBase.toString()},
                {QStringLiteral("functions_emulator_host"), fake.functionsHost()},
                {QStringLiteral("functions_project_id"), e.projectId},
                {QStringLiteral("functions_region"), fake.options().region}};
    }
    // Sets them in the environment (SKYVANE_<NAME>); clearSettings() takes them away.
    void useSettings() const
    {
        for (const auto& [name, value] : settings())
            qputenv(variable(name).constData(), value.toUtf8());
    }
    void clearSettings() const
    {
        for (const auto& [name, value] : settings())
            qunsetenv(variable(name).constData());
    }
    static QByteArray variable(const QString& name) { return "SKYVANE_" + name.toUpper().toLatin1(); }

    FirebaseFake fake;
    FirestoreFake firestore;
};
