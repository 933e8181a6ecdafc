/*
 * Serves a flat list of NOTAM records to the views, one role per field plus a tick state. The tick
 * state is not stored: data() asks the function given to setIsSelected(), so the owner must call
 * selectionChanged() when the answer may differ.
 */
#include "NotamListModel.h"

NotamListModel::NotamListModel(QObject* parent) : QAbstractListModel(parent) {}

int NotamListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a row, and rows of a flat list have no children.
    return parent.isValid() ? 0 : int(m_notams.size());
}

QVariant NotamListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Notam& notam = m_notams.at(index.row());
    switch (role) {
    case IdRole:
        return notam.id;
    case TitleRole:
        return notam.title;
    case TextRole:
        return notam.text;
    case IcaoLocationRole:
        return notam.icaoLocation;
    case ClassificationRole:
        return notam.classification;
    case SelectedRole:
        return m_isSelected ? m_isSelected(notam) : false;
    default:
        return {};
    }
}

QHash<int, QByteArray> NotamListModel::roleNames() const
{
    return {{IdRole, "notamId"},
            {TitleRole, "title"},
            {TextRole, "text"},
            {IcaoLocationRole, "icaoLocation"},
            {ClassificationRole, "classification"},
            {SelectedRole, "selected"}};
}

void NotamListModel::setNotams(const QList<Notam>& notams)
{
    // Taken before the list is replaced, but announced after the reset, when count() gives the new
    // value.
    const bool countChanges = notams.size() != m_notams.size();
    beginResetModel();
    m_notams = notams;
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void NotamListModel::selectionChanged()
{
    // An empty list has no first or last row to name in the signal.
    if (!m_notams.isEmpty())
        emit dataChanged(index(0), index(int(m_notams.size()) - 1), {SelectedRole});
}
