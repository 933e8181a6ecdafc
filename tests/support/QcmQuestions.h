#pragma once
#include "training/qcm/QcmQuestion.h"

#include <QList>

// n questions of one category; question i has its right answer at i % 3.
inline QList<QcmQuestion> numberedQuestions(int n)
{
    using namespace Qt::StringLiterals;
    QList<QcmQuestion> out;
    for (int i = 0; i < n; ++i)
        out.append({u"Navigation"_s, u"Question %1"_s.arg(i + 1), {u"a"_s, u"b"_s, u"c"_s}, i % 3});
    return out;
}
