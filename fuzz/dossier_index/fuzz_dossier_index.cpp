// The dossier archive's index (<documents>/dossiers/dossiers.json) as the archive reads it.
#include "FuzzSupport.h"
#include "core/AppException.h"
#include "dossier/DossierService.h"

#include <QFile>

void fuzz_dossier_index(const QByteArray& input)
{
    const QString folder = DossierService::dossiersFolder();
    fuzzEmptyFolder(folder);
    {
        QFile file(DossierService::indexPath());
        fuzzRequire(file.open(QIODevice::WriteOnly) && file.write(input) == input.size(), "the index is written");
    }
    DossierService::Index first;
    try {
        first = DossierService::_readDossiers();
    } catch (const AppException&) {
        fuzzEmptyFolder(folder);
        return;
    }
    // A rewrite keeps every record and every element it could not read.
    DossierService::_writeDossiers(first);
    const DossierService::Index second = DossierService::_readDossiers();
    fuzzRequire(second.records == first.records, "the rewritten index keeps its records");
    fuzzRequire(second.unreadable == first.unreadable, "the rewritten index keeps what it could not read");
    fuzzEmptyFolder(folder);
}
