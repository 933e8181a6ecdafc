/*
 * Lists the video rows and turns a tap into a request for the player page.
 */
#include "PlaylistScreenState.h"

#include "services/DocumentCatalogues.h"

#include <algorithm>
#include <cmath>

const QUrl PlaylistScreenState::kPlayer(u"qrc:/qt/qml/Skyvane/screens/PlayerShell.qml"_qs);

PlaylistScreenState::PlaylistScreenState(QObject* parent)
    : CatalogueScreenState(u"Playlist"_qs, documentRows(DocumentCatalogues::da40Videos()), parent)
{
}

PageRequest PlaylistScreenState::requestFor(int index) const
{
    QStringList urls;
    // Built in shown order, because the index passed below counts shown rows and must point to the
    // tapped video in this list.
    for (int i = 0; i < shownCount(); ++i)
        urls.append(shownAddress(i));
    return {kPlayer,
            {{u"url"_qs, shownAddress(index)},
             {u"title"_qs, shownRow(index).title},
             {u"playlistUrls"_qs, urls},
             {u"playlistTitles"_qs, shownTitles()},
             {u"index"_qs, index}}};
}

int PlaylistScreenState::columnsFor(qreal width)
{
    // A width of 950 gives floor(4.75) = 4 columns; 300 gives 1, raised to 2; 2000 gives 10, cut
    // to 8.
    const double columns = std::floor(std::max(0.0, double(width)) / 200.0);
    return int(std::clamp(columns, 2.0, 8.0));
}
