/*
 * Keeps accounts, documents, file records and small settings in one SQLite database per folder,
 * while the content of files lies on disk. open hands out one shared store per folder through a
 * registry of weak pointers. Apart from ROLLBACK, SQL goes through Statement, which turns driver
 * failures into StoreError. Writes run inside a Transaction, which nests, rolls back unless commit
 * is reached and emits documentsChanged after the outermost commit. putDocument, removeDocument,
 * putFile and removeFile need a transaction the caller has opened; the account and meta writers
 * open their own, joining one already running.
 */
#include "LocalStore.h"

#include "core/Logging.h"
#include "LocalJson.h"
#include "LocalPaths.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRecursiveMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {
constexpr int kSchemaVersion = 1;

// Run in order, so that documents exists before its index. parent repeats what parentOf gives for
// path, which lets collection find direct children by an indexed equality. files holds only the
// record of each file.
const char* const kSchema[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE accounts (uid TEXT PRIMARY KEY, email TEXT NOT NULL, email_key TEXT NOT NULL UNIQUE,"
    " password_hash TEXT NOT NULL, created_at INTEGER NOT NULL)",
    "CREATE TABLE password_resets (code_hash TEXT PRIMARY KEY, uid TEXT NOT NULL, created_at INTEGER NOT NULL)",
    "CREATE TABLE documents (path TEXT PRIMARY KEY, parent TEXT NOT NULL, data TEXT NOT NULL)",
    "CREATE INDEX documents_parent ON documents (parent)",
    "CREATE TABLE files (path TEXT PRIMARY KEY, token TEXT NOT NULL, size INTEGER NOT NULL, updated_at INTEGER NOT NULL)",
};

// Never destroyed: a store held by a static may go after every other static.
QRecursiveMutex& registryLock()
{
    // Recursive because a store can be destroyed while its own thread holds the lock: when
    // openDatabase throws inside open, the destructor locks again.
    static auto* lock = new QRecursiveMutex;
    return *lock;
}
QHash<QString, std::weak_ptr<LocalStore>>& registry()
{
    static auto* stores = new QHash<QString, std::weak_ptr<LocalStore>>;
    return *stores;
}
QAtomicInt s_connections;

QString emailKey(const QString& email)
{
    // The form in which addresses are looked up and kept unique: spellings that differ only in
    // case share one key, while the email column keeps the spelling given.
    return email.toCaseFolded();
}

// Everything whose path starts with `prefix` (which ends with "/") lies in [prefix, upper):
// texts compare by their bytes and "0" follows "/".
QString upperBound(const QString& prefix)
{
    // For "users/u1/" this gives "users/u10": "users/u1/a" sorts below it, while "users/u10"
    // itself is already outside the range.
    return prefix.chopped(1) + u'0';
}
} // namespace

// One prepared query that throws instead of returning errors. Values bind by position, so bind
// calls must follow the order of the question marks, and run comes before next or affected.
class LocalStore::Statement {
public:
    Statement(LocalStore& store, const QString& sql) : m_store(store), m_query(store.m_db)
    {
        if (!m_query.prepare(sql))
            fail(m_query.lastError());
    }
    Statement& bind(const QVariant& value)
    {
        m_query.addBindValue(value);
        return *this;
    }
    Statement& run()
    {
        if (!m_query.exec())
            fail(m_query.lastError());
        return *this;
    }
    bool next()
    {
        // A false from the query means either the end of the rows or a failed step; only lastError
        // tells them apart. Without the check a broken read would look like a short result.
        if (m_query.next())
            return true;
        if (m_query.lastError().isValid())
            fail(m_query.lastError());
        return false;
    }
    QVariant value(int column) const { return m_query.value(column); }
    int affected() const { return m_query.numRowsAffected(); }

