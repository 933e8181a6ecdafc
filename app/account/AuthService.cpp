/*
 * Carries out the account operations on top of the cloud's login, document and file services,
 * keeping a login and its user document in step. Sign-up creates the login, then the document, and
 * tries to remove the login again if the document fails. Deletion confirms the identity, reads the
 * user's data into memory, removes it, deletes the login last, and puts back what was removed if
 * that fails. Both raise m_accountChanges meanwhile, which AccountScreenState checks before
 * signing out a login without a document.
 */
#include "AuthService.h"

#include "cloud/CloudApp.h"
#include "core/AppException.h"
#include "core/Console.h"
#include "core/Timeout.h"
#include "AppUser.h"
#include "platform/PreferenceStore.h"
#include "training/TrainingSync.h"
#include "platform/NetworkImageCache.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

using Console::say;

// The collections below users/<uid> and the stored files that belong to the user.
const QStringList kUserCollections = {u"dossiers"_s, u"exams"_s, u"bookmarks"_s};

QString avatarPath(const QString& uid)
{
    return u"user_avatars/"_s + uid + u"/avatar.jpg"_s;
}

// The bytes are held in full because after the removal this copy is what gets uploaded again.
struct StoredFile {
    QString path;
    QByteArray bytes;
};

// Everything of one user, read before deletion so that it can be put back.
struct UserData {
    DocumentSnapshot userDocument;
    QList<DocumentSnapshot> below;
    QList<StoredFile> files;
};

// Puts back what a deletion had removed when it could not finish.
QCoro::Task<> restore(CloudDocuments* documents, CloudFiles* files, UserData removed)
{
    // Each piece on its own: one that cannot be put back does not keep the others away.
    if (removed.userDocument.exists) {
        try {
            // Roles are not the client's to write.
            QJsonObject data = removed.userDocument.data;
            data.remove(u"roles"_s);
            co_await documents->set(removed.userDocument.path, data, true);
        } catch (const std::exception& e) {
            // Logged and dropped, so the error that caused the restoration is the one
            // deleteAccount rethrows.
            say(u"[deleteAccount] Could not restore the account's data: "_s + QString::fromUtf8(e.what()));
        }
    }
    for (const DocumentSnapshot& doc : removed.below) {
        try {
            co_await documents->set(doc.path, doc.data, false);
        } catch (const std::exception& e) {
            say(u"[deleteAccount] Could not restore the account's data: "_s + QString::fromUtf8(e.what()));
        }
    }
    for (const StoredFile& file : removed.files) {
        try {
            co_await files->uploadData(file.path, file.bytes, {});
        } catch (const std::exception& e) {
            say(u"[deleteAccount] Could not restore the account's data: "_s + QString::fromUtf8(e.what()));
        }
    }
}

} // namespace

// The pointers are kept and not freed here, so the cloud objects must outlive the service.
AuthService::AuthService(CloudAuth* auth, CloudDocuments* documents, CloudFiles* files)
    : m_auth(auth), m_firestore(documents), m_files(files)
{
}

AuthService::AuthService()
    : AuthService(&CloudApp::auth(), &CloudApp::documents(), &CloudApp::files())
{
}

std::optional<CloudUser> AuthService::currentUser() const
{
    return m_auth->currentUser();
}

QCoro::Task<CloudUser> AuthService::signIn(QString email, QString password)
{
    CloudUser user;
    try {
        user = co_await m_auth->signIn(email, password);
    } catch (const AuthError& e) {
        say(e.message());
        throw;
    }
    co_await TrainingSync::run();
    co_return user;
}

QCoro::Task<CloudUser> AuthService::signUp(QString email, QString name, QString password)
{
    // Stored before the login exists: if the application stops between creating the login and
    // writing its document, writeMissingUserDocument can still find the name.
    keepSignUpName(email, name);
    CloudUser user;
    try {
        user = co_await m_auth->createUser(email, password);
    } catch (const AuthError& e) {
        dropSignUpName();
        say(e.message());
        throw;
    }
    {
        // Only while the document is written: the synchronisation below does not need this
        // service, which may be gone before it ends.
        std::exception_ptr failure;
        // The destructor lowers the counter at the closing brace, also when the failure is
        // rethrown.
        AccountChange change(m_accountChanges);
        try {
            QJsonObject fields;
            fields.insert(u"name"_s, name);
            fields.insert(u"email"_s, email);
            co_await m_firestore.setUserData(user.uid, fields);
        } catch (...) {
            // C++ forbids co_await inside a handler, so the error is stored and the login is
            // removed after the try block.
            failure = std::current_exception();
        }
        if (failure) {
            // Without its document the login could never reach the home hub nor sign up again.
            try {
                co_await m_auth->deleteUser();
                // Reached only when the login is gone; if its removal fails too, the name stays
                // for writeMissingUserDocument.
                dropSignUpName();
            } catch (const std::exception& e) {
                say(u"[signUp] Could not undo the new login: "_s + QString::fromUtf8(e.what()));
            }
            std::rethrow_exception(failure);
        }
        dropSignUpName();
    }
    co_await TrainingSync::run();
    co_return user;
}

