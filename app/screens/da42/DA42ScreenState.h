#pragma once
#include "screens/CatalogueScreenState.h"

// The DA42 VI documents, searched with an English hint.
class DA42ScreenState : public CatalogueScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DA42ScreenState(QObject* parent = nullptr);
};
