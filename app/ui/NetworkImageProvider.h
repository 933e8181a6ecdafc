#pragma once
#include "platform/NetworkImageCache.h"

#include <QByteArray>
#include <QCoroTask>
#include <QQuickAsyncImageProvider>
#include <QString>

class QQmlEngine;

// "image://network/<generation>/<shape>/<address in base64url>": the bytes of an https address
// (through Http::get) or of a file:// address given out by the cloud's file store (through
// CloudFiles::readUrl), kept in the disk cache; scaled to cover the requested size, and cut to
// a circle for the circle shape.
class NetworkImageProvider : public QQuickAsyncImageProvider {
public:
    static constexpr const char* kId = NetworkImageCache::kProviderId;

    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

    // Adds the provider to the engine unless it has one.
    static void install(QQmlEngine* engine);
    // The bytes of an address: from the disk cache, else read and then cached. Throws
    // ImageLoadError. Runs on the UI thread.
    static QCoro::Task<QByteArray> fetch(QString address);
    // Decodes, scales to cover `size` (when valid) and cuts to the shape.
    static QImage shaped(const QByteArray& bytes, const QSize& size, NetworkImageCache::Shape shape);
};
