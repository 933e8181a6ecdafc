/*
 * Carries out account operations on the cloud login together with what is kept beside it: the user
 * document, the collections below it, stored files and the theme background. Signing in and
 * signing up both end with a training sync. Two operations span several cloud calls and have a way
 * back: signUp() removes the new login when its document cannot be written, and deleteAccount()
 * copies the user's data first and writes it back when the login cannot be deleted. Errors that
 * end an operation reach the caller as exceptions.
 */
#include "AuthService.h"

#include "cloud/CloudApp.h"
#include "services/AppException.h"
#include "services/ThemeService.h"
#include "services/Timeout.h"
#include "services/TrainingSync.h"

#include <QJsonArray>
#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    // Flushed at once, because standard output sent to a pipe or a file is otherwise held back
    // until its buffer fills.
    std::fflush(stdout);
}

// The collections below users/<uid> and the stored files that belong to the user.
const QStringList kUserCollections = {u"dossiers"_qs, u"exams"_qs, u"bookmarks"_qs};

QString avatarPath(const QString& uid)
{
    return u"user_avatars/"_qs + uid + u"/avatar.jpg"_qs;
}

struct StoredFile {
    QString path;
    QByteArray bytes;
};

// Everything of one user, read before deletion so that it can be put back.
struct UserData {
    DocumentSnapshot userDocument;
    // The documents of all three collections in one list. Each carries its full path, so it can be
    // written back without knowing which collection it came from.
    QList<DocumentSnapshot> below;
    QList<StoredFile> files;
};

} // namespace

AuthService::AuthService(ThemeService* theme, CloudAuth* auth, CloudDocuments* documents, CloudFiles* files)
    : m_theme(theme), m_auth(auth), m_firestore(documents), m_files(files)
{
}

AuthService::AuthService(ThemeService* theme)
    : AuthService(theme, &CloudApp::auth(), &CloudApp::documents(), &CloudApp::files())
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
    // Reached only after a successful sign-in, and awaited, so the caller gets the user once the
    // sync is over.
    co_await TrainingSync::run();
    co_return user;
}

QCoro::Task<CloudUser> AuthService::signUp(QString email, QString name, QString password)
{
    CloudUser user;
    try {
        user = co_await m_auth->createUser(email, password);
    } catch (const AuthError& e) {
        say(e.message());
        throw;
    }
    // C++ does not allow co_await inside a catch handler. The error is stored here so that the
    // undo can run after the handler has ended.
    std::exception_ptr failure;
    AccountChange change(m_accountChanges);
    try {
        QJsonObject fields;
        fields.insert(u"name"_qs, name);
        fields.insert(u"email"_qs, email);
        co_await m_firestore.setUserData(user.uid, fields);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Without its document the login could never reach the home hub nor sign up again.
        try {
            co_await m_auth->deleteUser();
        } catch (const std::exception& e) {
            say(u"[signUp] Could not undo the new login: "_qs + QString::fromUtf8(e.what()));
        }
        // The caller gets the error that stopped the document from being written, even when the
        // undo failed too.
        std::rethrow_exception(failure);
    }
    co_await TrainingSync::run();
    co_return user;
}

QCoro::Task<> AuthService::signOut()
{
    // Runs while the user is still signed in. An exception here leaves before the sign-out below.
    co_await m_theme->clearBackground();
    co_await m_auth->signOut();
}

QCoro::Task<> AuthService::changePassword(QString newPassword, QString currentPassword)
{
    const std::optional<CloudUser> user = m_auth->currentUser();
    if (!user)
        throw AppException(u"No user is currently signed in."_qs);
    // Must succeed first: a refused current password throws here, before the new password is sent.
    co_await m_auth->reauthenticate(user->email, currentPassword);
    co_await m_auth->updatePassword(newPassword);
}

// Returns normally only when the cloud has accepted the credentials; every other path throws. The
// password is first checked with reauthenticate(), and only a timeout there leads on to a full
// signIn(). A clear refusal ends at once, with its code turned into a French message.
QCoro::Task<> AuthService::reauthenticateForDeletion(CloudUser user, QString password)
{
    // Tested before the Google provider, so an account that has both is confirmed by its password.
    if (user.providers.contains(u"password"_qs)) {
        if (password.isEmpty())
            throw AppException(u"Veuillez saisir votre mot de passe."_qs);
        say(u"[deleteAccount] Reauth with password…"_qs);
        try {
            co_await withTimeout(m_auth->reauthenticate(user.email, password), m_limits.reauth);
            say(u"[deleteAccount] Reauth OK"_qs);
            co_return;
        } catch (const AuthError& e) {
            const QString& code = e.code();
            if (code == u"wrong-password"_qs)
                throw AppException(u"Mot de passe incorrect."_qs);
            if (code == u"requires-recent-login"_qs)
                throw AppException(u"Veuillez vous reconnecter et réessayer."_qs);
            if (code == u"user-mismatch"_qs || code == u"user-not-found"_qs)
                throw AppException(u"Utilisateur introuvable."_qs);
            if (code == u"invalid-credential"_qs)
                throw AppException(u"Identifiants invalides."_qs);
            throw AppException(u"Erreur d’authentification: "_qs + code);
        } catch (const TimeoutError&) {
            // Only logs and falls out of the handler, since the fallback needs co_await, which is
            // not allowed in here.
            say(u"[deleteAccount] Reauth timeout. Fallback to signIn…"_qs);
        }
        try {
            co_await withTimeout(m_auth->signIn(user.email, password), m_limits.reauth);
            say(u"[deleteAccount] Fallback signIn OK"_qs);
        } catch (const AuthError& e) {
            throw AppException(u"Échec de la réauthentification (timeout): "_qs + e.code());
        } catch (const TimeoutError&) {
            throw AppException(u"Connexion lente: impossible de réauthentifier (timeout)."_qs);
        }
        co_return;
    }
    if (user.providers.contains(u"google.com"_qs)) {
        // Only e-mail accounts exist on this platform's clouds.
        say(u"[deleteAccount] Reauth with Google…"_qs);
        throw AppException(u"Échec de la réauthentification Google: operation-not-allowed"_qs);
    }
    throw AppException(u"Méthode de connexion non prise en charge pour la suppression."_qs);
}

