#pragma once
#include <QList>
#include <QString>

// One Q/R flash card: its category header, the question line and the answer (which may hold
// "IMG:::" markers followed by asset paths).
struct Question {
    QString category;
    QString question;
    QString answer;

    friend bool operator==(const Question&, const Question&) = default;
};

using QuestionList = QList<Question>;
