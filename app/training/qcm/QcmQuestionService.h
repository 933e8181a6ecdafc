#pragma once
#include "QcmQuestion.h"

#include <QByteArray>
#include <QCoroTask>

// Reads the question bank, assets/qcm_data.json: an object of categories, each an array of
// {"question", "options", "correctOptionIndex"}.
class QcmQuestionService {
public:
    // Reads and decodes the asset again at each call, on a worker thread; the bank comes back
    // through the event loop. Throws AppException on any fault.
    QCoro::Task<QcmBank> loadQuestions();

    // The bank in `json`, categories and questions in text order. A question or category whose
    // text is longer than QcmQuestion::kMaxTextLength is left out, with a line in the log; any
    // other fault throws AppException.
    static QcmBank parse(const QByteArray& json);

    static constexpr const char* kAsset = ":/assets/qcm_data.json";
};
