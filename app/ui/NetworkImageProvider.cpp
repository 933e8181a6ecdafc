/*
 * Serves images to QML under an id that carries a shape and an encoded address. A request creates
 * a response, which sends a job to the application's thread to get the bytes, from the disk cache
 * or else from the file store, and then decodes, crops and shapes them in its own thread. The
 * image cache's failure record follows along: it is cleared once bytes arrive and set when
 * fetching or decoding fails.
 */
#include "NetworkImageProvider.h"

#include "cloud/CloudApp.h"
#include "platform/Http.h"
#include "platform/LocalFile.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQmlEngine>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Reads one address on the UI thread and hands the bytes (or the failure) to the response.
class FetchJob : public QObject {
    Q_OBJECT
public:
    explicit FetchJob(QString address) : m_address(std::move(address)) {}

    void start() { run(m_address, QPointer<FetchJob>(this)); }

signals:
    void finished(const QByteArray& bytes, const QString& error);

private:
    // Static, with the address copied into the coroutine and the job held by a weak pointer, so
    // that it can outlive the job while it waits. The failure record is updated even then; only
    // the signal is skipped.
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
        // The job has no parent, so it disposes of itself once the result is sent.
        self->deleteLater();
    }

    QString m_address;
};

class NetworkImageResponse : public QQuickImageResponse {
public:
    NetworkImageResponse(const QString& address, const QSize& size, NetworkImageCache::Shape shape)
        : m_size(size), m_shape(shape)
    {
        // No parent, because an object with one cannot be moved to another thread.
        auto* job = new FetchJob(address);
        // Delivered in this response's thread; dropped if the response is gone by then.
        connect(job, &FetchJob::finished, this, [this, address](const QByteArray& bytes, const QString& error) {
            // An empty error is what marks success.
            if (error.isEmpty()) {
                m_image = NetworkImageProvider::shaped(bytes, m_size, m_shape);
                if (m_image.isNull()) {
                    // What the address holds is no picture: it will not load the next time
                    // either, and its bytes are not kept.
                    m_error = u"The image data cannot be decoded"_s;
                    // The fetch has already cached these bytes and cleared the failure, so both
                    // have to be undone here, or the next request would read the same bad file
                    // again.
                    QFile::remove(NetworkImageCache::cacheFile(address));
                    NetworkImageCache::instance()->recordFailure(address, {true, true, m_error});
                }
            } else {
                m_error = error;
            }
            emit finished();
        });
        job->moveToThread(QCoreApplication::instance()->thread());
        // Queued after the move, so that the fetch begins on the application's thread rather than
        // in the one that built this response.
        QMetaObject::invokeMethod(job, &FetchJob::start, Qt::QueuedConnection);
    }

