#pragma once
#include "cloud/CloudError.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <optional>

// A failure of the local store. Codes: "unavailable" (the database is busy: worth retrying),
// "not-found" (the account to change does not exist),
// "data-loss" (stored data cannot be read) and "internal" (anything else).
class StoreError : public CloudError {
public:
    using CloudError::CloudError;
};

// The database <folder>/cloud.db of the local cloud and its folders (files, outbox), shared
// by every local cloud opened on the same folder in this process. All calls run on the thread
// that opened it; every failure throws StoreError; nothing here checks access rules.
class LocalStore : public QObject {
    Q_OBJECT
public:
    struct Account {
        QString uid;
        QString email;
        QString passwordHash;
    };
    struct StoredDocument {
        QString path;
        QJsonObject data;
    };
    struct StoredFile {
        QString path;
        QString token;
        qint64 size = 0;
    };
    // The paths of what a deletion removed.
    struct RemovedTree {
        QStringList documents;
        QStringList files;
    };

    // The store of `folder`, opened (and created) on first use.
    static std::shared_ptr<LocalStore> open(const QString& folder);
    ~LocalStore() override;

    QString folder() const { return m_folder; }
    QString filesFolder() const { return m_folder + QStringLiteral("/files"); }
    // <folder>/../outbox: where the messages that the local cloud cannot send are left.
    QString outboxFolder() const;
    // Deletes the messages of the outbox addressed to `email` (compared case-folded).
    void removeOutboxMessagesTo(const QString& email) const;
    // Deletes a stored file's bytes from disk, then the folders it leaves empty.
    void removeDiskFile(const QStringList& segments) const;

    // One write transaction (taken at once, so that a read-modify-write holds): rolled back
    // unless committed. Writes are announced only after the commit. Every write below runs
    // inside one; a transaction opened inside another is part of it.
    class Transaction {
    public:
        explicit Transaction(LocalStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();
        // A document written or removed in this transaction.
        void touched(const QString& documentPath);

    private:
        LocalStore& m_store;
        Transaction* m_outer;  // an inner transaction is part of the outer one
        QStringList m_touched;
        bool m_done = false;
        bool m_innerFailed = false;
    };

    std::optional<QString> meta(const QString& key);
    void setMeta(const QString& key, const QString& value);
    void removeMeta(const QString& key);

    // E-mails are compared case-folded and kept as given.
    std::optional<Account> accountByEmail(const QString& email);
    std::optional<Account> account(const QString& uid);
    // False when an account already uses this e-mail.
    bool insertAccount(const Account& account);
    void setPasswordHash(const QString& uid, const QString& hash);
    // Removes the login alone (documents and files stay); false when there was none.
    bool removeAccount(const QString& uid);
    void addResetCode(const QString& uid, const QString& codeHash);
    // Uses up the account's reset code (and its other codes with it); false when the account
    // holds no such code.
    bool takeResetCode(const QString& uid, const QString& codeHash);

    // The document's fields, none when it does not exist ("data-loss" when unreadable).
    std::optional<QJsonObject> document(const QString& path);
    // Every document directly in `collection`, by id.
    QList<StoredDocument> collection(const QString& collection);
    void putDocument(const QString& path, const QJsonObject& data);
    // The fields of a stored document's text ("data-loss" when it is not a JSON map).
    static QJsonObject parseDocument(const QString& path, const QByteArray& text);
    bool removeDocument(const QString& path);

    std::optional<StoredFile> file(const QString& path);
    void putFile(const StoredFile& file);
    bool removeFile(const QString& path);

    // users/<uid>.roles.admin == true; false when the document is missing or unreadable.
    bool isAdmin(const QString& uid);
    // Sets users/<uid>.roles.admin (merged into the document, created when missing).
    void setAdminRole(const QString& uid, bool admin);
    // The account's e-mail address as it stood when it was verified (the local cloud sends
    // no mail: the operator verifies it); an e-mail changed since does not count.
    void setEmailVerified(const QString& uid);
    bool isEmailVerified(const QString& uid);
    // Removes the account `uid`, users/<uid> and every document below it, and the files under
    // user_avatars/<uid>/ and users/<uid>/. Throws StoreError("not-found") when no account.
    RemovedTree removeUser(const QString& uid);

    // The file's place on disk (segments already checked).
    QString diskPath(const QStringList& segments) const;

signals:
    // Documents written or removed, after their transaction committed.
    void documentsChanged(const QStringList& paths);

private:
    explicit LocalStore(QString folder);
    void openDatabase();
    void closeDatabase();
    // Closes every store's connection while the application (and QtSql) still exists.
    static void closeAll();
    void createSchema();
    class Statement;
    Transaction& current();

    QString m_folder;
    QString m_connection;
    QSqlDatabase m_db;
    Transaction* m_current = nullptr;
};
