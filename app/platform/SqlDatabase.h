#pragma once
#include <QSqlDatabase>
#include <QString>

// Opens SQLite databases for the application (the desktop binding of the SQL interface).
namespace SqlDatabase {

// Checks the SQLite driver by opening and closing an in-memory database; throws AppException
// when SQLite cannot be used. Until then open() refuses.
void installDesktopFactory();
bool installed();

// A new connection to the database file; the caller closes it with close().
QSqlDatabase open(const QString& path, bool readOnly);
void close(QSqlDatabase& db);

} // namespace SqlDatabase
