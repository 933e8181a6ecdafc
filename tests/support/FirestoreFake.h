#pragma once
// The document service's REST API (v1) on a loopback fixture server, from its public
// description: documents in memory, the access rules of the local cloud (owner-only below
// users/<uid>, administrators - roles.admin true in their users document, or the admin claim
// of their token - read and list user
// documents, no client change of "roles"), and a check of every request: a method, path,
// query, header or body the service would refuse gets its 400, and is noted in problems().
// Supported: get, list, patch (update masks, preconditions), delete, runQuery (field and
// composite AND filters, orderBy, limit), commit (writes of an update with its mask,
// precondition and updateTransforms of setToServerValue REQUEST_TIME, which set a
// timestampValue of the commit's time; applied together, in order).
#include "FirebaseFakeCaller.h"
#include "HttpFixtureServer.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

class FirestoreFake {
public:
    FirestoreFake(QString projectId, FakeTokenVerifier verifier);

    // Answers requests to paths under /v1/projects/.
    HttpFixtureServer::Response handle(const HttpFixtureServer::Request& request);
    void attachTo(HttpFixtureServer& server);

    // The stored documents, as plain JSON, past the rules (as a change made elsewhere).
    void putDocument(const QString& path, const QJsonObject& data);
    std::optional<QJsonObject> document(const QString& path) const;
    // A stored document as a get answers it: name, createTime, updateTime and typed fields.
    std::optional<QJsonObject> storedDocument(const QString& path) const;
    void removeDocument(const QString& path);
    QStringList paths() const { return m_documents.keys(); }

    // The next `count` requests answer `status` with the service's error body.
    void failNext(int count, int status = 503);
    // From now on a patch or commit takes effect, and is answered, only at releaseWrites(): a
    // write still on its way, for as long as the test likes.
    void holdWrites();
    // The writes held take effect and are answered; the next ones are again at once.
    void releaseWrites();
    // Why requests were refused as malformed, in order.
    QStringList problems() const { return m_problems; }
    QStringList takeProblems() { return std::exchange(m_problems, {}); }
    int requestCount() const { return m_requestCount; }

private:
    struct Stored {
        QJsonObject fields;  // typed values
        QString createTime;
        QString updateTime;
    };
    struct Caller {
        QString uid;  // empty: nobody
        bool adminClaim = false;
    };
    // One write of a document, as a patch or a commit's update carries it.
    struct Write {
        QString path;
        QJsonObject fields;                       // typed values
        std::optional<QList<QStringList>> mask;   // none: the document is replaced
        QString exists;                           // precondition: "", "true" or "false"
        QString updateTime;                       // precondition: "" or the stored version
        QList<QStringList> serverTimes;           // set to the write's time after the update
    };

    HttpFixtureServer::Response route(const HttpFixtureServer::Request& request, const Caller& caller);
    HttpFixtureServer::Response getDocument(const QString& path, const HttpFixtureServer::Request& request, const Caller& caller);
    HttpFixtureServer::Response listDocuments(const QString& path, const HttpFixtureServer::Request& request, const Caller& caller);
    HttpFixtureServer::Response patchDocument(const QString& path, const HttpFixtureServer::Request& request, const Caller& caller);
    HttpFixtureServer::Response deleteDocument(const QString& path, const HttpFixtureServer::Request& request, const Caller& caller);
    HttpFixtureServer::Response runQuery(const QString& parent, const HttpFixtureServer::Request& request, const Caller& caller);
    HttpFixtureServer::Response commit(const HttpFixtureServer::Request& request, const Caller& caller);

    // The parts of a write that patch and commit share: the document of the body (its name,
    // when given, the one of `path`), the field paths of a mask, the checks of the whole
    // write; each gives the refusal of a malformed request, or nothing.
    std::optional<HttpFixtureServer::Response> readUpdate(const QJsonObject& document, const QString& path, QJsonObject& fields);
    std::optional<HttpFixtureServer::Response> readMask(const QStringList& paths, QList<QStringList>& mask);
    std::optional<HttpFixtureServer::Response> checkWrite(const Write& write);
    // The document after `write` on `documents` under the rules, at `time()` (taken once the write
    // is sure), or its refusal.
    std::variant<HttpFixtureServer::Response, Stored> written(const Write& write, const Caller& caller,
                                                              const QMap<QString, Stored>& documents,
                                                              const std::function<QString()>& time);
    // Stores the written documents (later, when writes are deferred) and gives the answer.
    HttpFixtureServer::Response store(const QList<std::pair<QString, Stored>>& changes, const HttpFixtureServer::Response& answer);

    HttpFixtureServer::Response malformed(const QString& why);
    bool isAdmin(const Caller& caller) const;
    QJsonObject documentJson(const QString& path, const Stored& stored) const;
    QString nextTime();

    QString m_projectId;
    FakeTokenVerifier m_verifier;
    QMap<QString, Stored> m_documents;
    QStringList m_problems;
    int m_failCount = 0;
    int m_failStatus = 503;
    int m_requestCount = 0;
    std::shared_ptr<HttpGate> m_held;  // set while writes are held
    QList<std::pair<QString, Stored>> m_heldChanges;
    qint64 m_clock = 0;
};
