/*
 * Declares a catalogue state whose single addition is its constructor.
 */
#pragma once
#include "screens/CatalogueScreenState.h"

// The regulations.
class ArretesListScreenState : public CatalogueScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ArretesListScreenState(QObject* parent = nullptr);
};
