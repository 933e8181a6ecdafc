/*
 * Keeps the aerodrome and its category model in step, and resolves the keys that model hands out
 * back to a chart address for the PDF viewer.
 */
#include "AerodromeChartsScreenState.h"
#include "core/Logging.h"
#include "navigation/Navigation.h"


#include <QJsonObject>

using namespace Qt::StringLiterals;

void AerodromeChartsScreenState::setAerodrome(const Aerodrome& aerodrome)
{
    m_aerodrome = aerodrome;
    // Filled before the signal, so that listeners to aerodromeChanged find the new categories.
    m_categories.setCategories(aerodrome.charts);
    emit aerodromeChanged();
}

void AerodromeChartsScreenState::setAerodromeValue(const QVariant& value)
{
    setAerodrome(Aerodrome::fromJson(QJsonObject::fromVariantMap(value.toMap())));
}

void AerodromeChartsScreenState::enter(int key)
{
    if (key == _hoveredKey)
        return;
    _hoveredKey = key;
    emit hoveredChanged();
}

void AerodromeChartsScreenState::leave(int key)
{
    if (key != _hoveredKey)
        return;
    _hoveredKey = -1;
    emit hoveredChanged();
}

void AerodromeChartsScreenState::open(int key)
{
    // Key 2003 gives category 2, chart 3. A negative key needs its own check: -1 / 1000 is 0,
    // which could pass as a category, while -1 % 1000 is -1.
    const int category = key / 1000;
    const int chart = key % 1000;
    if (key < 0 || category >= m_aerodrome.charts.size() || chart >= m_aerodrome.charts.at(category).urls.size())
        return;
    const QString url = m_aerodrome.charts.at(category).urls.at(chart);
    pushPage(this, Page::PdfViewer,
             {{u"source"_s, AerodromeCharts::encodedAddress(url)}, {u"title"_s, AerodromeCharts::label(url)}}, lcAerodromes);
}
