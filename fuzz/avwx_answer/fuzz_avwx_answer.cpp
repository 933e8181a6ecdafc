// The AVWX METAR and TAF answers as the OPMET board reads them.
#include "FuzzSupport.h"
#include "weather/AvwxService.h"

// The same decoded object is offered to both report types, each in its own try block, so an answer
// refused as a METAR is still read as a TAF.
void fuzz_avwx_answer(const QByteArray& input)
{
    QJsonObject answer;
    try {
        answer = AvwxService::answerObject(QString::fromUtf8(input));
    } catch (const AvwxDecodeError&) {
        // Bytes that give no answer object are an accepted outcome.
        return;
    }
    try {
        const AvwxMetar metar = AvwxMetar::fromJson(answer);
        fuzzRequire(metar.raw.size() <= Avwx::kMaxReportLength && metar.flightRules.size() <= Avwx::kMaxFieldLength,
                    "a METAR's texts are bounded");
    } catch (const AvwxDecodeError&) {
    }
    try {
        fuzzRequire(AvwxTaf::fromJson(answer).raw.size() <= Avwx::kMaxReportLength, "a TAF's text is bounded");
    } catch (const AvwxDecodeError&) {
    }
}
