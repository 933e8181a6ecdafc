#pragma once
#include <QString>

// One Q/R flash card: its category header, the question line and the answer (which may hold
// "IMG:::" markers followed by asset paths).
struct Question {
    QString category;
    QString question;
    QString answer;
};
