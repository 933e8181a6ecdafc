/*
 * Fills the shared catalogue list with files that sit under one base address.
 */
#include "AnnexesOaciListScreenState.h"

#include "services/DocumentCatalogues.h"

AnnexesOaciListScreenState::AnnexesOaciListScreenState(QObject* parent)
    : CatalogueScreenState(u"ANNEXES OACI"_qs, fileRows(DocumentCatalogues::annexesOaci(), DocumentCatalogues::annexesOaciBase()), parent)
{
}
