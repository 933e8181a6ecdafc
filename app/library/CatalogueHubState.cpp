/*
 * Serves a hub page's cards to QML and opens their targets. Setting the kind picks a fixed table,
 * keeps it in m_cards and mirrors its visible fields into the row model in the same order. An
 * index from the view is therefore valid for both, and open() uses it to find the target, which
 * the rows do not contain. Hover is tracked separately, by card title.
 */
#include "CatalogueHubState.h"

#include "core/Logging.h"
#include "navigation/Navigation.h"
#include "navigation/Pages.h"

#include <QDebug>

using namespace Qt::StringLiterals;

namespace {

// Titles also serve as the hover key, so they must differ within one table. The flag after the
// icon selects the icon's regular style.
QList<CatalogueHubState::Card> cardsOf(CatalogueHubState::Kind kind)
{
    using Kind = CatalogueHubState::Kind;
    switch (kind) {
    case Kind::Documents:
        return {
            {u"ARRETES"_s, u"Consultez les derniers arrêtés et réglementations en vigueur."_s, u"\uf0e3"_s, false,
             {Pages::url(Page::Arretes), {}}},
            {u"ANNEXES OACI"_s, u"Explorez les annexes de l'OACI, standards internationaux de l'aviation."_s,
             u"\uf558"_s, false, {Pages::url(Page::AnnexesOaci), {}}},
            {u"AERODROMES"_s, u"Fiches et informations sur les aérodromes marocains."_s, u"\uf5b0"_s, false,
             {Pages::url(Page::Aerodromes), {}}},
        };
    case Kind::Da40:
        return {
            {u"GARMIN"_s, u"Manuels et guides pour le G1000."_s, u"\uf07b"_s, true, {Pages::url(Page::Garmin), {}}},
            {u"Playlist"_s, u"Vidéos de formation et briefings."_s, u"\uf008"_s, false, {Pages::url(Page::Playlist), {}}},
            {u"Documents"_s, u"Documentation technique et manuels de vol."_s, u"\uf15c"_s, false,
             {Pages::url(Page::Da40Documents), {}}},
        };
    case Kind::None:
        break;
    }
    // Reached for None, which gives a hub without cards.
    return {};
}

} // namespace

// These role names must match the keys that setKind puts in each row.
CatalogueHubState::CatalogueHubState(QObject* parent)
    : QObject(parent), m_cardRows({"title", "description", "icon", "regular"}, this)
{
}

void CatalogueHubState::setKind(Kind kind)
{
    // The initial kind is None with no cards, so setting None at the start has nothing to do.
    if (kind == m_kind)
        return;
    m_kind = kind;
    m_cards = cardsOf(kind);
    QList<QVariantMap> rows;
    for (const Card& card : std::as_const(m_cards))
        rows.append({{u"title"_s, card.title},
                     {u"description"_s, card.description},
                     {u"icon"_s, card.icon},
                     {u"regular"_s, card.regular}});
    // The rows are replaced before the signal, so a handler of kindChanged already sees the new
    // cards.
    m_cardRows.setRows(rows);
    emit kindChanged();
}

// Signals only a real change, so entering the same card again causes no update. An empty title
// means that no card is highlighted.
void CatalogueHubState::setHovered(const QString& title)
{
    if (title == m_hovered)
        return;
    m_hovered = title;
    emit hoveredTitleChanged();
}

void CatalogueHubState::enter(const QString& title)
{
    setHovered(title);
}

void CatalogueHubState::leave(const QString& title)
{
    // A card left after the pointer already entered the next one keeps the new highlight.
    if (title == m_hovered)
        setHovered({});
}

void CatalogueHubState::open(int index)
{
    // An index outside the current table, such as -1 or one kept from a longer list, is ignored.
    if (index < 0 || index >= m_cards.size())
        return;
    const PageRequest& target = m_cards.at(index).target;
    pushPage(this, target.url, target.properties, lcLibrary);
}
