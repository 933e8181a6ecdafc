// The QCM bank (assets/qcm_data.json) as the question service reads it.
#include "FuzzSupport.h"
#include "core/AppException.h"
#include "training/qcm/QcmQuestionService.h"

void fuzz_qcm_bank(const QByteArray& input)
{
    QcmBank bank;
    try {
        bank = QcmQuestionService::parse(input);
    } catch (const AppException&) {
        return;
    }
    for (const QcmCategory& category : bank) {
        fuzzRequire(category.first.size() <= QcmQuestion::kMaxTextLength, "a category name is bounded");
        for (const QcmQuestion& question : category.second) {
            fuzzRequire(question.boundsFault().isEmpty(), "a question's texts are bounded");
            // Questions travel inside exam records and bookmarks: they must come back whole.
            fuzzRequire(QcmQuestion::fromJson(question.toJson()) == question, "a question survives its JSON");
            fuzzRequire(QcmQuestion::fromVariant(question.toVariant()) == question, "a question survives its variant");
            splitQuestionContent(question.question);
        }
    }
}
