/*
 * Fills the shared catalogue screen with the DA42 document rows.
 */
#include "DA42ScreenState.h"

#include "services/DocumentCatalogues.h"

DA42ScreenState::DA42ScreenState(QObject* parent)
    : CatalogueScreenState(u"DA42 VI Documents"_qs, documentRows(DocumentCatalogues::da42Documents()), parent, u"Search…"_qs)
{
}
