#pragma once
#include "Notam.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>

// NOTAM records as rows for the views: the step's cards and its chips.
class NotamListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the NOTAM step's lists come from its state")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, TextRole, IcaoLocationRole, ClassificationRole, SelectedRole };

    // Whether a record is in the selection.
    using IsSelected = std::function<bool(const Notam&)>;

    explicit NotamListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_notams.size()); }
    const QList<Notam>& notams() const { return m_notams; }
    void setNotams(const QList<Notam>& notams);
    void setIsSelected(IsSelected isSelected) { m_isSelected = std::move(isSelected); }
    // The selection changed: every row's check box is read again.
    void selectionChanged();

signals:
    void countChanged();

private:
    QList<Notam> m_notams;
    IsSelected m_isSelected;
};
