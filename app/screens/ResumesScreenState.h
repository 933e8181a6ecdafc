/*
 * Declares a QML type that adds just a constructor to its base.
 */
#pragma once
#include "screens/CatalogueScreenState.h"

// The course summaries.
class ResumesScreenState : public CatalogueScreenState {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ResumesScreenState(QObject* parent = nullptr);
};
