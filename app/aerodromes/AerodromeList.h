/*
 * Declares a flat model over a copy of some aerodromes, read by views through its roles and by C++
 * through rows().
 */
#pragma once
#include "Aerodrome.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// Aerodromes as a list view shows them: name and ICAO code, in the order given.
class AerodromeList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state holds its list")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { NameRole = Qt::UserRole + 1, IcaoRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Row positions here are those of the model; the next setRows replaces the contents behind
    // this reference.
    const QList<Aerodrome>& rows() const { return m_rows; }
    void setRows(const QList<Aerodrome>& rows);

signals:
    void countChanged();

private:
    QList<Aerodrome> m_rows;
};
