/*
 * Serves a copy of the chart categories to QML as a flat model, replaced whole by setCategories
 * inside a model reset.
 */
#include "AerodromeCategoryList.h"

#include <QVariantList>
#include <QVariantMap>

using namespace Qt::StringLiterals;

int AerodromeCategoryList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_categories.size());
}

QVariant AerodromeCategoryList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_categories.size())
        return {};
    const AerodromeChart& category = m_categories.at(index.row());
    if (role == TitleRole)
        return category.title;
    if (role != ChartsRole)
        return {};
    QVariantList charts;
    // The key packs both positions: row 2, chart 3 gives 2003, which
    // AerodromeChartsScreenState::open splits again.
    for (int i = 0; i < category.urls.size(); ++i)
        charts.append(QVariantMap{{u"label"_s, AerodromeCharts::label(category.urls.at(i))},
                                  {u"key"_s, keyOf(index.row(), i)}});
    return charts;
}

QHash<int, QByteArray> AerodromeCategoryList::roleNames() const
{
    return {{TitleRole, "title"}, {ChartsRole, "charts"}};
}

void AerodromeCategoryList::setCategories(const QList<AerodromeChart>& categories)
{
    // Compared before the assignment; afterwards both sizes are equal and countChanged would not
    // be emitted.
    const bool countChanges = categories.size() != m_categories.size();
    beginResetModel();
    m_categories = categories;
    endResetModel();
    if (countChanges)
        emit countChanged();
}
