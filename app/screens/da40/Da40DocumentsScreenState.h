/*
 * Declares a QML catalogue screen that adds only its constructor.
 */
#pragma once
#include "screens/CatalogueScreenState.h"

// The DA40 NG documents.
class Da40DocumentsScreenState : public CatalogueScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit Da40DocumentsScreenState(QObject* parent = nullptr);
};
