#include "BlurredImageProvider.h"

#include "ImageBlur.h"

#include <QImageReader>
#include <QPainter>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

QImage BlurredImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QUrl url(id);
    const double sigma = QUrlQuery(url).queryItemValue(u"sigma"_s).toDouble();
    QImageReader reader(u":/"_s + url.path());
    const QSize full = reader.size();
    const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : full;
    const QSize half = (target / 2).expandedTo(QSize(1, 1));
    // Decoded no larger than needed to cover the blurred image, never the whole photograph.
    if (full.isValid() && !full.isEmpty()) {
        const QSize cover = full.scaled(half, Qt::KeepAspectRatioByExpanding);
        if (cover.width() < full.width())
            reader.setScaledSize(cover);
    }
    QImage part;
    {
        // The decoded picture is let go before the blur starts.
        const QImage source = reader.read();
        if (source.isNull()) {
            *size = {};
            return {};
        }
        part = scaledToCover(source, half);
    }
    // Converted in place, so the blur works on it without a copy of its own.
    part.convertTo(QImage::Format_ARGB32_Premultiplied);
    QImage out = gaussianBlur(part, sigma / 2.0);
    part = {};
    const QString shade = QUrlQuery(url).queryItemValue(u"shade"_s);
    if (!shade.isEmpty()) {
        QImage opaque(out.size(), QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, out);
        painter.fillRect(opaque.rect(), QColor(0, 0, 0, qRound(255 * std::clamp(shade.toDouble(), 0.0, 1.0))));
        painter.end();
        out = opaque;
    }
    *size = out.size();
    return out;
}
