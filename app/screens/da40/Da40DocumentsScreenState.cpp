/*
 * Fills the shared catalogue screen with the DA40 document rows, titled "Documents".
 */
#include "Da40DocumentsScreenState.h"

#include "services/DocumentCatalogues.h"

Da40DocumentsScreenState::Da40DocumentsScreenState(QObject* parent)
    : CatalogueScreenState(u"Documents"_qs, documentRows(DocumentCatalogues::da40Documents()), parent)
{
}
