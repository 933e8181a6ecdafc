#pragma once
#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

// The program's own asset files, as the build bundles them ("assets/Logs/GMME/LOG.pdf").
// Nothing here ever reads from the working directory or another place on disk.
namespace AppAssets {

// The bundled resource of an asset path; nothing for a path that is not a plain relative path
// under "assets/" (absolute, with "." or ".." segments, backslashes or empty segments).
std::optional<QString> resourcePath(const QString& assetPath);

// The asset's whole content. Fails with an AppException naming the path
// when it is not one of the program's assets.
QCoro::Task<QByteArray> read(QString assetPath);

} // namespace AppAssets
