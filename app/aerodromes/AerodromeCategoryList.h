#pragma once
#include "Aerodrome.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// An aerodrome's chart categories as the chart screen shows them: the title, and the charts
// with their labels and hover keys (category position × 1000 + chart position).
class AerodromeCategoryList : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The chart screen's state holds its list")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role { TitleRole = Qt::UserRole + 1, ChartsRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AerodromeChart>& categories() const { return m_categories; }
    void setCategories(const QList<AerodromeChart>& categories);

    static int keyOf(int category, int chart) { return category * 1000 + chart; }

signals:
    void countChanged();

private:
    QList<AerodromeChart> m_categories;
};
