#pragma once
#include <QAbstractListModel>
#include <QByteArrayList>
#include <QList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The rows of a list or repeater that a screen's state shows: each row holds a value per named
// role (a row's map, keyed by role name). New rows replace the old ones in place: a row that
// changed says so, the rows beyond the old count are inserted and those beyond the new count
// removed, so the delegates of the rows still shown stay.
class RowListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a screen's state holds its rows")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    explicit RowListModel(QByteArrayList roles, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    const QList<QVariantMap>& rows() const { return m_rows; }
    // The value of `role` in the row at `row`; invalid outside the rows.
    QVariant value(int row, const QByteArray& role) const;
    void setRows(QList<QVariantMap> rows);

signals:
    void countChanged();

private:
    QByteArrayList m_roles;
    QList<QVariantMap> m_rows;
};
