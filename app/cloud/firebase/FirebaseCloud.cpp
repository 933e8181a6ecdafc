/*
 * Builds the Firebase backend from checked endpoints. Settings are read and trimmed into
 * FirebaseEndpoints, check() refuses unusable values, and createFirebaseCloud() then constructs
 * the backend and restores the kept sign-in before handing it over. Authentication is the shared
 * part: the files and the document store work through a pointer to it.
 */
#include "FirebaseCloud.h"

#include "cloud/HttpsFunctions.h"
#include "core/AppException.h"
#include "FirebaseAuth.h"
#include "FirebaseFiles.h"
#include "platform/Http.h"
#include "platform/SecureStorage.h"
#include "platform/Settings.h"

using namespace Qt::StringLiterals;

namespace {

// Strict parsing turns malformed text into an invalid URL instead of repairing it into an address
// nobody wrote.
QUrl baseSetting(const QString& name)
{
    return QUrl(Settings::value(name).trimmed(), QUrl::StrictMode);
}

void requireText(const QString& value, const QString& setting)
{
    if (value.trimmed().isEmpty())
        throw AppException(u"The Firebase cloud needs the setting "_s + setting + u"."_s);
}

// A query or fragment is refused because service paths and their own queries are added to the base
// later.
void requireBase(const QUrl& base, const QString& setting)
{
    // Never the address itself in the text: a base may carry user information.
    if (!Http::isAllowed(base) || base.hasQuery() || base.hasFragment())
        throw AppException(u"The setting "_s + setting
                           + u" must be an https address (http only for this machine), without query."_s);
}

class FirebaseCloud final : public CloudBackend {
public:
    FirebaseCloud(const FirebaseEndpoints& endpoints, const FirebaseDocumentsFactory& documents,
                  std::shared_ptr<SecureStorage> secrets)
        : m_auth(endpoints, std::move(secrets)), m_files(endpoints, &m_auth)
    {
        // An empty factory and one that returns null end in the same exception, so a constructed
        // backend has a document store.
        if (documents)
            m_documents = documents(&m_auth);
        if (!m_documents)
            throw AppException(u"The Firebase cloud has no document store."_s);
    }
    FirebaseAuth& firebaseAuth() { return m_auth; }
    CloudAuth* auth() override { return &m_auth; }
    CloudDocuments* documents() override { return m_documents.get(); }
    CloudFiles* files() override { return &m_files; }
    CloudFunctions* functions() override { return &m_functions; }

private:
    // Declared first: the others hold it and go before it.
    FirebaseAuth m_auth;
    FirebaseFiles m_files;
    HttpsFunctions m_functions;
    std::unique_ptr<CloudDocuments> m_documents;
};

} // namespace

// The order decides which setting is named when several are wrong, because the first failure
// throws.
void FirebaseEndpoints::check() const
{
    requireText(apiKey, u"firebase_api_key"_s);
    requireText(projectId, u"firebase_project_id"_s);
    requireText(storageBucket, u"firebase_storage_bucket"_s);
    requireBase(authBase, u"firebase_auth_base"_s);
    requireBase(tokenBase, u"firebase_token_base"_s);
    requireBase(firestoreBase, u"firestore_base"_s);
    requireBase(storageBase, u"firebase_storage_base"_s);
}

FirebaseEndpoints FirebaseEndpoints::fromSettings()
{
    FirebaseEndpoints e;
    e.apiKey = Settings::value(u"firebase_api_key"_s).trimmed();
    e.projectId = Settings::value(u"firebase_project_id"_s).trimmed();
    e.storageBucket = Settings::value(u"firebase_storage_bucket"_s).trimmed();
    e.authBase = baseSetting(u"firebase_auth_base"_s);
    e.tokenBase = baseSetting(u"firebase_token_base"_s);
    e.firestoreBase = baseSetting(u"firestore_base"_s);
    e.storageBase = baseSetting(u"firebase_storage_base"_s);
    e.check();
    return e;
}

QCoro::Task<std::unique_ptr<CloudBackend>> createFirebaseCloud(FirebaseEndpoints endpoints, FirebaseDocumentsFactory documents,
                                                               std::shared_ptr<SecureStorage> secrets)
{
    // Repeated here because the endpoints may not come from fromSettings().
    endpoints.check();
    // Created on the heap at once: m_files and the documents hold the address of m_auth, so the
    // object must stay where it is.
    auto cloud = std::make_unique<FirebaseCloud>(endpoints, documents, std::move(secrets));
    // Awaited so that the caller's first currentUser() already shows the restored user.
    co_await cloud->firebaseAuth().restoreSession();
    co_return std::unique_ptr<CloudBackend>(std::move(cloud));
}
