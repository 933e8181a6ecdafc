/*
 * Puts a test's switches in front of a working cloud backend: ScriptedCloud owns that backend and
 * hands out wrappers for its sign-in, document and file services, while its functions pass
 * straight through. Each wrapper borrows its inner service and reads its switches when a call
 * comes in, then throws, waits or forwards. With no switch set, calls reach the inner service as
 * they are. A thrown error is kept in the coroutine's task and comes out where the caller awaits
 * it. A hanging call waits on a one-hour timer, which suspends it without blocking the event loop.
 */
#pragma once
// Wrappers over a real cloud backend that make chosen calls fail, hang or report other
// sign-in providers, for the paths a healthy local cloud never takes.
#include "cloud/CloudApp.h"
#include "platform/Http.h"

#include <QCoroSignal>
#include <QSet>
#include <map>
#include <QTimer>

// Account calls pass through script() before they are forwarded, so one that fails or hangs has
// changed nothing in the inner service. The hanging calls of ScriptedDocuments differ: they do
// their work first and then wait. Token calls and currentUser() are neither recorded nor made to
// fail.
class ScriptedAuth : public CloudAuth {
public:
    explicit ScriptedAuth(CloudAuth* inner) : m_inner(inner)
    {
        // The inner service emits on its own object, so without this relay code connected to the
        // wrapper would hear nothing.
        connect(inner, &CloudAuth::authStateChanged, this, &CloudAuth::authStateChanged);
        connect(inner, &CloudAuth::idTokenChanged, this, &CloudAuth::idTokenChanged);
    }

    std::optional<QStringList> providers;  // replaces the user's providers
    // Keys here and in `failing` are the names the methods pass to script(), such as "signIn".
    QSet<QString> hanging;                 // calls that never answer
    // An entry is not used up: it fails each later call of that name until the test takes it out.
    std::map<QString, AuthError> failing;  // calls that fail with this error
    // Names in order of arrival, noted before the outcome is chosen, so failed and hanging calls
    // are listed too.
    QStringList calls;

    std::optional<CloudUser> currentUser() const override
    {
        std::optional<CloudUser> user = m_inner->currentUser();
        // An empty list in `providers` counts as set and leaves the user with none; an unset
        // optional keeps the real ones.
        if (user && providers)
            user->providers = *providers;
        return user;
    }
    QCoro::Task<CloudUser> signIn(QString email, QString password) override
    {
        co_await script(QStringLiteral("signIn"));
        co_return co_await m_inner->signIn(email, password);
    }
    QCoro::Task<CloudUser> createUser(QString email, QString password) override
    {
        co_await script(QStringLiteral("createUser"));
        co_return co_await m_inner->createUser(email, password);
    }
    QCoro::Task<> signOut() override
    {
        co_await script(QStringLiteral("signOut"));
        co_await m_inner->signOut();
    }
    QCoro::Task<> sendPasswordResetEmail(QString email) override
    {
        co_await script(QStringLiteral("sendPasswordResetEmail"));
        co_await m_inner->sendPasswordResetEmail(email);
    }
    QCoro::Task<> reauthenticate(QString email, QString password) override
    {
        co_await script(QStringLiteral("reauthenticate"));
        co_await m_inner->reauthenticate(email, password);
    }
    QCoro::Task<> updatePassword(QString password) override
    {
        co_await script(QStringLiteral("updatePassword"));
        co_await m_inner->updatePassword(password);
    }
    QCoro::Task<> deleteUser() override
    {
        co_await script(QStringLiteral("deleteUser"));
        co_await m_inner->deleteUser();
    }
    QCoro::Task<QString> idToken(bool force) override { co_return co_await m_inner->idToken(force); }
    QCoro::Task<QJsonObject> idTokenClaims() override { co_return co_await m_inner->idTokenClaims(); }

private:
    QCoro::Task<> script(QString call)
    {
        calls << call;
        // Looked up before `hanging`, so a name in both throws.
        if (auto it = failing.find(call); it != failing.end())
            throw it->second;
        if (hanging.contains(call)) {
            // The timer lives in the suspended coroutine's frame. Taking the name out of `hanging`
            // later does not release a call already waiting here.
            QTimer never;
            never.start(std::chrono::hours(1));
            co_await qCoro(&never, &QTimer::timeout);
        }
    }
    CloudAuth* m_inner;
};

class ScriptedDocuments : public CloudDocuments {
public:
    explicit ScriptedDocuments(CloudDocuments* inner) : m_inner(inner) {}
    bool failAllSets = false;      // every set fails
    bool hangAllSets = false;      // every set is made, but its answer never comes
    // Paths are matched whole: an entry "users/1" has no effect on "users/1/x".
    QSet<QString> hangingRemoves;  // paths whose remove never answers
    QSet<QString> failingRemoves;  // paths whose remove fails, removing nothing
    bool unreachableQueries = false;  // every query fails as a refused connection does

