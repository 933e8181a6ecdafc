/*
 * Builds a hub from three fixed entries, each with its texts, an icon glyph and the page it opens.
 */
#include "Da40ScreenState.h"

namespace {
// Appends the name to the da40 folder: "GarminScreen.qml" becomes
// "qrc:/qt/qml/Skyvane/screens/da40/GarminScreen.qml".
QUrl screen(const QString& file)
{
    return QUrl(u"qrc:/qt/qml/Skyvane/screens/da40/"_qs + file);
}
} // namespace

Da40ScreenState::Da40ScreenState(QObject* parent)
    : CatalogueHubState(
          {
              {u"GARMIN"_qs, u"Manuels et guides pour le G1000."_qs, u"\uf07b"_qs, true,
               {screen(u"GarminScreen.qml"_qs), {}}},
              {u"Playlist"_qs, u"Vidéos de formation et briefings."_qs, u"\uf008"_qs, false,
               {screen(u"PlaylistScreen.qml"_qs), {}}},
              {u"Documents"_qs, u"Documentation technique et manuels de vol."_qs, u"\uf15c"_qs, false,
               {screen(u"Da40DocumentsScreen.qml"_qs), {}}},
          },
          parent)
{
}
