/*
 * Gives each image address a source URL and a disk file name, and remembers its last load failure.
 * The URL carries the address's generation, so an eviction changes the URL and views do not get
 * the old picture from Qt's cache. One mutex guards both in-memory tables.
 */
#include "NetworkImageCache.h"

#include "platform/AppDirectories.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace {
QString shapeName(NetworkImageCache::Shape shape)
{
    return shape == NetworkImageCache::Shape::Circle ? u"circle"_s : u"square"_s;
}
} // namespace

NetworkImageCache* NetworkImageCache::instance()
{
    static NetworkImageCache* cache = new NetworkImageCache;
    return cache;
}

QUrl NetworkImageCache::sourceFor(const QString& address, Shape shape) const
{
    if (address.isEmpty())
        return {};
    const QByteArray encoded = address.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(u"image://"_s + QLatin1String(kProviderId) + u'/'
                + QString::number(generation(address)) + u'/' + shapeName(shape) + u'/'
                + QString::fromLatin1(encoded));
}

int NetworkImageCache::generation(const QString& address) const
{
    QMutexLocker lock(&m_mutex);
    return m_generations.value(address, 0);
}

// The file goes first, so a view reloading on the signal does not find the old bytes. The signal
// is sent after unlocking, because a slot that calls sourceFor() would otherwise block on the same
// mutex.
void NetworkImageCache::evict(const QString& address)
{
    QFile::remove(cacheFile(address));
    {
        QMutexLocker lock(&m_mutex);
        ++m_generations[address];
        m_failures.remove(address);
    }
    emit evicted(address);
}

QString NetworkImageCache::cacheFolder()
{
    return AppDirectories::cache() + u"/network_images"_s;
}

QString NetworkImageCache::cacheFile(const QString& address)
{
    // Hashing gives a file name of 64 hexadecimal digits whatever the address contains.
    const QByteArray key = QCryptographicHash::hash(address.toUtf8(), QCryptographicHash::Sha256).toHex();
    return cacheFolder() + u'/' + QString::fromLatin1(key);
}

NetworkImageCache::Failure NetworkImageCache::failure(const QString& address) const
{
    QMutexLocker lock(&m_mutex);
    return m_failures.value(address);
}

void NetworkImageCache::recordFailure(const QString& address, const Failure& failure)
{
    QMutexLocker lock(&m_mutex);
    m_failures.insert(address, failure);
}

void NetworkImageCache::clearFailure(const QString& address)
{
    QMutexLocker lock(&m_mutex);
    m_failures.remove(address);
}
