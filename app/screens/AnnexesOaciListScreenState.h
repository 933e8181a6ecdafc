/*
 * Declares a catalogue state that adds only its own constructor.
 */
#pragma once
#include "screens/CatalogueScreenState.h"

// The ICAO annexes.
class AnnexesOaciListScreenState : public CatalogueScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AnnexesOaciListScreenState(QObject* parent = nullptr);
};
