#pragma once
#include <QQuickImageProvider>

// "image://asset/<asset path>": one of the program's own pictures ("assets/logo.png"), scaled to
// the requested size (keeping its proportions when one side is 0), or whole when none is asked.
//
// The picture is read as the format its name gives, and only as that. An Image whose source is a
// file of its own asks Qt for the list of every readable format first, and a reader left to find
// the format asks each image-format plugin whether it reads a PNG: either loads all the plugins
// (and the libraries under them). Read here, a PNG loads none and a JPEG only the JPEG plugin.
class AssetImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* kId = "asset";
    AssetImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

// The size a picture of `full` pixels is read at for an image provider's `requested` size: as it
// is when nothing is asked; one side given, the other follows the picture's proportions; both,
// fitted inside.
QSize sizeForRequest(QSize full, QSize requested);
