// Exam records: the stored local list (the preference "exam_records_v1") as the exam store
// reads it, and the same input as one cloud document.
#include "FuzzSupport.h"
#include "core/AppException.h"
#include "platform/PreferenceStore.h"
#include "training/exams/ExamStorageService.h"

#include <QJsonDocument>

void fuzz_exam_records(const QByteArray& input)
{
    PreferenceStore& prefs = PreferenceStore::instance();
    const QString key = QString::fromLatin1(ExamStorageService::kKey);
    prefs.remove(key + QStringLiteral("_unreadable"));
    prefs.setString(key, QString::fromUtf8(input));
    const QList<ExamRecord> first = ExamStorageService::records();
    // What the store rewrote reads back the same.
    const QList<ExamRecord> second = ExamStorageService::records();
    fuzzRequire(second.size() == first.size(), "the rewritten list keeps every record");
    for (qsizetype i = 0; i < first.size(); ++i)
        fuzzRequire(second[i].toJson() == first[i].toJson(), "a rewritten record reads back the same");

    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (!document.isObject())
        return;
    try {
        const ExamRecord record = ExamRecord::fromJson(document.object());
        const ExamRecord back = ExamRecord::fromJson(record.toJson());
        fuzzRequire(back.toJson() == record.toJson(), "a cloud record survives its JSON");
        fuzzRequire(ExamRecord::fromVariant(record.toVariant()).toJson() == record.toJson(),
                    "a cloud record survives its variant");
        record.countCorrect();
    } catch (const AppException&) {
    }
}
