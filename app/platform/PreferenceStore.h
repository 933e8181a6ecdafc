#pragma once
#include <QJsonObject>
#include <QString>
#include <optional>

// The local key-value preference store: one JSON file, rewritten whole on every change.
class PreferenceStore {
public:
    explicit PreferenceStore(QString filePath);

    std::optional<QString> getString(const QString& key) const;
    // Each write replaces the file atomically; throws AppException when it cannot be written.
    void setString(const QString& key, const QString& value);
    void remove(const QString& key);

    const QString& filePath() const { return m_path; }

    // The process's store, in the application-support folder.
    static PreferenceStore& instance();

private:
    void save(const QJsonObject& values);
    QString m_path;
    QJsonObject m_values;
};
