#pragma once
#include <QQuickImageProvider>

// "image://blurred/<asset path>?sigma=<s>": the asset scaled to cover the requested size,
// then blurred once. The blur is computed at half resolution: it looks the same and costs a
// quarter.
class BlurredImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* kId = "blurred";
    BlurredImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
