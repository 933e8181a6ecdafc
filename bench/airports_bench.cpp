// Airports search benchmark: one keystroke's query over the whole shipped database, through
// DatabaseService::searchAirports with the database already open (as every search after the
// first). Beside it, for reference, on a plain connection to the same file: the same statement
// with SQLite's own lower(), and the bare scan (the same LIKEs with no lower() at all).
// A measurement only: it prints the numbers and exits 0.
#include "briefing/DatabaseService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr double kGoalUs = 100;
const QString kStatement = u"SELECT * FROM airports WHERE LOWER(name) LIKE ? OR LOWER(icao) LIKE ? LIMIT 50"_s;
const QString kBareScan = u"SELECT * FROM airports WHERE name LIKE ? OR icao LIKE ? LIMIT 50"_s;

struct Stats {
    QList<double> us;
    double at(double fraction) const
    {
        QList<double> s = us;
        std::sort(s.begin(), s.end());
        return s.isEmpty() ? 0 : s.at(qBound<qsizetype>(0, qsizetype(fraction * (s.size() - 1) + 0.5), s.size() - 1));
    }
};

void print(const QString& label, const Stats& s, qsizetype rows)
{
    std::printf("  %-26s %3lld rows   median %8.1f us   IQR %8.1f - %8.1f   min %8.1f   max %8.1f\n",
                qPrintable(label), static_cast<long long>(rows), s.at(0.5), s.at(0.25), s.at(0.75), s.at(0),
                s.at(1));
}

QCoro::Task<> searchOnce(QString query, qsizetype* rows, bool* done)
{
    *rows = (co_await DatabaseService::instance().searchAirports(query)).size();
    *done = true;
}

// One search, timed from the call to the result; with the database open it ends without waiting.
double timedSearch(const QString& query, qsizetype* rows)
{
    bool done = false;
    QElapsedTimer clock;
    clock.start();
    searchOnce(query, rows, &done);
    const double us = clock.nsecsElapsed() / 1000.0;
    if (!done) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done)
                loop.quit();
        });
        poll.start(1);
        loop.exec();
        return clock.nsecsElapsed() / 1000.0;
    }
    return us;
}

double timedStatement(QSqlQuery& query, const QString& pattern, qsizetype* rows)
{
    QElapsedTimer clock;
    clock.start();
    query.bindValue(0, pattern);
    query.bindValue(1, pattern);
    query.exec();
    *rows = 0;
    while (query.next()) {
        query.value(0);
        ++*rows;
    }
    query.finish();
    return clock.nsecsElapsed() / 1000.0;
}

QCoro::Task<> openDatabase(QSqlDatabase* db, QString* error, bool* done)
{
    try {
        *db = co_await DatabaseService::instance().database();
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    }
    *done = true;
}

} // namespace

int main(int argc, char** argv)
{
    // The working copy goes to a temporary folder, never the user's.
    QTemporaryDir base;
    qputenv("LOCALAPPDATA", base.path().toUtf8());
    QCoreApplication app(argc, argv);
    app.setApplicationName(u"Skyvane"_s);

    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption runsOption({u"n"_s, u"runs"_s}, u"Measured runs of each query (default 2000)."_s,
                                  u"N"_s, u"2000"_s);
    QCommandLineOption warmupOption({u"w"_s, u"warmup"_s}, u"Unmeasured runs first (default 100)."_s, u"N"_s,
                                    u"100"_s);
    parser.addOptions({runsOption, warmupOption});
    parser.process(app);
    const int runs = qMax(1, parser.value(runsOption).toInt());
    const int warmup = qMax(0, parser.value(warmupOption).toInt());

    QSqlDatabase db;
    QString error;
    bool done = false;
    openDatabase(&db, &error, &done);
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "the airports database cannot be opened: %s\n", qPrintable(error));
        return 1;
    }
    QSqlQuery count(db);
    count.exec(u"SELECT count(*) FROM airports"_s);
    count.next();
    std::printf("Airports search benchmark: %lld airports; %d runs of each query after %d warm-up runs\n\n",
                static_cast<long long>(count.value(0).toLongLong()), runs, warmup);
    count.finish();

    // References on a plain connection to the same file: the same statement with SQLite's own
    // lower() (ASCII letters only), and the bare scan with no lower() at all.
    QSqlDatabase plain = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"bench-plain"_s);
    plain.setDatabaseName(db.databaseName());
    plain.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!plain.open()) {
        std::fprintf(stderr, "cannot open %s a second time\n", qPrintable(db.databaseName()));
        return 1;
    }
    QSqlQuery ownLower(plain);
    QSqlQuery bare(plain);
    for (auto [query, statement] : {std::pair{&ownLower, kStatement}, std::pair{&bare, kBareScan}}) {
        query->setForwardOnly(true);
        if (!query->prepare(statement)) {
            std::fprintf(stderr, "cannot prepare: %s\n", qPrintable(query->lastError().text()));
            return 1;
        }
    }

    // The three are timed in turn within each run, so that the machine's load weighs on them alike.
    struct Result {
        QString query;
        Stats search, ownLower, bare;
        qsizetype rows[3] = {};
    };
    QList<Result> results;
    for (const QString& query : {u"gm"_s, u"cas"_s, u"bé"_s, u"zz"_s, u"international"_s}) {
        Result r{query, {}, {}, {}};
        const QString pattern = u'%' + query.toLower() + u'%';
        for (int i = 0; i < warmup + runs; ++i) {
            const double search = timedSearch(query, &r.rows[0]);
            const double own = timedStatement(ownLower, pattern, &r.rows[1]);
            const double scan = timedStatement(bare, pattern, &r.rows[2]);
            if (i >= warmup) {
                r.search.us.append(search);
                r.ownLower.us.append(own);
                r.bare.us.append(scan);
            }
        }
        results.append(r);
    }

    double worst = 0;
    std::printf("searchAirports (the whole search, from the in-memory index: at most 50 rows)\n");
    for (const Result& r : results) {
        print(u"\""_s + r.query + u'"', r.search, r.rows[0]);
        worst = qMax(worst, r.search.at(0.5));
    }
    std::printf("\nreference: the same statement with SQLite's own lower() (ASCII letters only)\n");
    for (const Result& r : results)
        print(u"\""_s + r.query + u'"', r.ownLower, r.rows[1]);
    std::printf("\nreference: the bare scan, no lower() (WHERE name LIKE ? OR icao LIKE ? LIMIT 50)\n");
    for (const Result& r : results)
        print(u"\""_s + r.query + u'"', r.bare, r.rows[2]);

    std::printf("\ngoal: a search within %.0f us (median): %s (slowest median %.1f us)\n", kGoalUs,
                worst <= kGoalUs ? "met" : "missed", worst);
    return 0;
}
