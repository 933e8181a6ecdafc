#pragma once
#include <cstddef>

// Entry point of the merge module: joins the PDF files `inputs` page by page, in order, into
// `output`. On failure returns false with the reason in `error` (cut to `errorSize`).
extern "C" {
using SkyvaneMergePdfsFn = bool (*)(const char* const* inputs, int count, const char* output, char* error,
                                    size_t errorSize);
inline constexpr const char kSkyvaneMergePdfsSymbol[] = "skyvane_merge_pdfs";
}
