#include "NetworkImageProvider.h"

#include "cloud/CloudApp.h"
#include "platform/AppDirectories.h"
#include "platform/Http.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQmlEngine>
#include <QSaveFile>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

QString shapeName(NetworkImageCache::Shape shape)
{
    return shape == NetworkImageCache::Shape::Circle ? u"circle"_s : u"square"_s;
}

// Reads one address on the UI thread and hands the bytes (or the failure) to the response.
class FetchJob : public QObject {
    Q_OBJECT
public:
    explicit FetchJob(QString address) : m_address(std::move(address)) {}

    void start() { run(m_address, QPointer<FetchJob>(this)); }

signals:
    void finished(const QByteArray& bytes, const QString& error);

private:
    static QCoro::Task<> run(QString address, QPointer<FetchJob> self)
    {
        QByteArray bytes;
        QString error;
        try {
            bytes = co_await NetworkImageProvider::fetch(address);
            NetworkImageCache::instance()->clearFailure(address);
        } catch (const ImageLoadError& e) {
            error = e.message();
            NetworkImageCache::instance()->recordFailure(address, {true, e.missing(), e.message()});
        } catch (...) {
            error = u"Cannot load the image"_s;
            NetworkImageCache::instance()->recordFailure(address, {true, false, error});
        }
        if (!self)
            co_return;
        emit self->finished(bytes, error);
        self->deleteLater();
    }

    QString m_address;
};

class NetworkImageResponse : public QQuickImageResponse {
public:
    NetworkImageResponse(const QString& address, const QSize& size, NetworkImageCache::Shape shape)
        : m_size(size), m_shape(shape)
    {
        auto* job = new FetchJob(address);
        // Delivered in this response's thread; dropped if the response is gone by then.
        connect(job, &FetchJob::finished, this, [this](const QByteArray& bytes, const QString& error) {
            if (error.isEmpty()) {
                m_image = NetworkImageProvider::shaped(bytes, m_size, m_shape);
                if (m_image.isNull())
                    m_error = u"The image data cannot be decoded"_s;
            } else {
                m_error = error;
            }
            emit finished();
        });
        job->moveToThread(QCoreApplication::instance()->thread());
        QMetaObject::invokeMethod(job, &FetchJob::start, Qt::QueuedConnection);
    }

    explicit NetworkImageResponse(QString error) : m_error(std::move(error))
    {
        QMetaObject::invokeMethod(this, &QQuickImageResponse::finished, Qt::QueuedConnection);
    }

    QQuickTextureFactory* textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }

private:
    QSize m_size;
    NetworkImageCache::Shape m_shape = NetworkImageCache::Shape::Square;
    QImage m_image;
    QString m_error;
};

QString redactedText(const QString& address)
{
    return Http::redacted(QUrl(address));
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
    return QUrl(u"image://"_s + QLatin1String(NetworkImageProvider::kId) + u'/'
                + QString::number(generation(address)) + u'/' + shapeName(shape) + u'/'
                + QString::fromLatin1(encoded));
}

int NetworkImageCache::generation(const QString& address) const
{
    QMutexLocker lock(&m_mutex);
    return m_generations.value(address, 0);
}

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

void NetworkImageProvider::install(QQmlEngine* engine)
{
    if (engine && !engine->imageProvider(QLatin1String(kId)))
        engine->addImageProvider(QLatin1String(kId), new NetworkImageProvider);
}

QQuickImageResponse* NetworkImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    const QStringList parts = id.split(u'/');
    if (parts.size() != 3)
        return new NetworkImageResponse(u"Malformed network image id"_s);
    const QString address = QString::fromUtf8(QByteArray::fromBase64(
        parts[2].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const auto shape = parts[1] == u"circle"_s ? NetworkImageCache::Shape::Circle : NetworkImageCache::Shape::Square;
    return new NetworkImageResponse(address, requestedSize, shape);
}

QCoro::Task<QByteArray> NetworkImageProvider::fetch(QString address)
{
    const QString path = NetworkImageCache::cacheFile(address);
    {
        QFile cached(path);
        if (cached.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = cached.readAll();
            if (!bytes.isEmpty())
                co_return bytes;
        }
    }

    const QUrl url(address);
    const QString scheme = url.scheme().toLower();
    QByteArray bytes;
    if (scheme == u"https"_s || scheme == u"http"_s) {
        Http::Response response;
        try {
            response = co_await Http::get(QNetworkRequest(url));
        } catch (const Http::Error& e) {
            throw ImageLoadError(false, e.message());
        }
        if (response.status == 404)
            throw ImageLoadError(true, u"Not found (HTTP 404): "_s + redactedText(address));
        if (!response.ok())
            throw ImageLoadError(false, u"HTTP %1 for %2"_s.arg(response.status).arg(redactedText(address)));
        bytes = response.body;
    } else if (scheme == u"file"_s) {
        try {
            bytes = co_await CloudApp::files().readUrl(url);
        } catch (const FileError& e) {
            throw ImageLoadError(e.code() == u"object-not-found"_s,
                                 u"File store error ("_s + e.code() + u") for "_s + redactedText(address));
        } catch (const std::exception&) {
            throw ImageLoadError(false, u"Cannot read "_s + redactedText(address));
        }
    } else {
        throw ImageLoadError(false, u"Unsupported image address: "_s + redactedText(address));
    }

    if (QDir().mkpath(NetworkImageCache::cacheFolder())) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            file.commit();
    }
    co_return bytes;
}

QImage NetworkImageProvider::shaped(const QByteArray& bytes, const QSize& size, NetworkImageCache::Shape shape)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return image;
    QSize target = size;
    if (target.width() <= 0 && target.height() <= 0)
        target = image.size();
    else if (target.width() <= 0)
        target.setWidth(target.height());
    else if (target.height() <= 0)
        target.setHeight(target.width());
    // Cover the target, cropping what overflows, around the centre.
    const QImage scaled = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QRect crop((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2,
                     target.width(), target.height());
    QImage out = scaled.copy(crop).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (shape == NetworkImageCache::Shape::Circle) {
        QImage round(out.size(), QImage::Format_ARGB32_Premultiplied);
        round.fill(Qt::transparent);
        QPainter painter(&round);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(round.rect()));
        painter.setClipPath(circle);
        painter.drawImage(0, 0, out);
        painter.end();
        out = round;
    }
    return out;
}

#include "NetworkImageProvider.moc"
