/*
 * Fills the shared catalogue screen with the Garmin document rows.
 */
#include "GarminScreenState.h"

#include "services/DocumentCatalogues.h"

GarminScreenState::GarminScreenState(QObject* parent)
    : CatalogueScreenState(u"GARMIN"_qs, documentRows(DocumentCatalogues::garminDocuments()), parent)
{
}
