#include "QcmOptionModel.h"

void QcmOptionModel::setOptions(const QStringList& options, const QList<QColor>& fills)
{
    if (options == m_options) {
        m_fills = fills;
        if (!m_options.isEmpty())
            emit dataChanged(index(0), index(int(m_options.size()) - 1), {FillRole});
        return;
    }
    beginResetModel();
    m_options = options;
    m_fills = fills;
    endResetModel();
}

int QcmOptionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant QcmOptionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_options.size())
        return {};
    switch (role) {
    case LetterRole:
        return letter(index.row());
    case TextRole:
        return m_options.at(index.row());
    case FillRole:
        return m_fills.value(index.row());
    case OwnerRole:
        return QVariant::fromValue(m_owner);
    default:
        return {};
    }
}

QHash<int, QByteArray> QcmOptionModel::roleNames() const
{
    return {{LetterRole, "letter"}, {TextRole, "text"}, {FillRole, "fill"}, {OwnerRole, "owner"}};
}