QCoro::Task<bool> AuthService::writeMissingUserDocument(CloudUser user)
{
    AccountChange change(m_accountChanges);
    const DocumentSnapshot present = co_await m_firestore.readUser(user.uid);
    if (present.exists)
        co_return false;
    QString name = user.email.section(u'@', 0, 0);
    try {
        // A key never set, or text that is not JSON, gives an empty object here, and the name
        // taken from the address stands.
        const QJsonObject kept =
            QJsonDocument::fromJson(PreferenceStore::instance().getString(QString::fromLatin1(kPendingSignUpKey)).value_or(QString()).toUtf8())
                .object();
        // The kept entry may belong to an earlier sign-up under another address, so it counts only
        // when the addresses agree, letter case aside.
        if (kept.value(u"email"_s).toString().compare(user.email, Qt::CaseInsensitive) == 0)
            name = kept.value(u"name"_s).toString();
    } catch (const std::exception& e) {
        say(u"[AuthWrapper] The name given at sign-up cannot be read: "_s + QString::fromUtf8(e.what()));
    }
    QJsonObject fields;
    // Cut to 1024 units because AppUser::fromFirestore refuses a document with a longer name.
    fields.insert(u"name"_s, name.left(AppUser::kMaxName));
    fields.insert(u"email"_s, user.email);
    co_await m_firestore.setUserData(user.uid, fields);
    // Not reached when the write throws, so a later attempt still finds the name.
    dropSignUpName();
    co_return true;
}

void AuthService::keepSignUpName(const QString& email, const QString& name)
{
    try {
        const QJsonObject kept{{u"email"_s, email}, {u"name"_s, name}};
        PreferenceStore::instance().setString(QString::fromLatin1(kPendingSignUpKey),
                                              QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)));
    } catch (const std::exception& e) {
        // Sign-up goes on without the stored name; a document written later would then take the
        // name from the address.
        say(u"[signUp] The name cannot be kept until the account's document is written: "_s + QString::fromUtf8(e.what()));
    }
}

