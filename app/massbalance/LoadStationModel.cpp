/*
 * Serves the load form to item views from parallel lists with one entry per field: labels and
 * units are taken from the spec once, texts and issues change. A view's edit passes from setData
 * to setText, which stores it and signals the change, while marks arrive separately through
 * setIssues and leave the texts alone.
 */
#include "LoadStationModel.h"

using namespace MassBalance;

LoadStationModel::LoadStationModel(const AircraftSpec& spec, QObject* parent)
    : QAbstractListModel(parent), m_labels(spec.fieldLabels()), m_units(spec.fieldUnits()),
      m_texts(spec.fieldCount()), m_issues(spec.fieldCount(), FieldIssue::None)
{
}

int LoadStationModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_labels.size());
}

QVariant LoadStationModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_labels.size())
        return {};
    const int row = index.row();
    switch (role) {
    case LabelRole:
        return m_labels[row];
    case UnitRole:
        return m_units[row];
    case TextRole:
        return m_texts[row];
    case MarkRole:
        return issueText(m_issues[row]);
    default:
        return {};
    }
}

QHash<int, QByteArray> LoadStationModel::roleNames() const
{
    return {{LabelRole, "label"}, {UnitRole, "unit"}, {TextRole, "text"}, {MarkRole, "mark"}};
}

bool LoadStationModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Values that are not a QString are refused, not converted.
    if (role != TextRole || !index.isValid() || value.typeId() != QMetaType::QString)
        return false;
    setText(index.row(), value.toString());
    return true;
}

Qt::ItemFlags LoadStationModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

bool LoadStationModel::setText(int row, const QString& text)
{
    // Equal text emits nothing, so a listener writing the same text back cannot start a loop.
    if (row < 0 || row >= m_texts.size() || m_texts[row] == text)
        return false;
    m_texts[row] = text;
    emit dataChanged(index(row), index(row), {TextRole});
    emit textChanged(row);
    return true;
}

void LoadStationModel::setIssues(const QList<FieldIssue>& issues)
{
    // A shorter list leaves the marks of the remaining rows as they were; surplus entries are
    // ignored.
    for (int row = 0; row < m_issues.size() && row < issues.size(); ++row) {
        if (m_issues[row] == issues[row])
            continue;
        m_issues[row] = issues[row];
        emit dataChanged(index(row), index(row), {MarkRole});
    }
}

FieldIssue LoadStationModel::issueAt(int row) const
{
    return row >= 0 && row < m_issues.size() ? m_issues[row] : FieldIssue::None;
}
