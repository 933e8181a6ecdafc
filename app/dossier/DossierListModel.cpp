/*
 * Answers a view's queries from the stored records: the row picks the record and the role picks
 * the field, with the date turned into text. An invalid index, a row past the end or an unknown
 * role gives an empty value.
 */
#include "DossierListModel.h"

using namespace Qt::StringLiterals;

int DossierListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_dossiers.size());
}

QVariant DossierListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_dossiers.size())
        return {};
    const DossierInfo& info = m_dossiers.at(index.row());
    switch (role) {
    case NameRole:
        return info.name;
    case CategoryRole:
        return info.category;
    case DateRole:
        return info.productionDate.toString(u"dd/MM/yy HH:mm"_s);
    case NumberRole:
        return index.row() + 1;
    case IdRole:
        return info.id;
    case FilePathRole:
        return info.filePath;
    default:
        return {};
    }
}

QHash<int, QByteArray> DossierListModel::roleNames() const
{
    return {{NameRole, "name"}, {CategoryRole, "category"}, {DateRole, "date"},
            {NumberRole, "number"}, {IdRole, "dossierId"}, {FilePathRole, "filePath"}};
}

void DossierListModel::setDossiers(const QList<DossierInfo>& dossiers)
{
    // The list is swapped between the two reset calls, so attached views drop their old indexes
    // and ask for the rows anew.
    beginResetModel();
    m_dossiers = dossiers;
    endResetModel();
}
