#pragma once
#include <QQuickImageProvider>

// "image://blurred/<asset path>?sigma=<s>[&shade=<a>]": the asset scaled to cover the requested
// size, then blurred once. The blur is computed at half resolution: it looks the same and costs
// a quarter. With a shade, the picture is laid on black and darkened by black of that opacity
// (0 to 1), and comes opaque: drawn in one pass, not three.
class BlurredImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* kId = "blurred";
    BlurredImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
