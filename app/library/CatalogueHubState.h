#pragma once
#include "CatalogueScreenState.h"


// The state of a hub page: its cards, from the table in CatalogueHubState.cpp, and the title of
// the card under the pointer.
class CatalogueHubState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QString hoveredTitle READ hoveredTitle NOTIFY hoveredTitleChanged)
    // "title", "description", "icon" and "regular" of each card.
    Q_PROPERTY(RowListModel* cards READ cards CONSTANT)
public:
    enum class Kind {
        None,
        Documents,  // regulations, ICAO annexes and aerodromes
        Da40,       // Garmin manuals, the training videos and the aircraft documents
    };
    Q_ENUM(Kind)

    struct Card {
        QString title;
        QString description;
        QString icon;      // an icon-font code point
        bool regular;      // the icon's regular style instead of the solid one
        PageRequest target;
    };

    explicit CatalogueHubState(QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);

    QString hoveredTitle() const { return m_hovered; }
    const QList<Card>& cardList() const { return m_cards; }
    RowListModel* cards() { return &m_cardRows; }

    // The pointer entered or left the card with this title.
    Q_INVOKABLE void enter(const QString& title);
    Q_INVOKABLE void leave(const QString& title);
    // Pushes the target of the card at `index`.
    Q_INVOKABLE void open(int index);

signals:
    void kindChanged();
    void hoveredTitleChanged();

private:
    void setHovered(const QString& title);

    Kind m_kind = Kind::None;
    QList<Card> m_cards;
    QString m_hovered;
    RowListModel m_cardRows;
};
