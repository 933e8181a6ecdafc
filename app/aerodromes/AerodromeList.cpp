/*
 * Answers a view's reads from a copied list of aerodromes, which setRows replaces whole inside a
 * model reset.
 */
#include "AerodromeList.h"

int AerodromeList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AerodromeList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Aerodrome& row = m_rows.at(index.row());
    switch (role) {
    case NameRole:
        return row.name;
    case IcaoRole:
        return row.icao;
    default:
        return {};
    }
}

QHash<int, QByteArray> AerodromeList::roleNames() const
{
    return {{NameRole, "name"}, {IcaoRole, "icao"}};
}

void AerodromeList::setRows(const QList<Aerodrome>& rows)
{
    // Taken while the old rows are still there; countChanged goes out after the reset, when
    // rowCount already gives the new size.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_rows = rows;
    endResetModel();
    if (countChanges)
        emit countChanged();
}
