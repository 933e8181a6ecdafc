/*
 * Passes a title and rows built from a document catalogue to its base.
 */
#include "ResumesScreenState.h"

#include "services/DocumentCatalogues.h"

ResumesScreenState::ResumesScreenState(QObject* parent)
    : CatalogueScreenState(u"RESUMES"_qs, fileRows(DocumentCatalogues::resumes(), DocumentCatalogues::resumesBase()), parent)
{
}
