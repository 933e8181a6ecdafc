// The Q/R bank (assets/qr_data.txt) as the flash-card service reads it.
#include "FuzzSupport.h"
#include "training/flashcards/QuestionService.h"
#include "training/qcm/QcmQuestion.h"

void fuzz_qr_bank(const QByteArray& input)
{
    // There is no try here: parse has no accepted way to refuse, and bad input should simply yield
    // fewer cards or none.
    const QuestionList cards = QuestionService::parse(input);
    for (const Question& card : cards) {
        fuzzRequire(!card.question.isEmpty(), "a card has a question");
        fuzzRequire(card.question.size() <= QcmQuestion::kMaxTextLength && card.answer.size() <= QcmQuestion::kMaxTextLength,
                    "a card's texts are bounded");
        // The result is dropped; the split only has to cope with any answer text.
        splitQuestionContent(card.answer);
    }
}