void AuthService::dropSignUpName()
{
    try {
        PreferenceStore::instance().remove(QString::fromLatin1(kPendingSignUpKey));
    } catch (const std::exception& e) {
        say(u"[signUp] The name kept for the sign-up cannot be removed: "_s + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> AuthService::endSession()
{
    // Calling an empty std::function throws, and setting a handler is optional.
    if (m_sessionEnd)
        co_await m_sessionEnd();
}

QCoro::Task<> AuthService::signOut()
{
    // The handler comes first so that it runs while the user is still signed in.
    co_await endSession();
    co_await m_auth->signOut();
}

QCoro::Task<> AuthService::changePassword(QString newPassword, QString currentPassword)
{
    const std::optional<CloudUser> user = m_auth->currentUser();
    if (!user)
        throw AppException(u"No user is currently signed in."_s);
    // A wrong current password throws here, before anything is changed.
    co_await m_auth->reauthenticate(user->email, currentPassword);
    co_await m_auth->updatePassword(newPassword);
}

QCoro::Task<> AuthService::reauthenticateForDeletion(CloudUser user, QString password)
{
    // Returning normally means the identity is confirmed; the other ways out throw. The password
    // is looked for first, so an account with both providers goes through this branch.
    if (user.providers.contains(u"password"_s)) {
        if (password.isEmpty())
            throw AppException(u"Veuillez saisir votre mot de passe."_s);
        say(u"[deleteAccount] Reauth with password…"_s);
        // Rejections are turned into sentences for the user and end the deletion; only a timeout
        // falls through to the second attempt.
        try {
            co_await withTimeout(m_auth->reauthenticate(user.email, password), m_limits.reauth);
            say(u"[deleteAccount] Reauth OK"_s);
            co_return;
        } catch (const AuthError& e) {
            const QString& code = e.code();
            if (code == u"wrong-password"_s)
                throw AppException(u"Mot de passe incorrect."_s);
            if (code == u"requires-recent-login"_s)
                throw AppException(u"Veuillez vous reconnecter et réessayer."_s);
            if (code == u"user-mismatch"_s || code == u"user-not-found"_s)
                throw AppException(u"Utilisateur introuvable."_s);
            if (code == u"invalid-credential"_s)
                throw AppException(u"Identifiants invalides."_s);
            throw AppException(u"Erreur d’authentification: "_s + code);
        } catch (const TimeoutError&) {
            say(u"[deleteAccount] Reauth timeout. Fallback to signIn…"_s);
        }
        // Placed after the handler since co_await is not allowed inside one. With the default
        // limit of 8 seconds for each attempt, the two together take about 16 seconds at most.
        try {
            co_await withTimeout(m_auth->signIn(user.email, password), m_limits.reauth);
            say(u"[deleteAccount] Fallback signIn OK"_s);
        } catch (const AuthError& e) {
            throw AppException(u"Échec de la réauthentification (timeout): "_s + e.code());
        } catch (const TimeoutError&) {
            throw AppException(u"Connexion lente: impossible de réauthentifier (timeout)."_s);
        }
        co_return;
    }
    if (user.providers.contains(u"google.com"_s)) {
        // Only e-mail accounts exist on this platform's clouds.
        say(u"[deleteAccount] Reauth with Google…"_s);
        throw AppException(u"Échec de la réauthentification Google: operation-not-allowed"_s);
    }
    throw AppException(u"Méthode de connexion non prise en charge pour la suppression."_s);
}

QCoro::Task<> AuthService::deleteAccount(QString password)
{
    const std::optional<CloudUser> current = m_auth->currentUser();
    if (!current)
        throw AppException(u"Aucun utilisateur connecté."_s);
    // A copy, because the uid is still needed after the login has been deleted.
    const CloudUser user = *current;
    // Counted from here to the end, so the missing document does not make AccountScreenState sign
    // the user out midway.
    AccountChange change(m_accountChanges);
    say(u"[deleteAccount] Current user uid=%1, email=%2"_s.arg(user.uid, user.email));
    say(u"[deleteAccount] Providers: ["_s + user.providers.join(u", "_s) + u']');

    // Comes before any reading or removal, so that a refused password leaves the account
    // untouched.
    co_await reauthenticateForDeletion(user, password);

    // What the user owns, kept until the login is gone so that a refusal can put it back.
    CloudDocuments* documents = m_firestore.documents();
    UserData kept;
    // Reading ends before the first removal: an error in this block leaves the cloud data as it
    // was.
    try {
        kept.userDocument = co_await m_firestore.readUser(user.uid);
        for (const QString& collection : kUserCollections) {
            const QString path = FirestoreService::getUser(user.uid) + u'/' + collection;
            kept.below += co_await documents->query(path, {});
        }
        QStringList files;
        files.append(avatarPath(user.uid));
        // A dossier may have a PDF stored under the document's own path: a path ending in
        // /dossiers/d1 adds one ending in /dossiers/d1.pdf.
        for (const DocumentSnapshot& doc : kept.below)
            if (doc.path.contains(u"/dossiers/"_s))
                files << doc.path + u".pdf"_s;
        for (const QString& path : files) {
            try {
                StoredFile file;
                file.path = path;
                file.bytes = co_await m_files->read(path);
                kept.files.append(file);
            } catch (const FileError& e) {
                // A missing avatar or PDF is normal. Its path is left out of kept.files, so no
                // removal is attempted later.
                if (e.code() != u"object-not-found"_s)
                    throw;
            }
        }
    } catch (const std::exception& e) {
        say(u"[deleteAccount] Could not read the account's data: "_s + QString::fromUtf8(e.what()));
        throw;
    }

    // Nothing of the user's is lost unless the whole deletion succeeds: what each step removes
    // is noted, and a failure at any step puts it all back before the error goes on.
    UserData removed;
    std::exception_ptr failure;
    try {
        for (const DocumentSnapshot& doc : kept.below) {
            co_await documents->remove(doc.path);
            removed.below.append(doc);
        }
        for (const StoredFile& file : kept.files) {
            co_await m_files->remove(file.path);
            removed.files.append(file);
        }

        say(u"[deleteAccount] Deleting Firestore user doc…"_s);
        try {
            co_await withTimeout(m_firestore.deleteUser(user.uid), m_limits.documentDelete);
            say(u"[deleteAccount] Firestore user doc deleted"_s);
        } catch (const std::exception& e) {
            say(u"[deleteAccount] Firestore delete error: "_s + QString::fromUtf8(e.what()));
        }
        // Put back whether or not its answer came: a write of what was read loses nothing.
        removed.userDocument = kept.userDocument;

        say(u"[deleteAccount] Deleting Firebase user…"_s);
        // The login goes last, since up to this point a failure can still be undone; the rethrown
        // error reaches the outer handler and leads to the restoration.
        try {
            co_await withTimeout(m_auth->deleteUser(), m_limits.userDelete);
        } catch (const AuthError& e) {
            say(u"[deleteAccount] user.delete FirebaseAuthException code=%1, message=%2"_s.arg(e.code(), e.message()));
            throw;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The login stays: the account is made whole again.
        co_await restore(documents, m_files, removed);
        std::rethrow_exception(failure);
    }
    say(u"[deleteAccount] Firebase user deleted"_s);
    forgetOnThisMachine(user.uid, kept.userDocument);
    // The account is already gone and is not restored any more, so a failing handler must not make
    // the deletion look failed.
    try {
        co_await endSession();
    } catch (...) {
    }
}

void AuthService::forgetOnThisMachine(const QString& uid, const DocumentSnapshot& userDocument)
{
    // Each on its own: one that fails does not keep the others.
    try {
        TrainingSync::forgetAccount(uid);
    } catch (const std::exception& e) {
        say(u"[deleteAccount] The account's lists could not be removed from this machine: "_s + QString::fromUtf8(e.what()));
    }
    // Read straight from the JSON, since AppUser::fromFirestore would throw on another faulty
    // field and the picture would stay cached.
    const QJsonValue avatar = userDocument.data.value(u"avatarUrl"_s);
    if (avatar.isString() && !avatar.toString().isEmpty())
        NetworkImageCache::instance()->evict(avatar.toString());
}
