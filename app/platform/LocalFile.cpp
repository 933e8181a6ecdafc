#include "LocalFile.h"

#include "core/AppException.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace LocalFile {

QByteArray read(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw AppException(u"Cannot open file, path = '"_s + path + u"' (No such file or directory)"_s);
    if (!info.isFile())
        throw AppException(u"Not a file: '"_s + path + u"'"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(u"Cannot open file, path = '"_s + path + u"' ("_s + file.errorString() + u")"_s);
    const auto tooLarge = [&] {
        return AppException(u"File too large (more than %1 bytes), path = '"_s.arg(maxBytes) + path + u"'"_s);
    };
    if (file.size() > maxBytes)
        throw tooLarge();
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppException(u"Cannot read file, path = '"_s + path + u"' ("_s + file.errorString() + u")"_s);
    if (content.size() > maxBytes)
        throw tooLarge();
    return content;
}

void write(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        throw AppException(u"Cannot write file, path = '"_s + path + u"' ("_s + file.errorString() + u")"_s);
}

} // namespace LocalFile
