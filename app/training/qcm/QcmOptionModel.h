#pragma once
#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The option tiles of the question on screen: "A - text" and the tile's tone, which the view
// colours from the design tokens: "neutral", "chosen" (an exam's answer), "right" and "wrong"
// (a study answer shown).
class QcmOptionModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the run screen's state")
public:
    enum Role { LetterRole = Qt::UserRole + 1, TextRole, ToneRole };
    using QAbstractListModel::QAbstractListModel;

    // The run state the tiles answer to.
    void setOptions(const QStringList& options, const QStringList& tones);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString letter(int row) const { return QString(QChar(u'A' + row)); }
    QString tone(int row) const { return m_tones.value(row); }

private:
    QStringList m_options;
    QStringList m_tones;
};
