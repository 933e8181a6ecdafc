#pragma once
#include "screens/CatalogueHubState.h"

// The DA40 NG hub: Garmin manuals, the training videos and the aircraft documents.
class Da40ScreenState : public CatalogueHubState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit Da40ScreenState(QObject* parent = nullptr);
};
