#include "AppAssets.h"

#include "core/AppException.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace AppAssets {

std::optional<QString> resourcePath(const QString& assetPath)
{
    if (!assetPath.startsWith(u"assets/"_s) || assetPath.contains(u'\\') || assetPath.contains(u':'))
        return std::nullopt;
    const QStringList segments = assetPath.split(u'/');
    for (const QString& segment : segments)
        if (segment.isEmpty() || segment == u"."_s || segment == u".."_s)
            return std::nullopt;
    return u":/"_s + assetPath;
}

QCoro::Task<QByteArray> read(QString assetPath)
{
    const std::optional<QString> resource = resourcePath(assetPath);
    if (!resource)
        throw AppException(u"Not an asset path: "_s + assetPath);
    // The assets are built into the program: reading one is a copy from memory.
    QFile file(*resource);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(u"Unable to load asset: "_s + assetPath);
    co_return file.readAll();
}

} // namespace AppAssets
