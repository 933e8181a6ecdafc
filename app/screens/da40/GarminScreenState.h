/*
 * Declares a QML catalogue screen that adds only its constructor.
 */
#pragma once
#include "screens/CatalogueScreenState.h"

// The G1000 manuals.
class GarminScreenState : public CatalogueScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit GarminScreenState(QObject* parent = nullptr);
};
