#pragma once
#include <QCoroTask>
#include <QString>

// The options of the one cloud project, read from settings.
struct CloudOptions {
    QString backend;  // "local" (embedded, the default) or "firebase"
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;
    QString measurementId;

    static CloudOptions fromSettings();
};

// The default cloud app of the process.
namespace CloudApp {

// Throws AppException when the backend cannot be used with these options.
QCoro::Task<> initializeApp(CloudOptions options);
bool isInitialized();
const CloudOptions& options();

} // namespace CloudApp
