#pragma once
#include <QCoroTask>
#include <QSqlDatabase>
#include <QString>

// Opens SQLite databases for the application (the desktop binding of the SQL interface).
namespace SqlDatabase {

// Checks the SQLite driver by opening and closing an in-memory database, on a worker thread
// (loading the driver is slow); throws AppException when SQLite cannot be used. open() waits
// for the check and refuses when it failed.
QCoro::Task<> installDesktopFactory();
bool installed();

// A new connection to the database file; the caller closes it with close().
QSqlDatabase open(const QString& path, bool readOnly);
void close(QSqlDatabase& db);

} // namespace SqlDatabase
