// One cloud dossier document (users/<uid>/dossiers/<id>) as the cloud copy reads it.
#include "FuzzSupport.h"
#include "core/AppException.h"
#include "dossier/CloudDossierService.h"

#include <QJsonDocument>

void fuzz_dossier_cloud(const QByteArray& input)
{
    const QJsonDocument json = QJsonDocument::fromJson(input);
    if (!json.isObject())
        return;
    DocumentSnapshot document;
    // The id, path and user are fixed and agree with each other. Only the fields come from the
    // input, so every refusal below stems from the document's data.
    document.id = QStringLiteral("d1");
    document.path = QStringLiteral("users/u1/dossiers/d1");
    document.exists = true;
    document.data = json.object();
    std::optional<CloudDossierService::CloudRecord> record;
    try {
        record = CloudDossierService::readRecord(QStringLiteral("u1"), document);
    } catch (const AppException&) {
        return;
    }
    // A document can be turned down in two ways, by an exception or by an empty result, and both
    // end the run quietly.
    if (!record)
        return;
    fuzzRequire(CloudDossierService::isSafeId(record->info.id), "the id may stand in a path");
    fuzzRequire(record->storagePath == CloudDossierService::storagePathOf(QStringLiteral("u1"), record->info.id),
                "the stored file is the dossier's own");
    const QString& name = record->fileName;
    // An empty name is allowed. Otherwise "plan.PDF" passes, while "a/plan.pdf" fails on the slash
    // and ".pdf" on its leading dot.
    fuzzRequire(name.isEmpty() || (!name.contains(u'/') && !name.contains(u'\\') && !name.startsWith(u'.')
                                   && name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)),
                "the file name is a plain PDF name");
    // The record joins the local index: it must read back from there.
    DossierInfo info = record->info;
    // The path is set before the comparison, so it has to survive the JSON too.
    info.filePath = QStringLiteral("/tmp/") + (name.isEmpty() ? QStringLiteral("d1.pdf") : name);
    try {
        fuzzRequire(DossierInfo::fromJson(info.toJson()) == info, "the record reads back from the index");
    } catch (const AppException&) {
        // The record was already accepted above, so a throw here counts as a failure.
        fuzzRequire(false, "the record reads back from the index");
    }
}
