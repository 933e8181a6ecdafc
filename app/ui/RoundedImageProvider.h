#pragma once
#include <QQuickImageProvider>

// "image://rounded/qrc:/<asset path>?radius=<r>": the asset scaled to the requested size (keeping
// its proportions when one side is 0) with its corners cut round, radius in the scaled pixels.
class RoundedImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* kId = "rounded";
    RoundedImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
