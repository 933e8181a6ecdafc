#pragma once
#include "Question.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

// Reads the Q/R bank, assets/qr_data.txt: category header lines, numbered question lines ending
// in "?", and the answer lines that follow each question.
class QuestionService {
public:
    // Reads and parses the asset again at each call, on a worker thread; the cards come back
    // through the event loop. Throws AppException when it cannot be read.
    QCoro::Task<QuestionList> loadQuestions();

    // The cards of `text`, in text order. Never fails: lines that fit no rule are dropped, and a
    // card whose question or answer is longer than QcmQuestion::kMaxTextLength is left out with
    // a line in the log.
    static QuestionList parse(const QString& text);
    static QuestionList parse(const QByteArray& utf8);

    // The category headers, in the order they are tested.
    static const QStringList& headers();

    static constexpr const char* kAsset = ":/assets/qr_data.txt";
};
