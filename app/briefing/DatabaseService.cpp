#include "DatabaseService.h"

#include "core/AppException.h"
#include "core/ErrorLog.h"
#include "core/Logging.h"
#include "platform/AppDirectories.h"
#include "platform/SqlDatabase.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtConcurrent>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <sqlite3.h>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

const QString kDefaultAsset = u":/assets/airports.db"_s;
const QString kSearch =
    u"SELECT * FROM airports WHERE LOWER(name) LIKE ? OR LOWER(icao) LIKE ? LIMIT 50"_s;

QString s_assetPath = kDefaultAsset;
// Where databases live; the Skyvane folder replaces it once it could be created.
std::optional<QString> s_databasesPath;
// Kept from the first successful opening to the end of the process, never closed.
QSqlDatabase* s_database = nullptr;
QSqlQuery* s_search = nullptr;
struct AirportIndex;
// Built on the first search after an opening; null until then.
AirportIndex* s_index = nullptr;
bool s_indexed = true; // tests turn it off to compare with the statement
// The opening under way; later callers wait for it instead of starting their own.
std::optional<QFuture<void>> s_opening;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

QString baseFolder()
{
    for (const char* name : {"LOCALAPPDATA", "APPDATA"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
    // Not the shared temporary folder, which any account can create first: the user's own.
    return QFileInfo(AppDirectories::applicationSupport()).path();
}

// A folder of ours: made if missing (the user's alone), refused when it is another account's.
bool ownFolder(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists()) {
        if (!QDir().mkpath(path))
            return false;
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        info.refresh();
    }
    if (!info.isDir())
        return false;
#ifdef Q_OS_UNIX
    if (info.ownerId() != ::getuid()) {
        qCWarning(lcAirports, "%s belongs to another account; it is not used", qPrintable(shown(path)));
        return false;
    }
#endif
    return true;
}

QString _logDir()
{
    return QDir(baseFolder()).filePath(u"Skyvane"_s);
}

QString _logFilePath()
{
    return QDir(_logDir()).filePath(u"startup.log"_s);
}

QString databasesPath()
{
    if (!s_databasesPath)
        s_databasesPath = QDir(AppDirectories::applicationSupport()).filePath(u"databases"_s);
    return *s_databasesPath;
}

// A copy of the asset's bytes at the target: a temporary file renamed into place, so a crash
// never leaves half a database. Runs on a worker thread.
struct CopyResult {
    QString error; // empty on success
    qint64 size = 0;
};

CopyResult copyAsset(const QString& asset, const QString& target)
{
    QFile in(asset);
    if (!in.open(QIODevice::ReadOnly))
        return {u"Cannot read "_s + asset + u": "_s + in.errorString()};
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return {u"Cannot read "_s + asset + u": "_s + in.errorString()};
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return {u"Cannot write "_s + shown(target) + u": "_s + out.errorString()};
    return {{}, QFileInfo(target).size()};
}

QCoro::Task<qint64> writeAssetOver(QString asset, QString target)
{
    const CopyResult result = co_await QtConcurrent::run(copyAsset, asset, target);
    if (!result.error.isEmpty())
        throw AppException(result.error);
    co_return result.size;
}

// One line of startup.log; never fails.
void appendLog(const QString& message)
{
    try {
        if (!ownFolder(_logDir()))
            return;
        QFile file;
#ifdef Q_OS_UNIX
        // Never through a link someone left in its place.
        const int fd = ::open(QFile::encodeName(_logFilePath()).constData(),
                              O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 || !file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
#else
        file.setFileName(_logFilePath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
#endif
        const QString time = ErrorLog::timestamp(std::chrono::system_clock::now());
        file.write((u'[' + time + u"] "_s + message + u'\n').toUtf8());
        file.flush();
    } catch (...) {
    }
}

bool _hasAirportsTable(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(u"SELECT name FROM sqlite_master WHERE type='table' AND name='airports' LIMIT 1"_s)) {
        appendLog(u"Error checking airports table: "_s + query.lastError().text());
        return false;
    }
    return query.next();
}

// The columns every search reads; a table without one of them cannot answer any search.
QStringList missingColumns(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    QStringList missing = {u"name"_s, u"icao"_s, u"country"_s};
    if (!query.exec(u"PRAGMA table_info(airports)"_s))
        throw AppException(u"Error checking airports columns: "_s + query.lastError().text());
    while (query.next())
        missing.removeAll(query.value(1).toString().toLower());
    return missing;
}

// PRAGMA quick_check answers one row "ok" for a sound file.
void checkIntegrity(const QSqlDatabase& db)
{
    QSqlQuery query(db);
    if (!query.exec(u"PRAGMA quick_check"_s))
        throw AppException(u"Integrity check failed: "_s + query.lastError().text());
    QStringList problems;
    while (query.next())
        problems << query.value(0).toString();
    if (problems != QStringList{u"ok"_s})
        throw AppException(u"Integrity check failed: "_s + problems.join(u"; "_s));
}

// Lower case for any script, one code point at a time (the simple case mapping: "İ" folds to "i",
// and a code point never grows into two). Writes at most 3/2 of the input's bytes; bytes
// that are not UTF-8 are kept as they are.
int lowerUtf8(const unsigned char* in, int size, char* out)
{
    int n = 0;
    for (int i = 0; i < size;) {
        const unsigned char c = in[i];
        if (c < 0x80) {
            out[n++] = char(c >= 'A' && c <= 'Z' ? c | 0x20 : c);
            ++i;
            continue;
        }
        const int length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        char32_t code = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
        bool valid = length > 1 && i + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            valid = (in[i + k] & 0xC0) == 0x80;
            code = (code << 6) | (in[i + k] & 0x3F);
        }
        // U+0130's full lower case is two code points; its simple one is "i".
        const char32_t lower = !valid ? code : code == 0x130 ? U'i' : QChar::toLower(code);
        if (!valid || lower == code) {
            const int kept = valid ? length : 1;
            std::memcpy(out + n, in + i, kept);
            n += kept;
            i += kept;
            continue;
        }
        if (lower < 0x80) {
            out[n++] = char(lower);
            i += length;
            continue;
        }
        if (lower < 0x800) {
            out[n++] = char(0xC0 | (lower >> 6));
        } else if (lower < 0x10000) {
            out[n++] = char(0xE0 | (lower >> 12));
            out[n++] = char(0x80 | ((lower >> 6) & 0x3F));
        } else {
            out[n++] = char(0xF0 | (lower >> 18));
            out[n++] = char(0x80 | ((lower >> 12) & 0x3F));
            out[n++] = char(0x80 | ((lower >> 6) & 0x3F));
        }
        out[n++] = char(0x80 | (lower & 0x3F));
        i += length;
    }
    return n;
}

QByteArray foldedUtf8(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray lower(utf8.size() * 3 / 2 + 4, Qt::Uninitialized);
    lower.truncate(lowerUtf8(reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()), lower.data()));
    return lower;
}

