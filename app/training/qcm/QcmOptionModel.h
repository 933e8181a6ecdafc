#pragma once
#include <QAbstractListModel>
#include <QColor>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The option tiles of the question on screen: "A - text" and the tile's fill.
class QcmOptionModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the run screen's state")
public:
    enum Role { LetterRole = Qt::UserRole + 1, TextRole, FillRole, OwnerRole };
    using QAbstractListModel::QAbstractListModel;

    // The run state the tiles answer to.
    void setOwner(QObject* owner) { m_owner = owner; }
    void setOptions(const QStringList& options, const QList<QColor>& fills);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString letter(int row) const { return QString(QChar(u'A' + row)); }
    QColor fill(int row) const { return m_fills.value(row); }

private:
    QStringList m_options;
    QList<QColor> m_fills;
    QObject* m_owner = nullptr;
};
