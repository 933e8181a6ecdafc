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

// Adds a bundled font file (":/assets/fonts/...") to the font database from the resource's bytes
// where they lie, copied nowhere; the same file again gives the family it gave the first time.
// The font's family, empty when the file is missing or not a font.
QString addFont(const QString& resourcePath);

} // namespace AppAssets