QByteArray foldedQuery(const QString& query)
{
    return foldedUtf8(query.normalized(QString::NormalizationForm_C));
}

// lower() on the search's connection: SQLite's own folds ASCII letters only. The pattern is folded
// by the same code, so LIKE can compare case-sensitively (which is also faster).
void unicodeLower(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    char buffer[384];
    if (size <= 256) {
        sqlite3_result_text(context, buffer, lowerUtf8(text, size, buffer), SQLITE_TRANSIENT);
        return;
    }
    QByteArray lower(size * 3 / 2 + 4, Qt::Uninitialized);
    sqlite3_result_text(context, lower.constData(), lowerUtf8(text, size, lower.data()), SQLITE_TRANSIENT);
}

void installLower(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    sqlite3* sqlite = nullptr;
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        sqlite = *static_cast<sqlite3* const*>(handle.constData());
    if (!sqlite || sqlite3_create_function_v2(sqlite, "lower", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                              unicodeLower, nullptr, nullptr, nullptr) != SQLITE_OK) {
        qCWarning(lcAirports, "lower() folds ASCII letters only on this connection");
        return;
    }
    QSqlQuery(db).exec(u"PRAGMA case_sensitive_like = ON"_s);
}

QString searchPattern(const QString& query)
{
    return u'%' + QString::fromUtf8(foldedQuery(query)) + u'%';
}

