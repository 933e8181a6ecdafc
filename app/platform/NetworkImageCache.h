#pragma once
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>
#include <stdexcept>

// An image address that could not be read. `missing` is true only when the store answered that
// the file does not exist (HTTP 404, or the file store's "object-not-found"); a passing failure
// (network, time limit, server error) leaves it false.
class ImageLoadError : public std::runtime_error {
public:
    ImageLoadError(bool missing, const QString& message)
        : std::runtime_error(message.toStdString()), m_missing(missing), m_message(message) {}
    bool missing() const { return m_missing; }
    const QString& message() const { return m_message; }

private:
    bool m_missing;
    QString m_message;
};

// The process-wide side of network images: the disk cache, the generation of each address
// (bumped by an eviction, so that views load it anew) and the outcome of the latest load.
class NetworkImageCache : public QObject {
    Q_OBJECT
public:
    enum class Shape { Square, Circle };

    struct Failure {
        bool failed = false;
        bool missing = false;
        QString message;  // safe for logs: addresses in it carry no query
    };

    // The id of the image provider that serves the sources below.
    static constexpr const char* kProviderId = "network";

    static NetworkImageCache* instance();

    // The image source of an address for the network image view; empty for an empty address.
    QUrl sourceFor(const QString& address, Shape shape = Shape::Square) const;
    int generation(const QString& address) const;
    // Forgets the address on disk and in memory: the next display loads it anew.
    void evict(const QString& address);

    // Where the bytes of an address are kept on disk.
    static QString cacheFolder();
    static QString cacheFile(const QString& address);

    // Thread-safe; written by the provider after each load.
    Failure failure(const QString& address) const;
    void recordFailure(const QString& address, const Failure& failure);
    void clearFailure(const QString& address);

signals:
    void evicted(const QString& address);

private:
    NetworkImageCache() = default;
    mutable QMutex m_mutex;
    QHash<QString, int> m_generations;
    QHash<QString, Failure> m_failures;
};
