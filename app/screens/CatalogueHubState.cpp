/*
 * Serves a page of cards that each lead to another page. cardValues gives the view each card with
 * its index and this object, and the view hands that index back to open. The highlight is a single
 * title, changed through setHovered, which signals only real changes.
 */
#include "CatalogueHubState.h"

#include "services/AppException.h"
#include "views/MessageBar.h"
#include "views/RootNavigator.h"

#include <QDebug>

CatalogueHubState::CatalogueHubState(QList<Card> cards, QObject* parent) : QObject(parent), m_cards(std::move(cards)) {}

QVariantList CatalogueHubState::cardValues() const
{
    QVariantList values;
    for (int i = 0; i < m_cards.size(); ++i)
        values.append(QVariantMap{{u"title"_qs, m_cards.at(i).title},
                                  {u"description"_qs, m_cards.at(i).description},
                                  {u"icon"_qs, m_cards.at(i).icon},
                                  {u"regular"_qs, m_cards.at(i).regular},
                                  {u"index"_qs, i},
                                  {u"hub"_qs, QVariant::fromValue(static_cast<QObject*>(const_cast<CatalogueHubState*>(this)))}});
    return values;
}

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
    RootNavigator* nav = RootNavigator::root();
    if (index < 0 || index >= m_cards.size() || !nav)
        return;
    const PageRequest& target = m_cards.at(index).target;
    // A page that cannot be pushed leaves the hub usable: the error is logged and shown.
    try {
        nav->push(target.url, target.properties);
    } catch (const AppException& e) {
        qWarning().noquote() << "[Hub]" << e.message();
        MessageBar::instance()->showError(e.message());
    }
}
