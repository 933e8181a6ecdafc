#pragma once
#include "CloudAuth.h"
#include "CloudDocuments.h"
#include "CloudFiles.h"
#include "CloudFunctions.h"

#include <QCoroTask>
#include <QString>
#include <memory>

// The options of the one cloud project, read from settings.
struct CloudOptions {
    QString backend;  // "local" (embedded, the default) or "firebase"
    QString apiKey;
    QString projectId;
    QString storageBucket;

    static CloudOptions fromSettings();
};

// One cloud: its authentication, documents, files and functions.
class CloudBackend {
public:
    virtual ~CloudBackend() = default;
    virtual CloudAuth* auth() = 0;
    virtual CloudDocuments* documents() = 0;
    virtual CloudFiles* files() = 0;
    virtual CloudFunctions* functions() = 0;
};

// The default cloud app of the process.
namespace CloudApp {

// Throws AppException when the backend cannot be used with these options.
QCoro::Task<> initializeApp(CloudOptions options);
bool isInitialized();
const CloudOptions& options();

// Whether a backend is there to use.
bool isReady();

// The initialised backend; throws AppException before initialisation.
CloudBackend& backend();
CloudAuth& auth();
CloudDocuments& documents();
CloudFiles& files();
CloudFunctions& functions();

// Makes `backend` the default cloud (tests use their own).
void install(std::unique_ptr<CloudBackend> backend);

} // namespace CloudApp
