#pragma once
#include "cloud/CloudAuth.h"
#include "cloud/FirestoreService.h"

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

class CloudFiles;

// The application's one entry to user accounts: sign-in, sign-up (with the user document),
// sign-out, password change and account deletion; after sign-in and sign-up it runs the
// training stores' sync.
class AuthService {
public:
    struct TimeLimits {
        std::chrono::milliseconds reauth{8000};
        std::chrono::milliseconds googleReauth{20000};
        std::chrono::milliseconds documentDelete{15000};
        std::chrono::milliseconds userDelete{20000};
    };

    AuthService(CloudAuth* auth, CloudDocuments* documents, CloudFiles* files);
    // On the default cloud app.
    AuthService();

    // Awaited when the user's session ends: before a sign-out, after the account's deletion
    // (the root clears the chosen background there). A failure after a deletion is dropped.
    void setSessionEnd(std::function<QCoro::Task<>()> handler) { m_sessionEnd = std::move(handler); }

    std::optional<CloudUser> currentUser() const;
    CloudAuth* auth() const { return m_auth; }

    QCoro::Task<CloudUser> signIn(QString email, QString password);
    QCoro::Task<CloudUser> signUp(QString email, QString name, QString password);
    QCoro::Task<> signOut();
    QCoro::Task<> changePassword(QString newPassword, QString currentPassword);
    QCoro::Task<> deleteAccount(QString password);

    void setTimeLimits(TimeLimits limits) { m_limits = limits; }

    // A signed-in account without its users/<uid> document (a sign-up cut short before it was
    // written): writes it from what the account holds, the name given at sign-up when it was
    // kept, else the part of the address before "@", and the address. Answers false when the
    // document is there already; throws what the write throws.
    QCoro::Task<bool> writeMissingUserDocument(CloudUser user);

    // Where the name given at a sign-up waits until its document is written.
    static constexpr const char* kPendingSignUpKey = "sign_up_pending";

    // A sign-up is writing the new user's document, or an account is being deleted: a login
    // without its document is expected meanwhile and must not be signed out.
    bool accountChangeRunning() const { return m_accountChanges > 0; }

private:
    struct AccountChange {
        explicit AccountChange(int& count) : m_count(count) { ++m_count; }
        ~AccountChange() { --m_count; }
        AccountChange(const AccountChange&) = delete;
        AccountChange& operator=(const AccountChange&) = delete;
        int& m_count;
    };

    QCoro::Task<> reauthenticateForDeletion(CloudUser user, QString password);
    static void keepSignUpName(const QString& email, const QString& name);
    static void dropSignUpName();
    // What this machine keeps of a deleted account: the training stores' lists and the
    // cached picture of its avatar.
    static void forgetOnThisMachine(const QString& uid, const DocumentSnapshot& userDocument);
    QCoro::Task<> endSession();
    std::function<QCoro::Task<>()> m_sessionEnd;
    CloudAuth* m_auth;
    FirestoreService m_firestore;
    CloudFiles* m_files;
    TimeLimits m_limits;
    int m_accountChanges = 0;
};
