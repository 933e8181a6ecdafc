#pragma once
#include "screens/CatalogueScreenState.h"

#include <QVariantList>

// The state of a hub page: its cards and the title of the card under the pointer.
class CatalogueHubState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the hub screens' states")
    Q_PROPERTY(QString hoveredTitle READ hoveredTitle NOTIFY hoveredTitleChanged)
    Q_PROPERTY(QVariantList cards READ cardValues CONSTANT)
public:
    struct Card {
        QString title;
        QString description;
        QString icon;      // an icon-font code point
        bool regular;      // the icon's regular style instead of the solid one
        PageRequest target;
    };

    explicit CatalogueHubState(QList<Card> cards, QObject* parent = nullptr);

    QString hoveredTitle() const { return m_hovered; }
    const QList<Card>& cardList() const { return m_cards; }
    // For the view: title, description, icon, regular and index of each card, and this state.
    QVariantList cardValues() const;

    // The pointer entered or left the card with this title.
    Q_INVOKABLE void enter(const QString& title);
    Q_INVOKABLE void leave(const QString& title);
    // Pushes the target of the card at `index`.
    Q_INVOKABLE void open(int index);

signals:
    void hoveredTitleChanged();

private:
    void setHovered(const QString& title);

    QList<Card> m_cards;
    QString m_hovered;
};