    explicit NetworkImageResponse(QString error) : m_error(std::move(error))
    {
        // Queued, since the caller can connect to the signal only after the constructor has
        // returned.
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

// The messages that fetch builds quote the address in this form, because they travel on through
// errorString and the failure record.
QString redactedText(const QString& address)
{
    return Http::redacted(QUrl(address));
}

} // namespace

void NetworkImageProvider::install(QQmlEngine* engine)
{
    // The engine takes ownership of the provider. A null engine is ignored, and a second call for
    // the same engine leaves the first provider in place.
    if (engine && !engine->imageProvider(QLatin1String(kId)))
        engine->addImageProvider(QLatin1String(kId), new NetworkImageProvider);
}

QQuickImageResponse* NetworkImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    // The id has three parts separated by slashes, of which the first is not read here. The
    // address may contain slashes itself, but its URL-safe base64 form has none, so the split
    // stays unambiguous.
    const QStringList parts = id.split(u'/');
    if (parts.size() != 3)
        return new NetworkImageResponse(u"Malformed network image id"_s);
    const QString address = QString::fromUtf8(QByteArray::fromBase64(
        parts[2].toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // A shape other than "circle" counts as square.
    const auto shape = parts[1] == u"circle"_s ? NetworkImageCache::Shape::Circle : NetworkImageCache::Shape::Square;
    return new NetworkImageResponse(address, requestedSize, shape);
}

QCoro::Task<QByteArray> NetworkImageProvider::fetch(QString address)
{
    const QString path = NetworkImageCache::cacheFile(address);
    {
        // A cached file answers without a request. An empty one counts as absent, so the address
        // is read again. The block closes the file before the same path may be written below.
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
        // Only the cloud's file store: an address that a user document names elsewhere is
        // never fetched (a view of other users' documents would reach any host).
        const QUrl storage(Settings::value(u"firebase_storage_base"_s));
        if (!Http::isAllowed(url) || !Http::isAtBase(url, storage))
            throw ImageLoadError(false, u"Images are read only from the cloud's file store, not from "_s
                                            + redactedText(address));
        Http::Response response;
        try {
            response = co_await Http::get(QNetworkRequest(url));
        } catch (const Http::Error& e) {
            throw ImageLoadError(false, e.message());
        }
        // Checked again on the address the response reports, as a redirect may have left the
        // store; such a body is neither returned nor cached.
        if (!Http::isAtBase(response.url, storage))
            throw ImageLoadError(false, u"The cloud's file store sent "_s + redactedText(address) + u" elsewhere"_s);
        // A 404 is marked as missing, while other bad statuses, such as 503, are plain failures;
        // FetchJob copies that distinction into the failure record.
        if (response.status == 404)
            throw ImageLoadError(true, u"Not found (HTTP 404): "_s + redactedText(address));
        if (!response.ok())
            throw ImageLoadError(false, u"HTTP %1 for %2"_s.arg(response.status).arg(redactedText(address)));
        bytes = response.body;
    } else if (scheme == u"file"_s) {
        try {
            bytes = co_await CloudApp::files().readUrl(url);
        } catch (const FileError& e) {
            // The file store's counterpart of a 404.
            throw ImageLoadError(e.code() == u"object-not-found"_s,
                                 u"File store error ("_s + e.code() + u") for "_s + redactedText(address));
        } catch (const std::exception&) {
            throw ImageLoadError(false, u"Cannot read "_s + redactedText(address));
        }
    } else {
        throw ImageLoadError(false, u"Unsupported image address: "_s + redactedText(address));
    }

    // Another account's picture may be among them: the folder is the user's alone.
    if (QDir().mkpath(NetworkImageCache::cacheFolder())) {
        // Restricted before the picture is written, so that the file never lies in a folder with
        // wider permissions.
        QFile::setPermissions(NetworkImageCache::cacheFolder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Caching is optional: whether or not the folder or the file can be written, the caller
        // gets the bytes.
        LocalFile::tryWrite(path, bytes);
    }
    co_return bytes;
}

// Returns a null image when the bytes cannot be decoded, which the response turns into an error.
QImage NetworkImageProvider::shaped(const QByteArray& bytes, const QSize& size, NetworkImageCache::Shape shape)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return image;
    // A side that was not requested takes the length of the other: 0x80 becomes 80x80. With
    // neither given, the picture keeps its own size.
    QSize target = size;
    if (target.width() <= 0 && target.height() <= 0)
        target = image.size();
    else if (target.width() <= 0)
        target.setWidth(target.height());
    else if (target.height() <= 0)
        target.setHeight(target.width());
    // Cover the target, cropping what overflows, around the centre.
    const QImage scaled = image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // A picture of 300x200 for a target of 100x100 is scaled to 150x100 and cut from x = 25.
    const QRect crop((scaled.width() - target.width()) / 2, (scaled.height() - target.height()) / 2,
                     target.width(), target.height());
    QImage out = scaled.copy(crop).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (shape == NetworkImageCache::Shape::Circle) {
        // Drawn through a clip onto a transparent canvas, so the corners stay transparent. The
        // ellipse fills the whole target, so 80x40 gives an oval.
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
