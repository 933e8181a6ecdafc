// The PDF merge, in a module of its own: qpdf and what it needs (GnuTLS among others) are loaded
// with the first merge rather than with the application.
#include "PdfMergeModule.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#ifdef _WIN32
#define SKYVANE_MERGE_EXPORT __declspec(dllexport)
#else
#define SKYVANE_MERGE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" SKYVANE_MERGE_EXPORT bool skyvane_merge_pdfs(const char* const* inputs, int count, const char* output,
                                                        char* error, size_t errorSize)
{
    try {
        std::vector<std::unique_ptr<QPDF>> opened;
        QPDF merged;
        merged.emptyPDF();
        QPDFPageDocumentHelper target(merged);
        for (int i = 0; i < count; ++i) {
            auto input = std::make_unique<QPDF>();
            input->setSuppressWarnings(true);
            input->processFile(inputs[i]);
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*input).getAllPages())
                target.addPage(page, false);
            opened.push_back(std::move(input));
        }
        QPDFWriter writer(merged, output);
        writer.setStaticID(false);
        writer.write();
        return true;
    } catch (const std::exception& e) {
        if (errorSize > 0) {
            std::strncpy(error, e.what(), errorSize - 1);
            error[errorSize - 1] = '\0';
        }
        return false;
    }
}
