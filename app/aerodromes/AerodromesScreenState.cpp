/*
 * Filters the built-in aerodromes by the search text into the shown model, and maps a tapped row
 * of that model to the chart page.
 */
#include "AerodromesScreenState.h"
#include "core/Logging.h"
#include "navigation/Navigation.h"


using namespace Qt::StringLiterals;

AerodromesScreenState::AerodromesScreenState(QObject* parent) : QObject(parent), m_shown(this)
{
    // Filled here because setSearchText ignores an unchanged text, so an empty search would not
    // fill the list.
    m_shown.setRows(aerodromes());
}

void AerodromesScreenState::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    _filterAerodromes();
}

void AerodromesScreenState::_filterAerodromes()
{
    QList<Aerodrome> rows;
    for (const Aerodrome& aerodrome : aerodromes())
        if (aerodrome.matches(m_searchText))
            rows.append(aerodrome);
    m_shown.setRows(rows);
}

void AerodromesScreenState::enter(int index)
{
    if (index == _hoveredIndex)
        return;
    _hoveredIndex = index;
    emit hoveredChanged();
}

void AerodromesScreenState::leave(int index)
{
    if (index != _hoveredIndex)
        return;
    _hoveredIndex = -1;
    emit hoveredChanged();
}

void AerodromesScreenState::open(int index)
{
    if (index < 0 || index >= m_shown.rows().size())
        return;
    // The index counts shown rows, not table rows, so it must be read from the filtered list.
    pushPage(this, Page::AerodromeCharts, {{u"aerodrome"_s, m_shown.rows().at(index).toJson().toVariantMap()}}, lcAerodromes);
}
