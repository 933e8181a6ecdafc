#pragma once
#include "DossierInfo.h"
#include "PdfService.h"
#include "wizard/WizardData.h"

#include <QCoroTask>
#include <QDateTime>

// A new dossier from the wizard's data: its PDF, its record in the archive, its cloud copy.
namespace DossierGeneration {

// What the PDF is built from and the record the archive keeps of it (no file path yet), for a
// dossier made at `now`.
struct Plan {
    DossierRequest request;
    DossierInfo info;
};
Plan plan(const WizardData& wizard, const OpmetResult& opmet, const QDateTime& now);

// Builds, writes and records the dossier; starts the upload when a user is signed in.
// Answers the written file.
QCoro::Task<QString> generate(WizardData wizard, OpmetResult opmet, PdfService pdf);

} // namespace DossierGeneration
