#include "PreferenceStore.h"

#include "AppDirectories.h"
#include "core/AppException.h"
#include "core/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

using namespace Qt::StringLiterals;

PreferenceStore::PreferenceStore(QString filePath) : m_path(std::move(filePath))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (doc.isObject()) {
        m_values = doc.object();
    } else {
        // Keep the unreadable file aside rather than overwrite it with the next change; each
        // copy kept has a name of its own, so an earlier one is never replaced.
        const QString stem = m_path + u".unreadable-"_s + QDateTime::currentDateTimeUtc().toString(u"yyyyMMdd-HHmmsszzz"_s);
        QString aside = stem;
        for (int n = 1; QFileInfo::exists(aside); ++n)
            aside = stem + u'-' + QString::number(n);
        file.close();
        QFile::rename(m_path, aside);
        qCWarning(lcSettings, "Preferences %s are not a JSON object; kept as %s", qPrintable(m_path), qPrintable(aside));
    }
}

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

void PreferenceStore::update(const QList<std::pair<QString, std::optional<QString>>>& changes)
{
    QJsonObject next = m_values;
    for (const auto& [key, value] : changes) {
        if (value)
            next.insert(key, *value);
        else
            next.remove(key);
    }
    if (next != m_values)
        save(next);
}

void PreferenceStore::save(const QJsonObject& values)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QJsonDocument(values).toJson(QJsonDocument::Compact)) < 0 || !file.commit())
        throw LocalWriteError(u"Cannot write preferences to "_s + m_path + u": "_s + file.errorString());
    m_values = values;
}

PreferenceStore& PreferenceStore::instance()
{
    static PreferenceStore store(AppDirectories::applicationSupport() + u"/preferences.json"_s);
    return store;
}
