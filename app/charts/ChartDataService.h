#pragma once
#include "ChartCatalogue.h"

#include <QString>
#include <functional>
#include <span>

// What the built-in chart catalogues share: tables of (label, code) rows, and series of
// charts whose image addresses lie in the chart server's archive and are made of the codes.
class ChartDataService {
public:
    // One row of a catalogue table: what the user reads, and what the image's file name holds.
    struct Code {
        const char16_t* label;
        const char16_t* code;
    };

protected:
    static QString text(const char16_t* s) { return QString::fromUtf16(s); }
    // The address of `path` in the chart server's archive: "otemsi/" gives ".../aeroweb/otemsi/".
    static QString archived(const char16_t* path);
    // The series `name` with one chart for each row of `times`, in their order: the row's
    // label, and the address that `address` makes of the row's code.
    static ChartSeries series(const char16_t* name, std::span<const Code> times,
                              const std::function<QString(const QString& code)>& address);
};