    [[noreturn]] void fail(const QSqlError& error)
    {
        // SQLite's extended codes keep the primary code in the low byte: 517 & 0xff is 5. Busy or
        // locked becomes "unavailable", a damaged file or one that is no database becomes
        // "data-loss", and the rest, an empty code included, becomes "internal".
        const int code = error.nativeErrorCode().toInt() & 0xff;
        const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        const QString file = m_store.m_folder + u"/cloud.db"_s;
        if (code == 5 || code == 6)
            throw StoreError(u"unavailable"_s, u"The local cloud database is busy: "_s + text);
        if (code == 11 || code == 26)
            throw StoreError(u"data-loss"_s, u"The local cloud database "_s + file + u" cannot be read ("_s + text
                                                   + u"); it is left as it is."_s);
        throw StoreError(u"internal"_s, u"The local cloud database "_s + file + u" failed: "_s + text);
    }

private:
    LocalStore& m_store;
    QSqlQuery m_query;
};

LocalStore::Transaction::Transaction(LocalStore& store) : m_store(store), m_outer(store.m_current)
{
    // Only the outermost level begins a transaction in SQLite. IMMEDIATE takes the write lock at
    // once, so what is read here cannot be changed by another connection before the write. If this
    // throws, m_current is still untouched.
    if (!m_outer)
        Statement(m_store, u"BEGIN IMMEDIATE"_s).run();
    m_store.m_current = this;
}

// Leaving without commit undoes the work. An inner level cannot roll back alone, so it marks the
// outer one, whose commit then throws and whose destructor passes the failure on or rolls back. An
// early return, such as insertAccount's false, counts as leaving without commit too.
LocalStore::Transaction::~Transaction()
{
    if (m_done)
        return;
    m_store.m_current = m_outer;
    if (m_outer) {
        m_outer->m_innerFailed = true;
        return;
    }
    QSqlQuery(m_store.m_db).exec(u"ROLLBACK"_s);
}

void LocalStore::Transaction::touched(const QString& documentPath)
{
    if (m_outer)
        m_outer->touched(documentPath);
    else
        m_touched.append(documentPath);
}

void LocalStore::Transaction::commit()
{
    if (m_innerFailed)
        throw StoreError(u"internal"_s, u"A part of the transaction failed"_s);
    // If COMMIT fails, m_done stays false and the destructor rolls back.
    if (!m_outer)
        Statement(m_store, u"COMMIT"_s).run();
    m_done = true;
    // Reset before the signal, so a directly connected slot sees committed data and can begin a
    // transaction of its own.
    m_store.m_current = m_outer;
    if (!m_outer && !m_touched.isEmpty()) {
        m_touched.removeDuplicates();
        emit m_store.documentsChanged(m_touched);
    }
}

// Throws rather than let a write run on its own, where its path would reach no documentsChanged.
LocalStore::Transaction& LocalStore::current()
{
    if (!m_current)
        throw StoreError(u"internal"_s, u"A write outside a transaction"_s);
    return *m_current;
}

std::shared_ptr<LocalStore> LocalStore::open(const QString& folder)
{
    // Two spellings of one folder, such as "data/../cloud" and "cloud", must give one key, or they
    // would get two stores.
    const QString key = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QMutexLocker lock(&registryLock());
    if (std::shared_ptr<LocalStore> existing = registry().value(key).lock())
        return existing;
    std::shared_ptr<LocalStore> store(new LocalStore(key));
    store->openDatabase();
    // Registered only once the database is open, so a failed open leaves no live entry and the
    // next call tries again.
    registry().insert(key, store);
    static bool closing = false;
    if (!closing && QCoreApplication::instance()) {
        qAddPostRoutine(&LocalStore::closeAll);
        closing = true;
    }
    return store;
}

// Closes the connections while the application is still there for QtSql; the stores themselves
// live on with their holders.
void LocalStore::closeAll()
{
    QMutexLocker lock(&registryLock());
    for (const std::weak_ptr<LocalStore>& entry : std::as_const(registry())) {
        if (std::shared_ptr<LocalStore> store = entry.lock())
            store->closeDatabase();
    }
}

