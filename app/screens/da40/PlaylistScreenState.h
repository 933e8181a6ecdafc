#pragma once
#include "screens/CatalogueScreenState.h"

// The DA40 NG training videos: a tap plays one, with the videos shown at that moment as the
// player's playlist.
class PlaylistScreenState : public CatalogueScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    static const QUrl kPlayer;

    explicit PlaylistScreenState(QObject* parent = nullptr);

    PageRequest requestFor(int index) const override;
    // Grid columns for a body of this width: one per 200, from 2 to 8.
    Q_INVOKABLE static int columnsFor(qreal width);
};
