// The CheckWX METAR and TAF answers as the dossier's OPMET pages read them.
#include "FuzzSupport.h"
#include "core/AppException.h"
#include "dossier/CheckWxAnswer.h"

void fuzz_checkwx_answer(const QByteArray& input)
{
    try {
        CheckWxAnswer::reportText(input);
    } catch (const AppException&) {
    }
}
