/*
 * Presents a list of dossier records to item views through named roles. setDossiers() replaces the
 * whole list within a model reset, and later queries are answered from the model's own list.
 */
#pragma once
#include "DossierInfo.h"

#include <QAbstractListModel>

// The dossiers shown by the archive, in order; each row numbered from 1.
class DossierListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, CategoryRole, DateRole, NumberRole, IdRole, FilePathRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setDossiers(const QList<DossierInfo>& dossiers);
    const QList<DossierInfo>& dossiers() const { return m_dossiers; }

private:
    QList<DossierInfo> m_dossiers;
};
