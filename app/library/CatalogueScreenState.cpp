/*
 * Turns one catalogue into a searchable list and a tap on a row into a page request. setKind(), or
 * setCatalogue() for a subclass, fills m_all; filter() then writes the indices of the matching
 * rows into m_shown and emits shownChanged, whose handler rebuilds the tile model. Index arguments
 * count shown rows, not catalogue rows, so an index holds only until the next filter. open()
 * checks the index and pushes what requestFor() returns, either a PDF viewer page or a player
 * page.
 */
#include "CatalogueScreenState.h"

#include "core/Logging.h"
#include "DocumentCatalogues.h"
#include "navigation/Navigation.h"
#include "navigation/Pages.h"
#include "navigation/ScreenGuard.h"
#include "training/media/TrainingMedia.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Kind = CatalogueScreenState::Kind;
using Row = CatalogueScreenState::Row;

struct Catalogue {
    Kind kind;
    const char16_t* title;
    const char16_t* searchHint;
    // Run by setKind() when the catalogue is chosen, so the base addresses are asked for then and
    // not when the table is initialised.
    QList<Row> (*rows)();
    bool plays;  // a tap plays a video instead of opening a document
};

const Catalogue kCatalogues[] = {
    {Kind::Arretes, u"ARRETES", u"Rechercher...",
     [] { return CatalogueScreenState::fileRows(DocumentCatalogues::arretes(), DocumentCatalogues::arretesBase()); }, false},
    {Kind::AnnexesOaci, u"ANNEXES OACI", u"Rechercher...",
     [] { return CatalogueScreenState::fileRows(DocumentCatalogues::annexesOaci(), DocumentCatalogues::annexesOaciBase()); }, false},
    {Kind::Resumes, u"RESUMES", u"Rechercher...",
     [] { return CatalogueScreenState::fileRows(DocumentCatalogues::resumes(), DocumentCatalogues::resumesBase()); }, false},
    {Kind::Garmin, u"GARMIN", u"Rechercher...",
     [] { return CatalogueScreenState::documentRows(DocumentCatalogues::garminDocuments()); }, false},
    {Kind::Da40Documents, u"Documents", u"Rechercher...",
     [] { return CatalogueScreenState::documentRows(DocumentCatalogues::da40Documents()); }, false},
    {Kind::Da42Documents, u"DA42 VI Documents", u"Search…",
     [] { return CatalogueScreenState::documentRows(DocumentCatalogues::da42Documents()); }, false},
    {Kind::Da40Videos, u"Playlist", u"Rechercher...",
     [] { return CatalogueScreenState::documentRows(DocumentCatalogues::da40Videos()); }, true},
    {Kind::Ir, u"IR", u"Rechercher...",
     [] {
         // Documents and videos share this list, so the flag sits on each row and the catalogue's
         // own `plays` stays false. A video's address is complete; a document still needs its file
         // name appended.
         QList<Row> rows;
         for (const TrainingMedia::IrItem& item : TrainingMedia::irItems())
             rows.append(item.video ? Row{item.title, TrainingMedia::irVideoAddress(), {}, true}
                                    : Row{item.title, TrainingMedia::irFolder(), item.fileName, false});
         return rows;
     }, false},
};

} // namespace

CatalogueScreenState::CatalogueScreenState(QObject* parent) : QObject(parent), m_tiles({"title", "video"}, this)
{
    connect(this, &CatalogueScreenState::searchTextChanged, this, &CatalogueScreenState::filter);
    // The video flag follows the same rule as requestFor(): the catalogue plays, or the row itself
    // does. Change both together, or a tile will announce something other than what its tap opens.
    connect(this, &CatalogueScreenState::shownChanged, this, [this] {
        QList<QVariantMap> rows;
        for (int i = 0; i < shownCount(); ++i)
            rows.append({{u"title"_s, shownRow(i).title}, {u"video"_s, m_plays || shownRow(i).video}});
        m_tiles.setRows(rows);
    });
}

