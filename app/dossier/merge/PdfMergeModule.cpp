// The PDF merge, in a module of its own: qpdf and what it needs (GnuTLS among others) are loaded
// with the first merge rather than with the application.
#include "PdfMergeModule.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstring>
#include <exception>
#include <stdexcept>
#include <fstream>
#include <iterator>
#include <string>
#include <memory>
#include <vector>

#ifdef _WIN32
#define SKYVANE_MERGE_EXPORT __declspec(dllexport)
#else
// The loader finds these functions by name at run time, so they must be exported, and extern "C"
// keeps the names equal to the symbol constants in the header.
#define SKYVANE_MERGE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// Runs `build` for the document it makes and writes that to `output`; false with the reason
// in `error` when anything fails.
template <typename Build> bool writeDocument(const char* output, char* error, size_t errorSize, Build build)
{
    try {
        // Must live until write() returns: qpdf reads the stream data of copied pages from their
        // source document only then. Declared before `pdf`, it is also destroyed after it.
        std::vector<std::unique_ptr<QPDF>> inputs;
        QPDF pdf;
        build(pdf, inputs);
        QPDFWriter writer(pdf, output);
        writer.setStaticID(false);
        writer.write();
        return true;
    } catch (const std::exception& e) {
        // strncpy adds no terminator when the text fills the space, so the last byte is set by
        // hand: a 1024-byte buffer holds at most 1023 bytes of the reason. A size of 0 leaves the
        // buffer alone.
        if (errorSize > 0) {
            std::strncpy(error, e.what(), errorSize - 1);
            error[errorSize - 1] = '\0';
        }
        return false;
    }
}

} // namespace

extern "C" SKYVANE_MERGE_EXPORT bool skyvane_embed_jpegs(const char* input, const char* output, int standInWidth,
                                                         int firstStandInHeight, const char* const* jpegs,
                                                         const int* widths, const int* heights, const int* components,
                                                         int count, char* error, size_t errorSize)
{
    return writeDocument(output, error, errorSize, [&](QPDF& pdf, std::vector<std::unique_ptr<QPDF>>&) {
        pdf.setSuppressWarnings(true);
        pdf.processFile(input);
        for (QPDFObjectHandle& object : pdf.getAllObjects()) {
            if (!object.isStream())
                continue;
            QPDFObjectHandle dict = object.getDict();
            if (!dict.getKey("/Subtype").isNameAndEquals("/Image") || !dict.getKey("/Width").isInteger()
                || !dict.getKey("/Height").isInteger())
                continue;
            // The height carries the image's index: with firstStandInHeight 100 and count 3,
            // heights 100 to 102 select images 0 to 2. Drawn images of another width or height are
            // left as they are.
            const long long i = dict.getKey("/Height").getIntValue() - firstStandInHeight;
            if (dict.getKey("/Width").getIntValue() != standInWidth || i < 0 || i >= count)
                continue;
            std::ifstream file(jpegs[i], std::ios::binary);
            const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // A file that cannot be opened leaves the stream failed without end of file, and the
            // throw then abandons the whole document.
            if (!file.good() && !file.eof())
                throw std::runtime_error("cannot read a chart image");
            // The JPEG bytes go in without being decoded; the filter name tells the reader to
            // decode them, and the null stands for no decode parameters.
            object.replaceStreamData(data, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
            for (const char* key : {"/SMask", "/Mask", "/Decode", "/ImageMask", "/Intent"})
                dict.removeKey(key);
            dict.replaceKey("/Width", QPDFObjectHandle::newInteger(widths[i]));
            dict.replaceKey("/Height", QPDFObjectHandle::newInteger(heights[i]));
            dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
            dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName(components[i] == 1 ? "/DeviceGray" : "/DeviceRGB"));
        }
    });
}

extern "C" SKYVANE_MERGE_EXPORT bool skyvane_merge_pdfs_titled(const char* const* inputs, int count, const char* output,
                                                        const char* title, char* error, size_t errorSize)
{
    return writeDocument(output, error, errorSize, [&](QPDF& merged, std::vector<std::unique_ptr<QPDF>>& opened) {
        // Gives the target its catalogue and page tree, which the two helpers below work on.
        merged.emptyPDF();
        QPDFPageDocumentHelper target(merged);
        QPDFAcroFormDocumentHelper targetForm(merged);
        for (int i = 0; i < count; ++i) {
            auto input = std::make_unique<QPDF>();
            input->setSuppressWarnings(true);
            input->processFile(inputs[i]);
            QPDFAcroFormDocumentHelper inputForm(*input);
            // addPage has to come before the form step: copyForeignObject on a page already copied
            // returns that existing copy, so the fields are attached to the page that was added.
            // The `false` appends at the end, keeping the page order.
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*input).getAllPages()) {
                target.addPage(page, false);
                // The page's fields join the merged form, renamed where their names clash.
                if (inputForm.hasAcroForm())
                    targetForm.fixCopiedAnnotations(merged.copyForeignObject(page.getObjectHandle()),
                                                    page.getObjectHandle(), inputForm);
            }
            // Keeps the input open beyond this loop, until the merged document is written.
            opened.push_back(std::move(input));
        }
        // The PDF format wants /Info as an indirect object. It is new, so the inputs' own titles
        // and authors do not carry over.
        QPDFObjectHandle info = merged.makeIndirectObject(QPDFObjectHandle::newDictionary());
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title ? title : ""));
        merged.getTrailer().replaceKey("/Info", info);
    });
}
