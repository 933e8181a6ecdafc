#pragma once
#include "Airport.h"

#include <QCoroTask>
#include <QList>
#include <QSqlDatabase>

// Search over the local read-only airports database, a working copy of assets/airports.db.
class DatabaseService {
public:
    static DatabaseService& instance();

    // The open read-only database; opens (and copies or repairs) it on first use.
    // Throws AppException when it cannot be opened; the next call tries again.
    QCoro::Task<QSqlDatabase> database();
    // Never fails: any error gives an empty list (and a console line).
    QCoro::Task<QList<Airport>> searchAirports(QString query);

private:
    friend struct DatabaseServiceTesting; // tests: another asset, forgetting the open handle, the index off

    DatabaseService() = default;

    // Copies, checks or repairs the working copy, then opens it read-only.
    QCoro::Task<QSqlDatabase> _initDb();
    // Appends one line to startup.log; never fails.
    static void _log(const QString& message);

    static void setAssetPath(const QString& path);
    static void forget();
    // Off: every search runs the SQL statement, not the in-memory index.
    static void setIndexed(bool on);
};