CatalogueScreenState::CatalogueScreenState(Kind kind, QObject* parent) : CatalogueScreenState(parent)
{
    setKind(kind);
}

void CatalogueScreenState::setKind(Kind kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    // Cleared before the lookup, so a kind without a table entry, such as None, ends as an empty
    // untitled list and not as the previous catalogue.
    m_title.clear();
    m_hint.clear();
    m_all.clear();
    m_plays = false;
    for (const Catalogue& catalogue : kCatalogues) {
        if (catalogue.kind != kind)
            continue;
        m_title = QString::fromUtf16(catalogue.title);
        m_hint = QString::fromUtf16(catalogue.searchHint);
        m_all = catalogue.rows();
        m_plays = catalogue.plays;
    }
    emit kindChanged();
    filter();
}

void CatalogueScreenState::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

// Emits even when the result is unchanged, because the rows behind the same indices may be new
// after setKind() or setCatalogue().
void CatalogueScreenState::filter()
{
    m_shown.clear();
    for (int i = 0; i < m_all.size(); ++i)
        if (DocumentCatalogues::titleMatches(m_all.at(i).title, m_searchText))
            m_shown.append(i);
    emit shownChanged();
}

QStringList CatalogueScreenState::shownTitles() const
{
    QStringList titles;
    titles.reserve(m_shown.size());
    for (int i : m_shown)
        titles.append(m_all.at(i).title);
    return titles;
}

// Only the file name is encoded: the base already holds escapes such as %20, which a second
// encoding would turn into %2520.
QString CatalogueScreenState::shownAddress(int index) const
{
    const Row& row = shownRow(index);
    return row.fileName.isEmpty() ? row.address : row.address + DocumentCatalogues::encodeComponent(row.fileName);
}

PageRequest CatalogueScreenState::requestFor(int index) const
{
    const auto plays = [this](int i) { return m_plays || shownRow(i).video; };
    if (!plays(index))
        return {Pages::url(Page::PdfViewer), {{u"source"_s, shownAddress(index)}, {u"title"_s, shownRow(index).title}}};
    // The playlist: the videos among the shown rows.
    QStringList urls;
    QStringList titles;
    // Counts the videos before the tapped one, since documents are left out of the playlist. With
    // document, video, document, video shown, a tap on index 3 gives position 1.
    int position = 0;
    for (int i = 0; i < shownCount(); ++i) {
        if (!plays(i))
            continue;
        if (i == index)
            position = int(urls.size());
        urls.append(shownAddress(i));
        titles.append(shownRow(i).title);
    }
    return {Pages::url(Page::Player),
            {{u"url"_s, shownAddress(index)},
             {u"title"_s, shownRow(index).title},
             {u"playlistUrls"_s, urls},
             {u"playlistTitles"_s, titles},
             {u"index"_s, position}}};
}

void CatalogueScreenState::setCatalogue(const QString& title, const QString& hint, QList<Row> rows, bool plays)
{
    m_title = title;
    m_hint = hint;
    m_all = std::move(rows);
    m_plays = plays;
    emit kindChanged();
    filter();
}

int CatalogueScreenState::columnsFor(qreal width)
{
    // Clamped as a double, before the conversion, so a huge width can't overflow the int. Width
    // 1000 gives 5 columns, 300 gives 1 raised to 2, and 2000 gives 10 cut to 8.
    const double columns = std::floor(std::max(0.0, double(width)) / 200.0);
    return int(std::clamp(columns, 2.0, 8.0));
}

// Closing the search also empties its text, which brings every row back through searchTextChanged
// and filter().
void CatalogueScreenState::toggleSearch()
{
    m_searchMode = !m_searchMode;
    emit searchModeChanged();
    if (!m_searchMode)
        setSearchText({});
}

void CatalogueScreenState::open(int index)
{
    // requestFor() does no range check of its own, so a stale or negative index has to stop here.
    if (index < 0 || index >= m_shown.size())
        return;
    if (!ScreenGuard::navigatorOf(this))
        return;
    const PageRequest request = requestFor(index);
    pushPage(this, request.url, request.properties, lcLibrary);
}
