#pragma once
#include "NotamListModel.h"

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

// The NOTAMs found that pass the location and number filters. A filter that changes removes and
// inserts rows, so the cards still shown keep their place and their state.
class NotamFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the NOTAM step's lists come from its state")
public:
    explicit NotamFilterModel(NotamListModel* source, QObject* parent = nullptr);

    // Every location when empty.
    void setLocation(const QString& location);
    // The NOTAMs whose title holds it, in any case; every NOTAM when empty.
    void setNumberQuery(const QString& query);

    // The record shown at `row`.
    const Notam& notamAt(int row) const;
    QList<Notam> notams() const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    NotamListModel* m_source;
    QString m_location;
    QString m_query;
};
