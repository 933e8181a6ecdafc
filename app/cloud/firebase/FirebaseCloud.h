#pragma once
#include "cloud/CloudApp.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

class SecureStorage;

// Where one Firebase project's REST services are reached, and with which key.
struct FirebaseEndpoints {
    QString apiKey;  // the project's web API key: a secret, never logged
    QString projectId;
    QString storageBucket;
    QUrl authBase;       // Identity Toolkit: <authBase>/v1/accounts:...
    QUrl tokenBase;      // Secure Token: <tokenBase>/v1/token
    QUrl firestoreBase;  // Firestore: <firestoreBase>/v1/projects/<projectId>/databases/(default)/documents
    QUrl storageBase;    // Storage: <storageBase>/v0/b/<storageBucket>/o

    // From the settings firebase_api_key, firebase_project_id, firebase_storage_bucket,
    // firebase_auth_base, firebase_token_base, firestore_base and firebase_storage_base.
    // Throws AppException naming the first setting that is missing or not an https address
    // (http only for this machine).
    static FirebaseEndpoints fromSettings();
    // The same checks on values given by other means.
    void check() const;
};

// Makes the document store of the cloud over its authentication.
using FirebaseDocumentsFactory = std::function<std::unique_ptr<CloudDocuments>(CloudAuth* auth)>;

// The Firebase cloud: authentication, files and functions over their REST APIs, documents from
// `documents`. The refresh token of the signed-in user is kept in `secrets`; a kept sign-in is
// restored before the backend is handed over. Throws AppException when the endpoints fail
// their check.
QCoro::Task<std::unique_ptr<CloudBackend>> createFirebaseCloud(FirebaseEndpoints endpoints, FirebaseDocumentsFactory documents,
                                                               std::shared_ptr<SecureStorage> secrets);
