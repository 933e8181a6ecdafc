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
    // A link that leads nowhere is opened below, which says why.
    if (!info.exists() && !info.isSymLink())
        throw AppException(u"Cannot open file, path = '"_s + path + u"' (No such file or directory)"_s);
    if (info.exists() && !info.isFile())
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

QString tryWrite(const QString& path, const QByteArray& content)
{
    QSaveFile file(path);
    // Set on the temporary file before the rename: the file is never readable by others, and
    // one written before by a program that did not say so becomes the user's alone.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(content) != content.size() || !file.commit()) {
        const QString error = file.errorString();
        return error.isEmpty() ? u"Unknown error"_s : error;
    }
    return {};
}

void write(const QString& path, const QByteArray& content)
{
    const QString error = tryWrite(path, content);
    if (!error.isEmpty())
        throw AppException(u"Cannot write file, path = '"_s + path + u"' ("_s + error + u")"_s);
}

} // namespace LocalFile
