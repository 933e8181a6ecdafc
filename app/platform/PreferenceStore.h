#pragma once
#include <QJsonObject>
#include <QString>
#include <QList>
#include <optional>
#include <utility>

// The local key-value preference store: one JSON file, rewritten whole on every change.
class PreferenceStore {
public:
    explicit PreferenceStore(QString filePath);

    std::optional<QString> getString(const QString& key) const;
    // Each write replaces the file atomically; throws AppException when it cannot be written.
    void setString(const QString& key, const QString& value);
    void remove(const QString& key);
    // Several changes in one write of the file (all or none): a value sets its key, none
    // removes it.
    void update(const QList<std::pair<QString, std::optional<QString>>>& changes);

    const QString& filePath() const { return m_path; }

    // The process's store, in the application-support folder.
    static PreferenceStore& instance();

private:
    void save(const QJsonObject& values);
    QString m_path;
    QJsonObject m_values;
};
