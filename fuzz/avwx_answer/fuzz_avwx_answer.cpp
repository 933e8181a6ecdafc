// The AVWX METAR and TAF answers as the OPMET board reads them.
#include "FuzzSupport.h"
#include "weather/AvwxService.h"

void fuzz_avwx_answer(const QByteArray& input)
{
    QJsonObject answer;
    try {
        answer = AvwxService::answerObject(QString::fromUtf8(input));
    } catch (const AvwxDecodeError&) {
        return;
    }
    try {
        AvwxMetar::fromJson(answer);
    } catch (const AvwxDecodeError&) {
    }
    try {
        AvwxTaf::fromJson(answer);
    } catch (const AvwxDecodeError&) {
    }
}