// The order matters: confirm the user, copy the data, remove the collection documents and files,
// remove the user document, then delete the login. The login goes after the data, so a refusal at
// that step is answered by writing the copies back.
QCoro::Task<> AuthService::deleteAccount(QString password)
{
    const std::optional<CloudUser> current = m_auth->currentUser();
    if (!current)
        throw AppException(u"Aucun utilisateur connecté."_qs);
    const CloudUser user = *current;
    AccountChange change(m_accountChanges);
    say(u"[deleteAccount] Current user uid=%1, email=%2"_qs.arg(user.uid, user.email));
    say(u"[deleteAccount] Providers: ["_qs + user.providers.join(u", "_qs) + u']');

    // Throws unless the user is confirmed, so a wrong password ends the call before anything is
    // read or removed.
    co_await reauthenticateForDeletion(user, password);

    // What the user owns, kept until the login is gone so that a refusal can put it back.
    CloudDocuments* documents = m_firestore.documents();
    UserData kept;
    try {
        kept.userDocument = co_await m_firestore.readUser(user.uid);
        for (const QString& collection : kUserCollections) {
            // Gives the user's path followed by "/dossiers", "/exams" or "/bookmarks".
            const QString path = FirestoreService::getUser(user.uid) + u'/' + collection;
            kept.below += co_await documents->query(path, {});
        }
        QStringList files;
        files.append(avatarPath(user.uid));
        // A dossier's PDF is looked for under its document path with ".pdf" added:
        // ".../dossiers/d1" gives ".../dossiers/d1.pdf". Exams and bookmarks add no file here.
        for (const DocumentSnapshot& doc : kept.below)
            if (doc.path.contains(u"/dossiers/"_qs))
                files << doc.path + u".pdf"_qs;
        for (const QString& path : files) {
            try {
                StoredFile file;
                file.path = path;
                file.bytes = co_await m_files->read(path);
                kept.files.append(file);
            } catch (const FileError& e) {
                // A missing avatar or PDF is normal. It stays out of the copy, so it is later
                // neither removed nor restored. Any other file error ends the deletion, because
                // that file could not be put back.
                if (e.code() != u"object-not-found"_qs)
                    throw;
            }
        }
    } catch (const std::exception& e) {
        say(u"[deleteAccount] Could not read the account's data: "_qs + QString::fromUtf8(e.what()));
        // Nothing has been removed yet, so stopping here leaves the account as it was.
        throw;
    }

    for (const DocumentSnapshot& doc : kept.below)
        co_await documents->remove(doc.path);
    for (const StoredFile& file : kept.files)
        co_await m_files->remove(file.path);

    say(u"[deleteAccount] Deleting Firestore user doc…"_qs);
    try {
        co_await withTimeout(m_firestore.deleteUser(user.uid), m_limits.documentDelete);
        say(u"[deleteAccount] Firestore user doc deleted"_qs);
    } catch (const std::exception& e) {
        // Logged without ending the call: the result of deleting the login, below, decides whether
        // the account is gone or its data is written back.
        say(u"[deleteAccount] Firestore delete error: "_qs + QString::fromUtf8(e.what()));
    }

    say(u"[deleteAccount] Deleting Firebase user…"_qs);
    // Holds the error, a timeout included, until the handlers have ended, because the restore
    // needs co_await.
    std::exception_ptr failure;
    try {
        co_await withTimeout(m_auth->deleteUser(), m_limits.userDelete);
    } catch (const AuthError& e) {
        say(u"[deleteAccount] user.delete FirebaseAuthException code=%1, message=%2"_qs.arg(e.code(), e.message()));
        failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The login stays: put back what it owned, so the account is whole again.
        try {
            // Without this test a user who had no document would be given one by the restore.
            if (kept.userDocument.exists) {
                // Roles are not the client's to write.
                QJsonObject data = kept.userDocument.data;
                data.remove(u"roles"_qs);
                co_await documents->set(kept.userDocument.path, data, true);
            }
            for (const DocumentSnapshot& doc : kept.below)
                co_await documents->set(doc.path, doc.data, false);
            for (const StoredFile& file : kept.files)
                co_await m_files->uploadData(file.path, file.bytes, {});
        } catch (const std::exception& e) {
            say(u"[deleteAccount] Could not restore the account's data: "_qs + QString::fromUtf8(e.what()));
        }
        // The caller learns why the login was not deleted; an error during the restore appears
        // only in the log.
        std::rethrow_exception(failure);
    }
    say(u"[deleteAccount] Firebase user deleted"_qs);
    try {
        // The account is already gone, so a failure here must not be reported as a failed
        // deletion.
        co_await m_theme->clearBackground();
    } catch (...) {
    }
}
