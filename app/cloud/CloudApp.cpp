/*
 * Holds the one cloud backend of the process and hands out its services. initializeApp creates the
 * local or the Firebase backend according to the options, unless one is already in place, and
 * install puts a given one there directly. The service accessors all go through backend(), so they
 * throw AppException until a backend exists.
 */
#include "CloudApp.h"

#include "cloud/firebase/FirebaseCloud.h"
#include "cloud/firebase/FirestoreDocuments.h"
#include "cloud/local/LocalCloud.h"
#include "core/AppException.h"
#include "platform/AppDirectories.h"
#include "platform/SecureStorage.h"
#include "platform/Settings.h"

using namespace Qt::StringLiterals;

namespace {
// Set by initializeApp alone, so after a bare install isReady() is true while isInitialized() is
// still false.
bool s_initialized = false;
CloudOptions s_options;
std::unique_ptr<CloudBackend> s_backend;
} // namespace

CloudOptions CloudOptions::fromSettings()
{
    CloudOptions o;
    o.backend = Settings::value(u"cloud_backend"_s);
    o.apiKey = Settings::value(u"firebase_api_key"_s);
    o.projectId = Settings::value(u"firebase_project_id"_s);
    o.storageBucket = Settings::value(u"firebase_storage_bucket"_s);
    return o;
}

namespace CloudApp {

QCoro::Task<> initializeApp(CloudOptions options)
{
    if (options.backend == u"local"_s) {
        s_options = std::move(options);
        // An existing backend, installed or from an earlier call, is kept; only the options are
        // replaced.
        if (!s_backend)
            s_backend = createLocalCloud(AppDirectories::applicationSupport() + u"/cloud"_s);
        s_initialized = true;
        co_return;
    }
    if (options.backend == u"firebase"_s) {
        // Throws naming the first missing or unusable setting.
        FirebaseEndpoints endpoints = FirebaseEndpoints::fromSettings();
        // The settings were read above even when a backend exists, so unusable ones throw in
        // either case. The base address and project id are copied out here because endpoints is
        // moved away below.
        if (!s_backend) {
            // Named values only: GCC 12 mishandles temporaries and capturing lambdas inside a co_await.
            const QUrl firestoreBase = endpoints.firestoreBase;
            const QString projectId = endpoints.projectId;
            FirebaseDocumentsFactory documents = [firestoreBase, projectId](CloudAuth* auth) {
                return createFirestoreDocuments(firestoreBase, projectId, auth);
            };
            std::shared_ptr<SecureStorage> secrets = SecureStorage::instance();
            QCoro::Task<std::unique_ptr<CloudBackend>> creating =
                createFirebaseCloud(std::move(endpoints), std::move(documents), std::move(secrets));
            // The shared pointer is assigned only after creation has finished, so a failure leaves
            // the backend, the options and the initialised flag as they were.
            std::unique_ptr<CloudBackend> backend = co_await std::move(creating);
            s_backend = std::move(backend);
        }
        s_options = std::move(options);
        s_initialized = true;
        co_return;
    }
    throw AppException(u"Unknown cloud backend: "_s + options.backend);
}

bool isInitialized()
{
    return s_initialized;
}

bool isReady()
{
    return s_backend != nullptr;
}

CloudBackend& backend()
{
    if (!s_backend)
        throw AppException(u"The cloud app is not initialised"_s);
    return *s_backend;
}

CloudAuth& auth()
{
    return *backend().auth();
}

CloudDocuments& documents()
{
    return *backend().documents();
}

CloudFiles& files()
{
    return *backend().files();
}

CloudFunctions& functions()
{
    return *backend().functions();
}

void install(std::unique_ptr<CloudBackend> backend)
{
    // The previous backend is destroyed here, so references obtained from backend() before this
    // call must not be used afterwards.
    s_backend = std::move(backend);
}

const CloudOptions& options()
{
    return s_options;
}

} // namespace CloudApp