QList<Airport> runStatement(const QSqlDatabase& db, const QString& query)
{
    if (!s_search) {
        auto prepared = std::make_unique<QSqlQuery>(db);
        prepared->setForwardOnly(true);
        if (!prepared->prepare(kSearch))
            throw AppException(prepared->lastError().text());
        s_search = prepared.release();
    }
    QSqlQuery& search = *s_search;
    const QString pattern = searchPattern(query);
    search.bindValue(0, pattern);
    search.bindValue(1, pattern);
    if (!search.exec()) {
        const QString error = search.lastError().text();
        search.finish();
        throw AppException(error);
    }
    const QSqlRecord record = search.record();
    const int name = record.indexOf(u"name"_s);
    const int icao = record.indexOf(u"icao"_s);
    const int country = record.indexOf(u"country"_s);
    QList<Airport> airports;
    auto text = [&](int column) {
        const QVariant value = column < 0 ? QVariant() : search.value(column);
        if (value.isNull() || value.typeId() != QMetaType::QString) {
            search.finish();
            throw AppException(u"Column "_s + (column < 0 ? u"?"_s : record.fieldName(column)) +
                               u" is not text"_s);
        }
        return value.toString();
    };
    while (search.next())
        airports.append(Airport{text(name), text(icao), text(country)});
    if (search.lastError().isValid()) {
        const QString error = search.lastError().text();
        search.finish();
        throw AppException(error);
    }
    search.finish();
    return airports;
}

// Every row in stored order with its folded name and code laid end to end, so a keystroke's
// search is one pass of a substring find instead of a scan calling lower() twice a row. It
// answers exactly as the statement does (LIKE is case-sensitive here and compares bytes) for
// queries free of wildcards; the statement answers the others.
struct AirportIndex {
    bool usable = false; // false when some row is not all text: the statement reports those
    QList<Airport> rows;
    std::string folded;             // per row: name "\n" icao "\n"
    std::vector<std::size_t> starts; // where each row begins in `folded`

    static AirportIndex build(const QSqlDatabase& db)
    {
        AirportIndex index;
        QSqlQuery all(db);
        all.setForwardOnly(true);
        if (!all.exec(u"SELECT * FROM airports"_s))
            return index;
        const QSqlRecord record = all.record();
        const int name = record.indexOf(u"name"_s);
        const int icao = record.indexOf(u"icao"_s);
        const int country = record.indexOf(u"country"_s);
        if (name < 0 || icao < 0 || country < 0)
            return index;
        while (all.next()) {
            const QVariant values[] = {all.value(name), all.value(icao), all.value(country)};
            for (const QVariant& value : values)
                if (value.isNull() || value.typeId() != QMetaType::QString)
                    return index;
            index.rows.append(Airport{values[0].toString(), values[1].toString(), values[2].toString()});
            index.starts.push_back(index.folded.size());
            for (int field : {0, 1})
                index.folded.append(foldedUtf8(values[field].toString()).toStdString()).push_back('\n');
        }
        index.usable = !all.lastError().isValid();
        return index;
    }

    // The rows whose name or code holds `query`, at most `limit`; nothing when the query needs
    // the statement (LIKE wildcards, or a line feed that would match across fields).
    std::optional<QList<Airport>> find(const QString& query, qsizetype limit) const
    {
        const QByteArray needle = foldedQuery(query);
        if (!usable || needle.contains('%') || needle.contains('_') || needle.contains('\n'))
            return std::nullopt;
        QList<Airport> found;
        const std::string_view haystack(folded), wanted(needle.constData(), std::size_t(needle.size()));
        for (std::size_t at = haystack.find(wanted); at != std::string_view::npos && found.size() < limit;) {
            const auto next = std::upper_bound(starts.begin(), starts.end(), at);
            found.append(rows.at(std::distance(starts.begin(), next) - 1));
            if (next == starts.end())
                break;
            at = haystack.find(wanted, *next);
        }
        return found;
    }
};

QList<Airport> runSearch(const QSqlDatabase& db, const QString& query)
{
    if (s_indexed && !s_index)
        s_index = new AirportIndex(AirportIndex::build(db));
    if (std::optional<QList<Airport>> found = s_indexed ? s_index->find(query, 50) : std::nullopt)
        return *found;
    return runStatement(db, query);
}

} // namespace

DatabaseService& DatabaseService::instance()
{
    static DatabaseService service;
    return service;
}

void DatabaseService::_log(const QString& message)
{
    appendLog(message);
}

