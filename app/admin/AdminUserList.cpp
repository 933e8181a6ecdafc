/*
 * Serves user rows to a QML view: setRows() replaces the whole list, and setRole() later fills in
 * single roles as they arrive.
 */
#include "AdminUserList.h"

QVariant AdminUserList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case UidRole:
        return row.uid;
    case EmailRole:
        return row.email;
    case IsAdminRole:
        return row.isAdmin;
    case LoadingRole:
        return row.loading;
    default:
        return {};
    }
}

QHash<int, QByteArray> AdminUserList::roleNames() const
{
    return {{UidRole, "uid"}, {EmailRole, "email"}, {IsAdminRole, "isAdmin"}, {LoadingRole, "loading"}};
}

void AdminUserList::setRows(QList<Row> rows)
{
    // The swap must lie between the two reset calls, or views would keep indexes into the old
    // rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void AdminUserList::setRole(const QString& uid, bool isAdmin)
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].uid != uid)
            continue;
        m_rows[i].isAdmin = isAdmin;
        m_rows[i].loading = false;
        // Naming the two roles spares views from reading the others again. A uid no longer listed
        // changes nothing.
        emit dataChanged(index(int(i)), index(int(i)), {IsAdminRole, LoadingRole});
    }
}
