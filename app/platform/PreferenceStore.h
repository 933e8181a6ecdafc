#pragma once
#include <QHash>
#include <QJsonObject>
#include <QStringList>
#include <QString>
#include <QList>
#include <optional>
#include <utility>

// The local key-value preference store: one JSON file, rewritten whole on every change.
class PreferenceStore {
public:
    explicit PreferenceStore(QString filePath);

    std::optional<QString> getString(const QString& key) const;
    // Each write replaces the file atomically, readable by the user alone; throws AppException
    // when it cannot be written.
    void setString(const QString& key, const QString& value);
    void remove(const QString& key);
    // Several changes in one write of the file (all or none): a value sets its key, none
    // removes it.
    void update(const QList<std::pair<QString, std::optional<QString>>>& changes);

    const QString& filePath() const { return m_path; }

    // Why the file could not be read when the store was made (it is then never written);
    // empty when it was read or did not exist.
    const QString& unreadable() const { return m_unreadable; }

    // The largest file read.
    static constexpr qint64 kMaxBytes = 256 * 1024 * 1024;

    // The process's store, in the application-support folder.
    static PreferenceStore& instance();

private:
    void save(const QJsonObject& values);
    QString m_path;
    QJsonObject m_values;
    QString m_unreadable;
};