QCoro::Task<QSqlDatabase> DatabaseService::_initDb()
{
    try {
        if (!SqlDatabase::installed())
            co_await SqlDatabase::installDesktopFactory();
    } catch (...) {
    }

    const QString folder = QDir(QDir(baseFolder()).filePath(u"Skyvane"_s)).filePath(u"databases"_s);
    if (ownFolder(QFileInfo(folder).path()) && ownFolder(folder)) {
        s_databasesPath = folder;
        _log(u"Configured FFI databases path: "_s + shown(folder));
    } else {
        _log(u"Failed to set FFI databases path: cannot create "_s + shown(folder));
    }

    const QString target = QDir(databasesPath()).filePath(u"airports.db"_s);
    _log(u"DB target path: "_s + shown(target));
#ifdef Q_OS_UNIX
    // A working copy another account put there is not ours to trust: a fresh copy replaces it.
    if (const QFileInfo planted(target); planted.exists() && planted.ownerId() != ::getuid()) {
        qCWarning(lcAirports, "%s belongs to another account; it is replaced", qPrintable(shown(target)));
        QFile::remove(target);
    }
#endif
    const bool exists = QFileInfo::exists(target);
    _log(u"DB exists: "_s + (exists ? u"true"_s : u"false"_s));

    if (exists) {
        qInfo("Opening existing database");
        _log(u"Opening existing DB"_s);
    } else {
        qInfo("Creating new copy from asset");
        _log(u"Copying DB from asset (first install)"_s);
        QDir().mkpath(QFileInfo(target).absolutePath());
        std::optional<QString> failure;
        try {
            const qint64 size = co_await writeAssetOver(s_assetPath, target);
            _log(u"Asset copy success: %1 bytes"_s.arg(size));
        } catch (const AppException& e) {
            failure = e.message();
        }
        if (failure) {
            const QString line = u"ERROR loading assets/airports.db: "_s + *failure;
            qWarning().noquote() << line;
            _log(line);
            throw AppException(*failure);
        }
    }

    std::optional<QString> checkFailure;
    try {
        QSqlDatabase check = SqlDatabase::open(target, true);
        bool hasTable = false;
        QStringList missing;
        std::optional<QString> error;
        try {
            hasTable = _hasAirportsTable(check);
            if (hasTable) {
                checkIntegrity(check);
                missing = missingColumns(check);
            }
        } catch (const AppException& e) {
            error = e.message();
        }
        SqlDatabase::close(check);
        if (error)
            throw AppException(*error);
        if (!hasTable) {
            _log(u"airports table missing; recopying asset"_s);
            co_await writeAssetOver(s_assetPath, target);
        } else if (!missing.isEmpty()) {
            _log(u"airports table lacks the column(s) "_s + missing.join(u", "_s) + u"; recopying asset"_s);
            co_await writeAssetOver(s_assetPath, target);
        }
    } catch (const AppException& e) {
        checkFailure = e.message();
    }
    if (checkFailure) {
        _log(u"DB open failed, recopying asset: "_s + *checkFailure);
        std::optional<QString> recopyFailure;
        try {
            co_await writeAssetOver(s_assetPath, target);
        } catch (const AppException& e) {
            recopyFailure = e.message();
        }
        if (recopyFailure) {
            _log(u"Asset recopy failed: "_s + *recopyFailure);
            throw AppException(*recopyFailure);
        }
    }

    _log(u"Opening DB read-only for app use"_s);
    QSqlDatabase db = SqlDatabase::open(target, true);
    installLower(db);
    co_return db;
}

QCoro::Task<QSqlDatabase> DatabaseService::database()
{
    if (s_database)
        co_return *s_database;
    if (s_opening) {
        const QFuture<void> opening = *s_opening;
        co_await opening; // rethrows the opening's failure
        if (!s_database)
            throw AppException(u"The airports database is not open"_s);
        co_return *s_database;
    }

    QPromise<void> promise;
    promise.start();
    s_opening = promise.future();
    std::exception_ptr failure;
    try {
        const QSqlDatabase db = co_await _initDb();
        s_database = new QSqlDatabase(db);
    } catch (...) {
        failure = std::current_exception();
    }
    s_opening.reset();
    if (failure)
        promise.setException(failure);
    promise.finish();
    if (failure)
        std::rethrow_exception(failure);
    co_return *s_database;
}

QCoro::Task<QList<Airport>> DatabaseService::searchAirports(QString query)
{
    if (query.size() < 2)
        co_return {};
    QString error;
    try {
        const QSqlDatabase db = co_await database();
        co_return runSearch(db, query);
    } catch (const AppException& e) {
        error = e.text();
    } catch (...) {
        error = errorText(std::current_exception());
    }
    qWarning().noquote() << u"Airport search error: "_s + error;
    co_return {};
}

void DatabaseService::setAssetPath(const QString& path)
{
    s_assetPath = path.isEmpty() ? kDefaultAsset : path;
}

void DatabaseService::setIndexed(bool on)
{
    s_indexed = on;
}

void DatabaseService::forget()
{
    delete s_search;
    s_search = nullptr;
    delete s_index;
    s_index = nullptr;
    if (s_database) {
        SqlDatabase::close(*s_database);
        delete s_database;
        s_database = nullptr;
    }
    s_opening.reset();
    s_databasesPath.reset();
}