    QCoro::Task<DocumentSnapshot> get(QString path) override { co_return co_await m_inner->get(path); }
    QCoro::Task<> set(QString path, QJsonObject data, bool merge, QStringList serverTimeFields = {}) override
    {
        if (failAllSets)
            throw DocumentError(QStringLiteral("unavailable"), QStringLiteral("The service is unavailable"));
        // The write comes before the wait, so with hangAllSets the inner store has taken the data
        // while the caller still waits. With failAllSets also set, the call has thrown before this
        // point and nothing is written.
        co_await m_inner->set(path, data, merge, serverTimeFields);
        if (hangAllSets) {
            QTimer never;
            never.start(std::chrono::hours(1));
            co_await qCoro(&never, &QTimer::timeout);
        }
    }
    QCoro::Task<> update(QString path, QJsonObject fields) override { co_await m_inner->update(path, fields); }
    QCoro::Task<> remove(QString path) override
    {
        // Tested first, so a path in both sets fails and keeps its document.
        if (failingRemoves.contains(path))
            throw DocumentError(QStringLiteral("unavailable"), QStringLiteral("The service is unavailable"));
        if (hangingRemoves.contains(path)) {
            // The removal happens, but its answer never comes.
            co_await m_inner->remove(path);
            QTimer never;
            never.start(std::chrono::hours(1));
            co_await qCoro(&never, &QTimer::timeout);
            // Ends the call here; otherwise it would go on to a second removal once the timer ran
            // out.
            co_return;
        }
        co_await m_inner->remove(path);
    }
    QCoro::Task<QList<DocumentSnapshot>> query(QString collection, CollectionQuery q) override
    {
        // Throws an Http::Error of kind Network, not the DocumentError of the other switches, so
        // code that tells errors apart by type sees a connection failure.
        if (unreachableQueries)
            throw Http::Error(Http::Error::Kind::Network,
                              QStringLiteral("Network error (ConnectionRefusedError) for http://10.9.8.7:8080/v1/") + collection);
        co_return co_await m_inner->query(collection, q);
    }
    std::unique_ptr<DocumentListener> listenDocument(QString path) override { return m_inner->listenDocument(path); }
    std::unique_ptr<CollectionListener> listenCollection(QString collection, CollectionQuery q) override
    {
        return m_inner->listenCollection(collection, q);
    }

private:
    CloudDocuments* m_inner;
};

class ScriptedFiles : public CloudFiles {
public:
    explicit ScriptedFiles(CloudFiles* inner) : m_inner(inner) {}
    QSet<QString> failingRemoves;  // paths whose remove fails, removing nothing

    QCoro::Task<qint64> upload(QString path, QString localFile, Progress progress) override
    {
        co_return co_await m_inner->upload(path, localFile, progress);
    }
    QCoro::Task<qint64> uploadData(QString path, QByteArray data, Progress progress) override
    {
        co_return co_await m_inner->uploadData(path, data, progress);
    }
    QCoro::Task<QUrl> downloadUrl(QString path) override { co_return co_await m_inner->downloadUrl(path); }
    QCoro::Task<QByteArray> read(QString path) override { co_return co_await m_inner->read(path); }
    QCoro::Task<> remove(QString path) override
    {
        if (failingRemoves.contains(path))
            throw FileError(QStringLiteral("unauthorized"), QStringLiteral("The store refuses the removal"));
        co_await m_inner->remove(path);
    }
    QCoro::Task<QByteArray> readUrl(QUrl url) override { co_return co_await m_inner->readUrl(url); }

private:
    CloudFiles* m_inner;
};

// A backend made of scripted wrappers over a real one.
class ScriptedCloud : public CloudBackend {
public:
    // `inner` is empty once moved from, so the wrappers take their services from m_inner.
    explicit ScriptedCloud(std::unique_ptr<CloudBackend> inner)
        : m_inner(std::move(inner)), scriptedAuth(m_inner->auth()), scriptedDocuments(m_inner->documents()),
          scriptedFiles(m_inner->files()) {}
    CloudAuth* auth() override { return &scriptedAuth; }
    CloudDocuments* documents() override { return &scriptedDocuments; }
    CloudFiles* files() override { return &scriptedFiles; }
    CloudFunctions* functions() override { return m_inner->functions(); }

private:
    // Must stay declared above the wrappers: members are built in declaration order and destroyed
    // in reverse, so m_inner is ready when their initialisers read it and outlives the pointers
    // they hold.
    std::unique_ptr<CloudBackend> m_inner;

public:
    ScriptedAuth scriptedAuth;
    ScriptedDocuments scriptedDocuments;
    ScriptedFiles scriptedFiles;
};
