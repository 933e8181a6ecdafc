// Exam records: the stored local list (the preference "exam_records_v1") as the exam store
// reads it, and the same input as one cloud document.
#include "FuzzSupport.h"
#include "core/AppException.h"
#include "platform/PreferenceStore.h"
#include "training/TrainingMirror.h"
#include "training/exams/ExamStorageService.h"

#include <QJsonDocument>

namespace {

// What a record that was read always holds, whatever the input.
void requireBounds(const ExamRecord& r)
{
    fuzzRequire(r.durationMinutes >= 0 && r.durationMinutes <= ExamRecord::kMaxDurationMinutes, "a duration within a day");
    // The product is taken in 64 bits so that it cannot overflow before the comparison. A duration
    // of 90 minutes allows at most 5400 seconds left.
    fuzzRequire(r.remainingSeconds >= 0 && qint64(r.remainingSeconds) <= qint64(r.durationMinutes) * 60,
                "no more time left than the duration");
    fuzzRequire(r.total == r.questions.size() && r.score >= 0 && r.score <= r.total, "a score within the questions");
    // The loop below indexes the answers by question position, so the sizes are compared first.
    fuzzRequire(r.userAnswers.size() == r.questions.size(), "one answer per question");
    // An absent answer passes. With four options a given answer must be 0 to 3, and a question
    // without options admits only an absent one.
    for (qsizetype i = 0; i < r.questions.size(); ++i)
        fuzzRequire(!r.userAnswers[i] || (*r.userAnswers[i] >= 0 && *r.userAnswers[i] < r.questions[i].options.size()),
                    "an answer among the options");
    fuzzRequire(!TrainingMirror::isTooLarge(r.toJson()), "a record within the size of a document");
    for (const QString& category : r.categories)
        fuzzRequire(category.size() <= QcmQuestion::kMaxTextLength, "a category name is bounded");
    for (const QcmQuestion& q : r.questions)
        fuzzRequire(q.boundsFault().isEmpty(), "a question's texts are bounded");
}

} // namespace

void fuzz_exam_records(const QByteArray& input)
{
    PreferenceStore& prefs = PreferenceStore::instance();
    const QString key = QString::fromLatin1(ExamStorageService::kKey);
    // Clears what an earlier input may have left in the shared store, so each run starts from its
    // own list.
    prefs.remove(key + QStringLiteral("_unreadable"));
    prefs.setString(key, QString::fromUtf8(input));
    const QList<ExamRecord> first = ExamStorageService::records();
    // What the store rewrote reads back the same.
    const QList<ExamRecord> second = ExamStorageService::records();
    // Equal sizes come first because the loop uses one index for both lists.
    fuzzRequire(second.size() == first.size(), "the rewritten list keeps every record");
    for (qsizetype i = 0; i < first.size(); ++i) {
        fuzzRequire(second[i].toJson() == first[i].toJson(), "a rewritten record reads back the same");
        requireBounds(first[i]);
    }

    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (!document.isObject())
        return;
    try {
        const ExamRecord record = ExamRecord::fromJson(document.object());
        // A cloud document is held to the same bounds as a stored record, and only an AppException
        // while reading it is accepted as a refusal.
        requireBounds(record);
        const ExamRecord back = ExamRecord::fromJson(record.toJson());
        // The JSON forms are compared, so a field that toJson leaves out would go unnoticed here.
        fuzzRequire(back.toJson() == record.toJson(), "a cloud record survives its JSON");
        fuzzRequire(ExamRecord::fromVariant(record.toVariant()).toJson() == record.toJson(),
                    "a cloud record survives its variant");
        // The result is dropped: the call only has to get through any record that was accepted.
        record.countCorrect();
    } catch (const AppException&) {
    }
}
