/*
 * Serves a list of maps to Qt's views, one map per row and one numbered role per name. setRows
 * compares old and new rows by position, not by identity, and announces only what differs, so a
 * row put in at the front makes the rows after it compare with shifted neighbours.
 */
#include "RowListModel.h"

RowListModel::RowListModel(QByteArrayList roles, QObject* parent)
    : QAbstractListModel(parent), m_roles(std::move(roles))
{
}

int RowListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant RowListModel::data(const QModelIndex& index, int role) const
{
    // Undoes the numbering of roleNames(): Qt::UserRole + 1 is role 0, and built-in roles such as
    // Qt::DisplayRole come out negative.
    const int at = role - Qt::UserRole - 1;
    if (!index.isValid() || at < 0 || at >= m_roles.size())
        return {};
    return value(index.row(), m_roles.at(at));
}

QHash<int, QByteArray> RowListModel::roleNames() const
{
    QHash<int, QByteArray> names;
    for (int i = 0; i < m_roles.size(); ++i)
        names.insert(Qt::UserRole + 1 + i, m_roles.at(i));
    return names;
}

QVariant RowListModel::value(int row, const QByteArray& role) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(QString::fromUtf8(role));
}

void RowListModel::setRows(QList<QVariantMap> rows)
{
    const int kept = int(std::min(rows.size(), m_rows.size()));
    for (int i = 0; i < kept; ++i) {
        if (rows.at(i) == m_rows.at(i))
            continue;
        m_rows[i] = rows.at(i);
        emit dataChanged(index(i), index(i));
    }
    if (rows.size() > m_rows.size()) {
        // The last index is inclusive: going from 3 rows to 5 announces 3 to 4, before m_rows
        // changes.
        beginInsertRows({}, int(m_rows.size()), int(rows.size()) - 1);
        m_rows.append(rows.mid(m_rows.size()));
        endInsertRows();
    } else if (rows.size() < m_rows.size()) {
        beginRemoveRows({}, int(rows.size()), int(m_rows.size()) - 1);
        m_rows.resize(rows.size());
        endRemoveRows();
    } else {
        // Same length, so countChanged stays silent.
        return;
    }
    emit countChanged();
}
