#pragma once
#include "ExamRecord.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <optional>
#include <utility>

// The mistakes of an exam and their retest as a new timed exam, shared by the results, the
// history and the review.
namespace ExamRetest {

// A question is missed when its answer is absent (also past the end of the answers) or is not
// its correct option.
bool isCorrect(const ExamRecord& record, int index);

struct Mistakes {
    QList<QcmQuestion> questions;  // in exam order
    QStringList categories;        // each once, in order of first appearance
};
Mistakes mistakesOf(const ExamRecord& record);
bool hasMistakes(const ExamRecord& record);

// The retest's page and construction values; none when nothing was missed.
std::optional<std::pair<QUrl, QVariantMap>> retestPage(const ExamRecord& record);

// Pushes the retest above `from`'s page, or shows "Aucune erreur à ré-essayer".
void start(const QObject* from, const ExamRecord& record);

inline const QString kNoMistakes = QStringLiteral("Aucune erreur à ré-essayer");

} // namespace ExamRetest
