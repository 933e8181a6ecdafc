/*
 * Keeps string preferences in memory as one JSON object and writes the whole object to its file at
 * each change. The constructor loads the file once, and reads are then answered from memory. Each
 * change is made on a copy that save() writes before it replaces the current values. If the file
 * could not be read at start, changes stay in memory.
 */
#include "PreferenceStore.h"

#include "AppDirectories.h"
#include "core/AppException.h"
#include "core/ErrorLog.h"
#include "core/Logging.h"
#include "LocalFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

PreferenceStore::PreferenceStore(QString filePath) : m_path(std::move(filePath))
{
    // A missing file is a normal first start with no values. A dangling link is not: it goes on to
    // the read, which fails, and the link is left untouched.
    if (!QFileInfo(m_path).exists() && !QFileInfo(m_path).isSymLink())
        return;
    QByteArray content;
    try {
        content = LocalFile::read(m_path, kMaxBytes);
    } catch (const AppException& e) {
        // Left exactly as it is (a later start may read it again): this run keeps its changes
        // in memory only.
        m_unreadable = e.text();
        const QString said = u"Preferences "_s + m_path + u" cannot be read; they are kept as they are and "
                             u"changes are not saved until the program is started again: "_s + e.text();
        qCWarning(lcSettings).noquote() << said;
        ErrorLog::_logError(said, std::nullopt, u"Preferences"_s);
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(content);
    if (doc.isObject()) {
        m_values = doc.object();
    } else {
        // Keep the unreadable file aside rather than overwrite it with the next change; each
        // copy kept has a name of its own, so an earlier one is never replaced.
        const QString stem = m_path + u".unreadable-"_s + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmsszzz"_s);
        QString aside = stem;
        // Tries the plain name, then the endings -1, -2 and so on until one is free.
        for (int n = 1; QFileInfo::exists(aside); ++n)
            aside = stem + u'-' + QString::number(n);
        QFile::rename(m_path, aside);
        qCWarning(lcSettings, "Preferences %s are not a JSON object; kept as %s", qPrintable(m_path), qPrintable(aside));
    }
}

// A value of another JSON type counts as absent.
std::optional<QString> PreferenceStore::getString(const QString& key) const
{
    const QJsonValue value = m_values.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

void PreferenceStore::setString(const QString& key, const QString& value)
{
    QJsonObject next = m_values;
    next.insert(key, value);
    save(next);
}

void PreferenceStore::remove(const QString& key)
{
    if (!m_values.contains(key))
        return;
    QJsonObject next = m_values;
    next.remove(key);
    save(next);
}

// Applies the changes in order with a single write, so they are saved together or not at all. An
// empty value removes its key, and the last change to a key wins.
void PreferenceStore::update(const QList<std::pair<QString, std::optional<QString>>>& changes)
{
    QJsonObject next = m_values;
    for (const auto& [key, value] : changes) {
        if (value)
            next.insert(key, *value);
        else
            next.remove(key);
    }
    // Changes that alter nothing cause no write.
    if (next != m_values)
        save(next);
}

void PreferenceStore::save(const QJsonObject& values)
{
    if (!m_unreadable.isEmpty()) {
        m_values = values;
        return;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QString error = LocalFile::tryWrite(m_path, QJsonDocument(values).toJson(QJsonDocument::Compact));
    if (!error.isEmpty())
        throw LocalWriteError(u"Cannot write preferences to "_s + m_path + u": "_s + error);
    // Reached only after a successful write: when save() throws, memory still matches the file.
    m_values = values;
}

PreferenceStore& PreferenceStore::instance()
{
    static PreferenceStore store(AppDirectories::applicationSupport() + u"/preferences.json"_s);
    return store;
}
