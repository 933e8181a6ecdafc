/*
 * Gives its base class three fixed entries, each pairing display texts and a glyph with a target
 * page and that page's initial properties. The targets are resource URLs built by one helper.
 */
#include "DocumentsScreenState.h"

namespace {
// The name is appended as it stands, so it needs its extension, as in ArretesListScreen.qml.
QUrl screen(const QString& file)
{
    return QUrl(u"qrc:/qt/qml/Skyvane/screens/"_qs + file);
}
} // namespace

DocumentsScreenState::DocumentsScreenState(QObject* parent)
    : CatalogueHubState(
          {
              {u"ARRETES"_qs, u"Consultez les derniers arrêtés et réglementations en vigueur."_qs, u"\uf0e3"_qs, false,
               {screen(u"ArretesListScreen.qml"_qs), {}}},
              {u"ANNEXES OACI"_qs, u"Explorez les annexes de l'OACI, standards internationaux de l'aviation."_qs,
               u"\uf558"_qs, false, {screen(u"AnnexesOaciListScreen.qml"_qs), {}}},
              // The aerodrome list comes later; a plain page stands in for it.
              {u"AERODROMES"_qs, u"Fiches et informations sur les aérodromes marocains."_qs, u"\uf5b0"_qs, false,
               {screen(u"UpcomingScreen.qml"_qs), {{u"title"_qs, u"Aérodromes"_qs}}}},
          },
          parent)
{
}