void LocalStore::closeDatabase()
{
    if (m_connection.isEmpty())
        return;
    m_db.close();
    // The store's copy of the connection must go before removeDatabase, which would otherwise find
    // it still in use.
    m_db = {};
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

LocalStore::LocalStore(QString folder) : m_folder(std::move(folder)) {}

LocalStore::~LocalStore()
{
    {
        QMutexLocker lock(&registryLock());
        auto it = registry().find(m_folder);
        // If open ran between the last release and this lock, a new store already sits under this
        // key; its entry is not expired and must stay.
        if (it != registry().end() && it->expired())
            registry().erase(it);
    }
    // After the application has gone (a store held by a static), QtSql may be gone too.
    if (QCoreApplication::instance())
        closeDatabase();
}

QString LocalStore::outboxFolder() const
{
    return QDir::cleanPath(m_folder + u"/../outbox"_s);
}

void LocalStore::removeOutboxMessagesTo(const QString& email) const
{
    const QString folder = outboxFolder();
    // The whole header line is compared, case folded, so a message to "joann" is not taken for one
    // to "ann" at the same host.
    const QByteArray to = "to: " + email.toCaseFolded().toUtf8();
    QDirIterator it(folder, {u"*.eml"_s}, QDir::Files);
    while (it.hasNext()) {
        QFile message(it.next());
        if (!message.open(QIODevice::ReadOnly))
            continue;
        // The header ends at the first empty line.
        bool addressed = false;
        while (!message.atEnd()) {
            const QByteArray line = message.readLine(4096).trimmed();
            if (line.isEmpty())
                break;
            if (QString::fromUtf8(line).toCaseFolded().toUtf8() == to) {
                addressed = true;
                break;
            }
        }
        message.close();
        if (addressed && !message.remove())
            qCWarning(lcCloud, "A message of a deleted account could not be removed from %s", qPrintable(folder));
    }
}

void LocalStore::removeDiskFile(const QStringList& segments) const
{
    if (!QFile::remove(diskPath(segments))) {
        qCWarning(lcCloud, "A removed file could not be deleted from disk");
        return;
    }
    // rmdir removes only empty folders: the first that holds something else ends the walk.
    QDir root(filesFolder());
    // For users/u1/a/b.png this tries users/u1/a, then users/u1, then users; depth stops at 1, so
    // the files folder itself stays.
    for (qsizetype depth = segments.size() - 1; depth > 0; --depth) {
        QString folder;
        for (qsizetype i = 0; i < depth; ++i)
            folder += (i ? u"/"_s : QString()) + LocalPaths::diskName(segments[i]);
        if (!root.rmdir(folder))
            break;
    }
}

void LocalStore::openDatabase()
{
    if (!QDir().mkpath(m_folder) || !QDir().mkpath(filesFolder()))
        throw StoreError(u"internal"_s, u"Cannot create the local cloud folder "_s + m_folder);
    if (!QSqlDatabase::isDriverAvailable(u"QSQLITE"_s))
        throw StoreError(u"internal"_s, u"The SQLite driver is not available"_s);
    // A database gone empty beside stored files is not a new store: made anew, it would cut
    // the user off from those files. Both are left as they are.
    const QFileInfo database(m_folder + u"/cloud.db"_s);
    // Checked before the database is opened, because SQLite would create the missing file.
    if ((!database.exists() || database.size() == 0)
        && QDirIterator(filesFolder(), QDir::Files, QDirIterator::Subdirectories).hasNext())
        throw StoreError(u"data-loss"_s, u"The local cloud database "_s + database.filePath()
                                              + u" is missing or empty while "_s + filesFolder()
                                              + u" holds stored files; both are left as they are."_s);
    m_connection = u"skyvane-localcloud-"_s + QString::number(s_connections.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    m_db.setDatabaseName(m_folder + u"/cloud.db"_s);
    // A statement waits up to a second for another connection's lock before it fails as busy.
    m_db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT=1000"_s);
    if (!m_db.open())
        throw StoreError(u"internal"_s, u"Cannot open "_s + m_db.databaseName() + u": "_s + m_db.lastError().text());
    createSchema();
    // Password hashes and files are the user's own: nobody else on the machine reads them.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(m_db.databaseName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void LocalStore::createSchema()
{
    Statement version(*this, u"PRAGMA user_version"_s);
    version.run();
    const int found = version.next() ? version.value(0).toInt() : 0;
    if (found == kSchemaVersion)
        return;
    if (found > kSchemaVersion)
        throw StoreError(u"data-loss"_s, u"The local cloud database "_s + m_db.databaseName()
                                              + u" was written by a newer version of Skyvane; it is left as it is."_s);
    // Tables and version number commit together, so a failure part way leaves a new database at
    // version 0 and the next open starts over.
    Transaction t(*this);
    for (const char* sql : kSchema)
        Statement(*this, QString::fromLatin1(sql)).run();
    Statement(*this, u"PRAGMA user_version = %1"_s.arg(kSchemaVersion)).run();
    t.commit();
}

std::optional<QString> LocalStore::meta(const QString& key)
{
    Statement q(*this, u"SELECT value FROM meta WHERE key = ?"_s);
    q.bind(key).run();
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString();
}

void LocalStore::setMeta(const QString& key, const QString& value)
{
    Transaction t(*this);
    Statement(*this, u"INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value"_s)
        .bind(key)
        .bind(value)
        .run();
    t.commit();
}

void LocalStore::removeMeta(const QString& key)
{
    Transaction t(*this);
    Statement(*this, u"DELETE FROM meta WHERE key = ?"_s).bind(key).run();
    t.commit();
}

std::optional<LocalStore::Account> LocalStore::accountByEmail(const QString& email)
{
    Statement q(*this, u"SELECT uid, email, password_hash FROM accounts WHERE email_key = ?"_s);
    q.bind(emailKey(email)).run();
    if (!q.next())
        return std::nullopt;
    return Account{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

std::optional<LocalStore::Account> LocalStore::account(const QString& uid)
{
    Statement q(*this, u"SELECT uid, email, password_hash FROM accounts WHERE uid = ?"_s);
    q.bind(uid).run();
    if (!q.next())
        return std::nullopt;
    return Account{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

bool LocalStore::insertAccount(const Account& account)
{
    Transaction t(*this);
    // Checked under the write lock, so no other connection can add the same email or uid before
    // the insert. Returning false leaves t uncommitted, so an outer transaction can no longer
    // commit either.
    if (accountByEmail(account.email) || this->account(account.uid))
        return false;
    Statement(*this, u"INSERT INTO accounts (uid, email, email_key, password_hash, created_at) VALUES (?, ?, ?, ?, ?)"_s)
        .bind(account.uid)
        .bind(account.email)
        .bind(emailKey(account.email))
        .bind(account.passwordHash)
        .bind(QDateTime::currentMSecsSinceEpoch())
        .run();
    t.commit();
    return true;
}

void LocalStore::setPasswordHash(const QString& uid, const QString& hash)
{
    Transaction t(*this);
    Statement q(*this, u"UPDATE accounts SET password_hash = ? WHERE uid = ?"_s);
    q.bind(hash).bind(uid).run();
    // SQLite counts matched rows, so storing the hash already there still gives 1; 0 means there
    // is no such uid.
    if (q.affected() == 0)
        throw StoreError(u"not-found"_s, u"No account "_s + uid);
    t.commit();
}

bool LocalStore::removeAccount(const QString& uid)
{
    Transaction t(*this);
    Statement q(*this, u"DELETE FROM accounts WHERE uid = ?"_s);
    q.bind(uid).run();
    const bool removed = q.affected() > 0;
    // No foreign key ties the codes to the account, so without this delete they would outlive it.
    Statement(*this, u"DELETE FROM password_resets WHERE uid = ?"_s).bind(uid).run();
    t.commit();
    return removed;
}

void LocalStore::addResetCode(const QString& uid, const QString& codeHash)
{
    Transaction t(*this);
    Statement(*this, u"INSERT INTO password_resets (code_hash, uid, created_at) VALUES (?, ?, ?)"_s)
        .bind(codeHash)
        .bind(uid)
        .bind(QDateTime::currentMSecsSinceEpoch())
        .run();
    t.commit();
}

bool LocalStore::takeResetCode(const QString& uid, const QString& codeHash)
{
    Transaction t(*this);
    // The delete itself is the test, so a code works once: a second call finds no row and returns
    // false.
    Statement q(*this, u"DELETE FROM password_resets WHERE code_hash = ? AND uid = ?"_s);
    q.bind(codeHash).bind(uid).run();
    if (q.affected() == 0)
        return false;
    // The account's other codes end with this one.
    Statement(*this, u"DELETE FROM password_resets WHERE uid = ?"_s).bind(uid).run();
    t.commit();
    return true;
}

QJsonObject LocalStore::parseDocument(const QString& path, const QByteArray& text)
{
    // Damaged text is an error rather than an empty document, which setAdminRole would otherwise
    // save over the stored one.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        throw StoreError(u"data-loss"_s, u"The stored document "_s + path + u" cannot be read: "_s + error.errorString());
    if (!doc.isObject())
        throw StoreError(u"data-loss"_s, u"The stored document "_s + path + u" cannot be read: it is not a map"_s);
    return doc.object();
}

std::optional<QJsonObject> LocalStore::document(const QString& path)
{
    Statement q(*this, u"SELECT data FROM documents WHERE path = ?"_s);
    q.bind(path).run();
    if (!q.next())
        return std::nullopt;
    return parseDocument(path, q.value(0).toByteArray());
}

QList<LocalStore::StoredDocument> LocalStore::collection(const QString& collection)
{
    // Matches direct children only: "users" finds users/u1 but not users/u1/dossiers/d1. One
    // unreadable document fails the whole listing.
    Statement q(*this, u"SELECT path, data FROM documents WHERE parent = ? ORDER BY path"_s);
    q.bind(collection).run();
    QList<StoredDocument> documents;
    while (q.next()) {
        const QString path = q.value(0).toString();
        documents.append({path, parseDocument(path, q.value(1).toByteArray())});
    }
    return documents;
}

void LocalStore::putDocument(const QString& path, const QJsonObject& data)
{
    // The caller's transaction, which announces the path at commit. data replaces the whole stored
    // document, so merging is up to the caller; parent needs no update on conflict, as it follows
    // from path.
    Transaction& t = current();
    Statement(*this, u"INSERT INTO documents (path, parent, data) VALUES (?, ?, ?)"
                     " ON CONFLICT (path) DO UPDATE SET data = excluded.data"_s)
        .bind(path)
        .bind(LocalPaths::parentOf(path))
        .bind(QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)))
        .run();
    t.touched(path);
}

bool LocalStore::removeDocument(const QString& path)
{
    Transaction& t = current();
    Statement q(*this, u"DELETE FROM documents WHERE path = ?"_s);
    q.bind(path).run();
    if (q.affected() == 0)
        return false;
    t.touched(path);
    return true;
}

std::optional<LocalStore::StoredFile> LocalStore::file(const QString& path)
{
    Statement q(*this, u"SELECT token, size FROM files WHERE path = ?"_s);
    q.bind(path).run();
    if (!q.next())
        return std::nullopt;
    return StoredFile{path, q.value(0).toString(), q.value(1).toLongLong()};
}

void LocalStore::putFile(const StoredFile& file)
{
    // Called for its check alone: file changes are not announced, so nothing goes to touched. Only
    // the record is written here, not the content.
    current();
    Statement(*this, u"INSERT INTO files (path, token, size, updated_at) VALUES (?, ?, ?, ?)"
                     " ON CONFLICT (path) DO UPDATE SET token = excluded.token, size = excluded.size,"
                     " updated_at = excluded.updated_at"_s)
        .bind(file.path)
        .bind(file.token)
        .bind(file.size)
        .bind(QDateTime::currentMSecsSinceEpoch())
        .run();
}

bool LocalStore::removeFile(const QString& path)
{
    current();
    Statement q(*this, u"DELETE FROM files WHERE path = ?"_s);
    q.bind(path).run();
    return q.affected() > 0;
}

bool LocalStore::isAdmin(const QString& uid)
{
    if (uid.isEmpty())
        return false;
    std::optional<QJsonObject> doc;
    try {
        doc = document(u"users/"_s + uid);
    } catch (const StoreError& e) {
        // A busy database says nothing about the role, so the error is passed on rather than
        // answered with false.
        if (e.code() == u"unavailable"_s)
            throw;
        return false;  // unreadable: no privilege
    }
    // Only the JSON value true counts; the text "true", the number 1 or a missing field gives
    // false.
    return doc && LocalJson::field(*doc, u"roles.admin"_s) == QJsonValue(true);
}

void LocalStore::setAdminRole(const QString& uid, bool admin)
{
    const QString path = u"users/"_s + uid;
    Transaction t(*this);
    QJsonObject data = document(path).value_or(QJsonObject());
    // A missing roles, or one that is no map, becomes an empty map; otherwise the other roles are
    // kept, as are the document's other fields.
    QJsonObject roles = data.value(u"roles"_s).toObject();
    roles.insert(u"admin"_s, admin);
    data.insert(u"roles"_s, roles);
    putDocument(path, data);
    t.commit();
}

void LocalStore::setEmailVerified(const QString& uid)
{
    const std::optional<Account> found = account(uid);
    if (!found)
        throw StoreError(u"not-found"_s, u"There is no account "_s + uid);
    // Keeps the address key rather than a flag, so the mark holds for that address only:
    // isEmailVerified gives false once the account's key differs.
    setMeta(u"email_verified/"_s + uid, emailKey(found->email));
}

bool LocalStore::isEmailVerified(const QString& uid)
{
    const std::optional<Account> found = account(uid);
    return found && meta(u"email_verified/"_s + uid) == emailKey(found->email);
}

LocalStore::RemovedTree LocalStore::removeUser(const QString& uid)
{
    RemovedTree removed;
    Transaction t(*this);
    // Read before removeAccount deletes the row, as the address is still needed for the outbox
    // after the commit.
    const std::optional<Account> account = this->account(uid);
    if (!removeAccount(uid))
        throw StoreError(u"not-found"_s, u"There is no user record corresponding to the provided identifier."_s);

    const QString userDoc = u"users/"_s + uid;
    const QString below = userDoc + u"/"_s;
    Statement docs(*this, u"SELECT path FROM documents WHERE path = ? OR (path >= ? AND path < ?)"_s);
    docs.bind(userDoc).bind(below).bind(upperBound(below)).run();
    // The paths are collected first, so no row is deleted while the query still walks the table.
    while (docs.next())
        removed.documents.append(docs.value(0).toString());
    for (const QString& path : std::as_const(removed.documents))
        removeDocument(path);

    for (const QString& prefix : {u"user_avatars/"_s + uid + u"/"_s, below}) {
        Statement files(*this, u"SELECT path FROM files WHERE path >= ? AND path < ?"_s);
        files.bind(prefix).bind(upperBound(prefix)).run();
        while (files.next())
            removed.files.append(files.value(0).toString());
    }
    for (const QString& path : std::as_const(removed.files))
        removeFile(path);
    t.commit();

    // Disk content goes after the commit, because a rollback could not bring it back. If the
    // process stops in between, files without a record remain, not records without a file.
    for (const QString& path : std::as_const(removed.files))
        if (const std::optional<QStringList> segments = LocalPaths::segments(path))
            removeDiskFile(*segments);
    if (account)
        removeOutboxMessagesTo(account->email);
    return removed;
}

QString LocalStore::diskPath(const QStringList& segments) const
{
    // diskName encodes "/" as %2F, so each segment stays one folder level.
    QString path = filesFolder();
    for (const QString& segment : segments)
        path += u'/' + LocalPaths::diskName(segment);
    return path;
}
