/*
 * Works directly on the store of a folder, without a LocalAuth or a signed-in user. Each function
 * opens the store for its own call and turns StoreError into AppException with a sentence for the
 * operator.
 */
#include "LocalCloudAdmin.h"

#include "core/AppException.h"
#include "LocalCrypto.h"
#include "LocalStore.h"

using namespace Qt::StringLiterals;

namespace LocalCloudAdmin {

QString uidOf(const QString& folder, const QString& email)
{
    try {
        const std::optional<LocalStore::Account> account = LocalStore::open(folder)->accountByEmail(email.trimmed());
        if (!account)
            throw AppException(u"There is no account with the address "_s + email.trimmed() + u"."_s);
        return account->uid;
    } catch (const StoreError& e) {
        throw AppException(u"Cannot read the accounts: "_s + e.message());
    }
}

void setAdmin(const QString& folder, const QString& uid, bool admin)
{
    try {
        LocalStore::open(folder)->setAdminRole(uid, admin);
    } catch (const StoreError& e) {
        throw AppException(u"Cannot set the administrator role: "_s + e.message());
    }
}

void setEmailVerified(const QString& folder, const QString& uid)
{
    try {
        LocalStore::open(folder)->setEmailVerified(uid);
    } catch (const StoreError& e) {
        throw AppException(u"Cannot mark the e-mail address as verified: "_s + e.message());
    }
}

void resetPassword(const QString& folder, const QString& email, const QString& code, const QString& newPassword)
{
    // The same rule as at sign-up.
    if (newPassword.size() < 6)
        throw AppException(u"The new password must have at least 6 characters."_s);
    const QString uid = uidOf(folder, email);
    // No LocalCloud need have been created in this process, so the library is initialised here.
    LocalCrypto::initialize();
    // result() blocks the calling thread until the worker has finished. Hashing before the
    // transaction keeps the slow part out of it.
    const QString hash = LocalCrypto::hashPassword(newPassword).result();
    if (hash.isEmpty())
        throw AppException(u"The new password could not be hashed."_s);
    try {
        const std::shared_ptr<LocalStore> store = LocalStore::open(folder);
        // Using up the code and storing the hash share one commit, so a code is not spent without
        // the password being changed. A refused code leaves by the exception before commit().
        LocalStore::Transaction t(*store);
        // The code is trimmed because it is typically pasted, and digested because
        // sendPasswordResetEmail stored only its digest.
        if (!store->takeResetCode(uid, LocalCrypto::digest(code.trimmed())))
            throw AppException(u"This code does not reset the password of "_s + email.trimmed()
                               + u": it was never sent for this account, or it was used already."_s);
        store->setPasswordHash(uid, hash);
        t.commit();
    } catch (const StoreError& e) {
        throw AppException(u"Cannot set the new password: "_s + e.message());
    }
}

} // namespace LocalCloudAdmin
