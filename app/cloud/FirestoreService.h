#pragma once
#include "CloudDocuments.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <memory>

// The application's access to the users collection of the default cloud.
class FirestoreService {
public:
    explicit FirestoreService(CloudDocuments* documents) : m_documents(documents) {}

    // The path of users/<uid>.
    static QString getUser(const QString& uid) { return QStringLiteral("users/") + uid; }
    std::unique_ptr<DocumentListener> listenUser(const QString& uid) const;
    QCoro::Task<DocumentSnapshot> readUser(QString uid) const;
    // A set with merge of the fields into users/<uid>.
    QCoro::Task<> setUserData(QString uid, QJsonObject fields) const;
    // Updates single fields of the existing users/<uid>.
    QCoro::Task<> updateUserData(QString uid, QJsonObject fields) const;
    QCoro::Task<> deleteUser(QString uid) const;

    CloudDocuments* documents() const { return m_documents; }

private:
    CloudDocuments* m_documents;
};
