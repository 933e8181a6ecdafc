#pragma once
#include "MassBalance.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The load form of one aircraft type: one row per field, with its label, unit, the text typed
// and the mark of a field whose value cannot be right.
class LoadStationModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the load sheet")
public:
    enum Role { LabelRole = Qt::UserRole + 1, UnitRole, TextRole, MarkRole };

    LoadStationModel(const MassBalance::AircraftSpec& spec, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // The text role is the one a view writes.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QStringList& texts() const { return m_texts; }
    // False when the row holds that text already.
    bool setText(int row, const QString& text);
    void setIssues(const QList<MassBalance::FieldIssue>& issues);
    MassBalance::FieldIssue issueAt(int row) const;

signals:
    void textChanged(int row);

private:
    QStringList m_labels;
    QStringList m_units;
    QStringList m_texts;
    QList<MassBalance::FieldIssue> m_issues;
};
