#pragma once
#include <QObject>
#include "ui/RowListModel.h"

#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The home hub's ten entries and what each opens.
class HomeScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RowListModel* entries READ entries CONSTANT)
    Q_PROPERTY(QVariantMap user MEMBER m_user NOTIFY userChanged)
    Q_PROPERTY(QString creditText READ creditText CONSTANT)
    // The label of the desktop button under the mouse.
    Q_PROPERTY(QString hoveredLabel MEMBER m_hoveredLabel NOTIFY hoveredLabelChanged)
public:
    explicit HomeScreenState(QObject* parent = nullptr);

    // Each entry: "label", "narrowLabel", "glyph", "regular".
    RowListModel* entries() { return &m_entries; }
    QString creditText() const;

    Q_INVOKABLE void open(int index);
    Q_INVOKABLE void openOpmetBoard();
    Q_INVOKABLE void openCredit();

signals:
    void userChanged();
    void hoveredLabelChanged();

private:
    RowListModel m_entries;
    QVariantMap m_user;
    QString m_hoveredLabel;
};
