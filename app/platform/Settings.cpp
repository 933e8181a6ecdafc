/*
 * Resolves a named setting from three layers: an environment variable, then the JSON file, then
 * the default in a compiled-in table. The table is also the list of legal names: one outside it
 * gets a warning and an empty string. The file is parsed when a lookup first gets past the
 * environment, and kept in memory until reload() drops it. That cache and the set of settings
 * already warned about are shared between threads under one mutex.
 */
#include "Settings.h"

#include "core/AppException.h"
#include "core/ErrorLog.h"
#include "core/Logging.h"
#include "LocalFile.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// The secret flag only feeds isSecret(); value() returns a secret like any other setting, so
// keeping it out of logs is up to the caller.
struct Entry {
    const char* name;
    const char* fallback;
    bool secret;
};

// Every setting the program reads. Secrets carry no default.
constexpr Entry kEntries[] = {
    {"cloud_backend", "local", false},
    {"firebase_api_key", "", true},
    {"firebase_project_id", "", false},
    {"firebase_storage_bucket", "", false},
    {"firebase_auth_base", "https://identitytoolkit.googleapis.com", false},
    {"firebase_token_base", "https://securetoken.googleapis.com", false},
    {"firestore_base", "https://firestore.googleapis.com", false},
    {"firebase_storage_base", "https://firebasestorage.googleapis.com", false},
    {"functions_region", "europe-west1", false},
    {"functions_project_id", "", false},
    {"functions_domain", "cloudfunctions.net", false},
    {"update_manifest_host", "", false},
    {"update_public_key", "", false},
    {"functions_emulator_host", "", false},
    {"admin_email", "", false},
    {"author_credit_text", "the Skyvane team", false},
    {"author_credit_link", "https://github.com/skyvane", false},
    {"splash_image", "assets/logo.png", false},
    {"privacy_contact", "privacy@skyvane.app", false},
    {"document_repository_base", "https://raw.githubusercontent.com/skyvane-docs/library/main/", false},
    {"code_hosting_base", "https://github.com", false},
    {"code_hosting_raw_host", "https://raw.githubusercontent.com", false},
    {"video_archive_base", "https://archive.org", false},
    {"video_archive_item_server", "https://ia800000.us.archive.org", false},
    {"video_archive_domain", "archive.org", false},
    {"player_sample_video", "", false},
    {"chart_server_base", "https://aviation.meteo.fr", false},
    {"flight_plan_site", "https://www.eurofpl.eu/", false},
    {"notam_api_base", "", false},
    {"notam_client_id", "", true},
    {"notam_client_secret", "", true},
    {"avwx_base", "https://avwx.rest", false},
    {"avwx_token", "", true},
    {"checkwx_base", "https://api.checkwx.com", false},
    {"checkwx_key", "", true},
};

// Exact, case-sensitive match. The pointer leads into the constant table, so it stays valid for
// the whole run; nullptr for an unknown name.
const Entry* find(const QString& name)
{
    for (const Entry& e : kEntries)
        if (name == QLatin1String(e.name))
            return &e;
    return nullptr;
}

// A settings file is a few kilobytes; one larger is not one.
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// Guards s_loaded, s_file and s_reported. fileValues() and reportOnce() do not lock, so their
// caller must hold it; it is not recursive, so nothing run under it may call value() or reload().
std::mutex s_mutex;
bool s_loaded = false;
QJsonObject s_file;

const QJsonObject& fileValues()
{
    if (!s_loaded) {
        // Set before the read, so that a missing or broken file is tried once and not again at
        // every lookup.
        s_loaded = true;
        s_file = {};
        const QString path = Settings::filePath();
        // exists() follows links, so a link to a missing target looks like no file at all; the
        // second test sends it on to the read instead of passing over it in silence.
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            return s_file;
        // The program never writes the file: one it cannot use stays as it is, and is named.
        QString problem;
        // Whatever goes wrong in here leaves s_file empty, so lookups fall through to the
        // defaults.
        try {
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(LocalFile::read(path, kMaxFileBytes), &error);
            if (doc.isObject())
                s_file = doc.object();
            else
                problem = path + u" is not a JSON object"_s
                          + (error.error == QJsonParseError::NoError
                                 ? QString()
                                 : u" ("_s + error.errorString() + u" at offset "_s + QString::number(error.offset) + u')')
                          + u"; it is ignored"_s;
        } catch (const AppException& e) {
            problem = u"The settings file cannot be read; it is ignored: "_s + e.text();
        }
        if (!problem.isEmpty()) {
            qCWarning(lcSettings).noquote() << problem;
            ErrorLog::_logError(problem, std::nullopt, u"Settings"_s);
        }
    }
    return s_file;
}

// Says once per setting that its value was not what it should be; never the value itself.
QSet<QString> s_reported;
// Keyed by the setting alone: a second, different problem with the same setting stays unsaid until
// reload().
void reportOnce(const QString& name, const QString& what)
{
    if (s_reported.contains(name))
        return;
    s_reported.insert(name);
    qCWarning(lcSettings).noquote() << what;
}

} // namespace

namespace Settings {

QString filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + u"/Skyvane/settings.json"_s;
}

QString value(const QString& name)
{
    const Entry* entry = find(name);
    if (!entry) {
        qCWarning(lcSettings, "unknown setting %s", qPrintable(name));
        return {};
    }
    // For example, "avwx_base" is looked up as SKYVANE_AVWX_BASE.
    const QByteArray variable = "SKYVANE_" + name.toUpper().toLatin1();
    const QByteArray env = qgetenv(variable.constData());
    std::lock_guard lock(s_mutex);
    // Null means the variable is not set, empty that it is set to nothing. An empty one is
    // reported but still wins over the file and the default.
    if (!env.isNull()) {
        if (env.isEmpty())
            reportOnce(name, u"%1 is set to an empty value"_s.arg(QString::fromLatin1(variable)));
        return QString::fromUtf8(env);
    }
    const QJsonValue fromFile = fileValues().value(name);
    // A text wins even when empty, hiding the default. A number or a JSON null is reported below
    // and the default is used.
    if (fromFile.isString()) {
        if (fromFile.toString().isEmpty())
            reportOnce(name, u"setting %1 is empty in %2"_s.arg(name, Settings::filePath()));
        return fromFile.toString();
    }
    // Undefined means the file has no such key, which is normal and not worth a warning.
    if (!fromFile.isUndefined())
        reportOnce(name, u"setting %1 in %2 is not a text; its default is used"_s.arg(name, Settings::filePath()));
    return QString::fromUtf8(entry->fallback);
}

// False for an unknown name too, so false does not prove that the name is a setting.
bool isSecret(const QString& name)
{
    const Entry* entry = find(name);
    return entry && entry->secret;
}

QStringList names()
{
    QStringList out;
    for (const Entry& e : kEntries)
        out << QString::fromLatin1(e.name);
    return out;
}

// Reads nothing itself: the next lookup that needs the file does. Forgetting the reported names
// lets their warnings appear again for the new content.
void reload()
{
    std::lock_guard lock(s_mutex);
    s_loaded = false;
    s_reported.clear();
}

} // namespace Settings
