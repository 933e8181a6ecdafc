#pragma once
#include "FirestorePendingWrites.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

// Transport and errors: the exchanges with the document service (address, token, one more try
// after an answer 401, time limit), its answers read as JSON or as documents, and the errors
// its answers and failures stand for.
namespace Firestore {

using Query = QList<std::pair<QString, QString>>;

DocumentError failure(const QString& code, const QString& message);
DocumentError unreadableAnswer(const QString& why);

// One call about `path` below .../documents (empty: the root), with a custom method ("runQuery")
// when `verb` is given; the answer's JSON. An error status throws its DocumentError.
QCoro::Task<QJsonValue> call(std::shared_ptr<Shared> s, QByteArray method, QString path,
                             QList<std::pair<QString, QString>> query, QJsonObject body, QString verb);
QCoro::Task<QJsonValue> getJson(const std::shared_ptr<Shared>& s, const QString& path,
                                const QList<std::pair<QString, QString>>& query);
QCoro::Task<QJsonValue> deleteRemote(const std::shared_ptr<Shared>& s, const QString& path);

struct StoredDocument {
    DocumentSnapshot snapshot;
    QString updateTime;
};

StoredDocument parseDocument(const Shared& s, const QJsonValue& value);
// The document at `path`; one that does not exist when the service has none.
QCoro::Task<StoredDocument> readDocument(std::shared_ptr<Shared> s, QString path);

} // namespace Firestore
