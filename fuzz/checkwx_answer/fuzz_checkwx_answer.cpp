// The CheckWX METAR and TAF answers as the dossier's OPMET pages read them.
#include "FuzzSupport.h"
#include "core/AppException.h"
#include "dossier/CheckWxAnswer.h"
#include "weather/AvwxMetar.h"

void fuzz_checkwx_answer(const QByteArray& input)
{
    try {
        fuzzRequire(CheckWxAnswer::reportText(input).size() <= Avwx::kMaxReportLength, "a report's text is bounded");
    } catch (const AppException&) {
    }
}
