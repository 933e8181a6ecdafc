#pragma once
#include "merge/PdfMergeModule.h"

#include <QString>

// The merge module (pdfmerge in the program's library folder), loaded with an entry point's
// first use. An entry point is null when the module cannot be loaded or lacks it; `error` then
// says why.
namespace PdfMergeLoader {
SkyvaneMergePdfsFn mergePdfs(QString* error);
SkyvaneEmbedJpegsFn embedJpegs(QString* error);
} // namespace PdfMergeLoader
