#pragma once
#include <cstddef>

// Entry point of the merge module: joins the PDF files `inputs` page by page, in order, into
// `output`, their form fields with them, under the document title `title` (UTF-8). On failure
// returns false with the reason in `error` (cut to `errorSize`).
extern "C" {
using SkyvaneMergePdfsFn = bool (*)(const char* const* inputs, int count, const char* output, const char* title,
                                    char* error, size_t errorSize);
inline constexpr const char kSkyvaneMergePdfsSymbol[] = "skyvane_merge_pdfs_titled";

// Puts JPEG files in the PDF `input` as they are, into `output`: image i (from 0) of `count`
// takes the place of the drawn stand-in image `standInWidth` wide and `firstStandInHeight` + i
// high, with its own size and number of colour components (1 or 3).
using SkyvaneEmbedJpegsFn = bool (*)(const char* input, const char* output, int standInWidth, int firstStandInHeight,
                                     const char* const* jpegs, const int* widths, const int* heights,
                                     const int* components, int count, char* error, size_t errorSize);
inline constexpr const char kSkyvaneEmbedJpegsSymbol[] = "skyvane_embed_jpegs";
}
