/*
 * Hands out SQLite connections once a driver check has passed. installDesktopFactory() starts the
 * check on a worker thread and leaves its future in s_check, where open() waits for it; it has to
 * be called before the first open(), which otherwise throws.
 */
#include "SqlDatabase.h"

#include "core/AppException.h"

#include <QAtomicInt>
#include <QCoroFuture>
#include <QSqlError>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {
QFuture<void> s_check;
std::atomic<bool> s_installed = false;
QAtomicInt s_counter;

// Qt replaces a connection when its name is added again, so each gets a fresh one: skyvane-0, then
// skyvane-1.
QString nextConnectionName()
{
    return u"skyvane-"_s + QString::number(s_counter.fetchAndAddRelaxed(1));
}
// "" when SQLite works, else what is wrong. Runs on a worker thread.
QString checkDriver()
{
    if (!QSqlDatabase::isDriverAvailable(u"QSQLITE"_s))
        return u"SQLite driver is not available"_s;
    const QString name = nextConnectionName();
    {
        // No handle may remain when removeDatabase() runs, hence this inner scope and the emptied
        // db on the failing path.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(u":memory:"_s);
        const bool ok = db.open();
        const QString error = db.lastError().text();
        db.close();
        if (!ok) {
            db = {};
            QSqlDatabase::removeDatabase(name);
            return u"SQLite cannot open a database: "_s + error;
        }
    }
    QSqlDatabase::removeDatabase(name);
    s_installed = true;
    return {};
}

} // namespace

namespace SqlDatabase {

QCoro::Task<> installDesktopFactory()
{
    QFuture<QString> check = QtConcurrent::run(checkDriver);
    s_check = check;
    const QString error = co_await check;
    if (!error.isEmpty())
        throw AppException(error);
}

bool installed()
{
    // Blocks the calling thread while the check is still running.
    if (s_check.isStarted())
        s_check.waitForFinished();
    return s_installed;
}

QSqlDatabase open(const QString& path, bool readOnly)
{
    if (!installed())
        throw AppException(u"SQLite is not set up"_s);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, nextConnectionName());
    db.setDatabaseName(path);
    if (readOnly)
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!db.open()) {
        // Taken before close(), which empties db.
        const QString error = db.lastError().text();
        close(db);
        throw AppException(u"Cannot open database "_s + path + u": "_s + error);
    }
    return db;
}

void close(QSqlDatabase& db)
{
    // Read first, since the emptied handle no longer knows its name.
    const QString name = db.connectionName();
    db.close();
    db = {};
    QSqlDatabase::removeDatabase(name);
}

} // namespace SqlDatabase
