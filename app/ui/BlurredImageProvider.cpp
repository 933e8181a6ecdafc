#include "BlurredImageProvider.h"

#include "ImageBlur.h"

#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

QImage BlurredImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QUrl url(id);
    const double sigma = QUrlQuery(url).queryItemValue(u"sigma"_s).toDouble();
    const QImage source(u":/"_s + url.path());
    if (source.isNull()) {
        *size = {};
        return {};
    }
    const QSize target = requestedSize.isValid() && !requestedSize.isEmpty() ? requestedSize : source.size();
    const QSize half = (target / 2).expandedTo(QSize(1, 1));
    QImage out = gaussianBlur(scaledToCover(source, half), sigma / 2.0);
    *size = out.size();
    return out;
}
