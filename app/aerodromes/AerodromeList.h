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
    enum Role {
        NameRole = Qt::UserRole + 1,
        IcaoRole,
        ListRole,  // the screen state that holds the list, for the row's actions
    };

    explicit AerodromeList(QObject* list = nullptr) : m_list(list) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Aerodrome>& rows() const { return m_rows; }
    void setRows(const QList<Aerodrome>& rows);

signals:
    void countChanged();

private:
    QObject* m_list;
    QList<Aerodrome> m_rows;
};
