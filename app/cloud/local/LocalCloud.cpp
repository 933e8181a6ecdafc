/*
 * Joins the four local services into one CloudBackend over a shared LocalStore. Documents, files
 * and functions each get a pointer to the same LocalAuth. Failures of the store while opening
 * reach the caller as AppException.
 */
#include "LocalCloud.h"

#include "core/AppException.h"
#include "LocalAuth.h"
#include "LocalCrypto.h"
#include "LocalDocuments.h"
#include "LocalFiles.h"
#include "LocalFunctions.h"
#include "LocalStore.h"

using namespace Qt::StringLiterals;

namespace {

class LocalCloud final : public CloudBackend {
public:
    LocalCloud(const std::shared_ptr<LocalStore>& store, LocalCloudOptions options)
        : m_auth(store, std::move(options.now)), m_documents(store, &m_auth), m_files(store, &m_auth),
          m_functions(store, &m_auth)
    {
    }
    CloudAuth* auth() override { return &m_auth; }
    CloudDocuments* documents() override { return &m_documents; }
    CloudFiles* files() override { return &m_files; }
    CloudFunctions* functions() override { return &m_functions; }

private:
    // Must stay the first member: the others are constructed with its address, and members are
    // destroyed in reverse order, so it outlives them.
    LocalAuth m_auth;
    LocalDocuments m_documents;
    LocalFiles m_files;
    LocalFunctions m_functions;
};

} // namespace

std::unique_ptr<CloudBackend> createLocalCloud(const QString& folder)
{
    return createLocalCloud(folder, {});
}

std::unique_ptr<CloudBackend> createLocalCloud(const QString& folder, LocalCloudOptions options)
{
    // Comes before the construction, since LocalAuth may already draw a random token while
    // restoring a session.
    LocalCrypto::initialize();
    try {
        return std::make_unique<LocalCloud>(LocalStore::open(folder), std::move(options));
    } catch (const StoreError& e) {
        throw AppException(u"The local cloud cannot be opened: "_s + e.message());
    }
}
