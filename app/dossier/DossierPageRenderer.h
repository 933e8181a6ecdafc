#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

struct DossierRequest;

// The page renderer: lays out and paints the dossier's own pages (OPMET, TEMSI, WINTEM and
// NOTAM) with QPdfWriter, on the backgrounds and in the fonts of the assets, and puts the
// charts' JPEG files in as they came.
namespace DossierPageRenderer {

// The title the dossier's files carry.
QString documentTitle();
// The chart images the selected pages show, by address, once each.
QStringList imageUrls(const DossierRequest& request);
// The own pages of `request` (none selected: empty bytes), the images given by address.
// Throws AppException when an asset cannot be loaded or the charts cannot be put in.
QByteArray render(const DossierRequest& request, const QHash<QString, QByteArray>& images);
// The one page of a dossier with nothing in it.
QByteArray nothingSelected();

} // namespace DossierPageRenderer
