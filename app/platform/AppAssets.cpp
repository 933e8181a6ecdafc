#include "AppAssets.h"

#include "core/AppException.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QResource>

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

QString addFont(const QString& resourcePath)
{
    static QMutex mutex;
    static QHash<QString, QString> families;
    const QMutexLocker lock(&mutex);
    if (const auto known = families.constFind(resourcePath); known != families.cend())
        return *known;
    // The font database keeps the bytes it is given, and the faces it opens read them there. A
    // file path instead would have the bytes read out of the resource once for the database and
    // again for every face.
    const QResource resource(resourcePath);
    QByteArray bytes;
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression)
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
    else if (resource.isValid())
        bytes = resource.uncompressedData();
    const int id = bytes.isEmpty() ? -1 : QFontDatabase::addApplicationFontFromData(bytes);
    const QString family = id < 0 ? QString() : QFontDatabase::applicationFontFamilies(id).value(0);
    families.insert(resourcePath, family);
    return family;
}

} // namespace AppAssets
