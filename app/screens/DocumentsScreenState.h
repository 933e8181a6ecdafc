#pragma once
#include "screens/CatalogueHubState.h"

// The documents hub: regulations, ICAO annexes and aerodromes.
class DocumentsScreenState : public CatalogueHubState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DocumentsScreenState(QObject* parent = nullptr);
};
