/*
 * Supplies the shared catalogue list with its title and file rows.
 */
#include "ArretesListScreenState.h"

#include "services/DocumentCatalogues.h"

ArretesListScreenState::ArretesListScreenState(QObject* parent)
    : CatalogueScreenState(u"ARRETES"_qs, fileRows(DocumentCatalogues::arretes(), DocumentCatalogues::arretesBase()), parent)
{
}
