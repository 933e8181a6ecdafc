#pragma once
#include <QByteArray>
#include <QString>

// Whole local files, read into memory or written in one go.
namespace LocalFile {

// The file's whole content, read once. Fails with an AppException when it cannot be read, is
// not a regular file or holds more than `maxBytes`.
QByteArray read(const QString& path, qint64 maxBytes);

// Writes `content` to `path` through a temporary file renamed at the end, so a failure never
// leaves half a file, readable and writable by the user alone (what is written is an account's
// data). Fails with an AppException saying why.
void write(const QString& path, const QByteArray& content);
// The same; answers the reason of a failure, empty on success.
QString tryWrite(const QString& path, const QByteArray& content);

} // namespace LocalFile
