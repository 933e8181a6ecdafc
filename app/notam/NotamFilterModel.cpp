/*
 * Narrows a NotamListModel to the rows that match both the location and the title query. The
 * setters store a filter and have the rows tested again; notamAt() and notams() map visible rows
 * back to the source records.
 */
#include "NotamFilterModel.h"

NotamFilterModel::NotamFilterModel(NotamListModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source)
{
    setSourceModel(source);
}

void NotamFilterModel::setLocation(const QString& location)
{
    if (location == m_location)
        return;
    m_location = location;
    invalidateRowsFilter();
}

void NotamFilterModel::setNumberQuery(const QString& query)
{
    const QString lowered = query.toLower();
    // Compared in lower case, so going from "a12" to "A12" tests nothing again.
    if (lowered == m_query)
        return;
    m_query = lowered;
    invalidateRowsFilter();
}

const Notam& NotamFilterModel::notamAt(int row) const
{
    // The row must exist. The reference points into the source list and holds until setNotams()
    // replaces it.
    return m_source->notams().at(mapToSource(index(row, 0)).row());
}

QList<Notam> NotamFilterModel::notams() const
{
    QList<Notam> shown;
    shown.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row)
        shown.append(notamAt(row));
    return shown;
}

bool NotamFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const Notam& notam = m_source->notams().at(sourceRow);
    if (!m_location.isEmpty() && notam.icaoLocation != m_location)
        return false;
    return m_query.isEmpty() || notam.title.toLower().contains(m_query);
}
