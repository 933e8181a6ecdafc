#include "ExamStorageService.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "core/Timeout.h"
#include "training/TrainingMerge.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

void sortNewestFirst(QList<ExamRecord>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const ExamRecord& a, const ExamRecord& b) { return a.date > b.date; });
}

// Of two records with one id: a finished one before an unfinished one, else the newer.
bool preferred(const ExamRecord& candidate, const ExamRecord& kept)
{
    if (candidate.completed != kept.completed)
        return candidate.completed;
    return candidate.date > kept.date;
}

QJsonArray toArray(const QList<ExamRecord>& list)
{
    QJsonArray out;
    for (const ExamRecord& r : list)
        out.append(r.toJson());
    return out;
}

// Reads cloud documents; one that cannot be read, is out of bounds or whose content names
// another document is skipped.
QList<ExamRecord> readDocuments(TrainingMirror& mirror, const QList<DocumentSnapshot>& docs)
{
    QList<ExamRecord> out;
    for (const DocumentSnapshot& doc : docs) {
        try {
            ExamRecord r = ExamRecord::fromJson(doc.data);
            if (r.id != doc.id)
                throw AppException(u"the record names another document"_s);
            out.append(std::move(r));
        } catch (const AppException& e) {
            qCInfo(lcTraining).noquote() << "The cloud exam" << doc.id << "is skipped:" << e.message();
            // The cloud keeps it; a copy too large for the preferences is not made.
            if (!TrainingMirror::isTooLarge(doc.data))
                mirror.keepAside(doc.data);
        }
    }
    return out;
}

class ExamMirror : public TrainingMirror {
public:
    ExamMirror() : TrainingMirror(u"exams"_s, QString::fromLatin1(ExamStorageService::kKey)) {}

protected:
    QCoro::Task<> pushLocal(QString uid) override
    {
        for (const QJsonValue& v : readArray()) {
            try {
                const ExamRecord r = ExamRecord::fromJson(v.toObject());
                co_await cloudSet(uid, r.id, r.toJson());
            } catch (const AppException&) {
                // kept aside by the next read
            }
        }
    }

    void applySnapshot(const QList<DocumentSnapshot>& docs) override
    {
        // A finished record is never taken back to an unfinished one.
        QList<ExamRecord> result = TrainingMerge::snapshot(
            *this, readDocuments(*this, docs), ExamStorageService::records(),
            [](const ExamRecord& mine, const ExamRecord& theirs) { return mine.completed && !theirs.completed; });
        sortNewestFirst(result);
        writeArray(toArray(result));
        emit changed();
    }
};

} // namespace

TrainingMirror& ExamStorageService::mirror()
{
    static ExamMirror* s_mirror = new ExamMirror;
    return *s_mirror;
}

ExamStorageService::ExamStorageService()
{
    mirror().ensureStarted();
}

QList<ExamRecord> ExamStorageService::records()
{
    TrainingMirror& m = mirror();
    const QJsonArray array = m.readArray();
    QList<ExamRecord> kept;
    QHash<QString, qsizetype> position;
    bool changed = false;
    for (const QJsonValue& v : array) {
        try {
            if (!v.isObject())
                throw AppException(u"not an object"_s);
            ExamRecord r = ExamRecord::fromJson(v.toObject());
            const auto at = position.constFind(r.id);
            if (at == position.cend()) {
                position.insert(r.id, kept.size());
                kept.append(std::move(r));
            } else {
                if (preferred(r, kept[*at]))
                    kept[*at] = std::move(r);
                changed = true;
            }
        } catch (const AppException& e) {
            // One unreadable record is set aside; the others stay.
            qCInfo(lcTraining).noquote() << "An unreadable exam record is set aside:" << e.message();
            m.keepAside(v);
            changed = true;
        }
    }
    sortNewestFirst(kept);
    if (changed) {
        try {
            m.writeArray(toArray(kept));
        } catch (const AppException& e) {
            qCWarning(lcTraining).noquote() << "The exam history could not be rewritten:" << e.message();
        }
    }
    return kept;
}

QCoro::Task<QList<ExamRecord>> ExamStorageService::getAll()
{
    co_return records();
}

QCoro::Task<> ExamStorageService::upsert(ExamRecord record)
{
    if (!TrainingMirror::isValidId(record.id))
        throw AppException(u"Not an exam id: \""_s + record.id + u"\""_s);
    TrainingMirror& m = mirror();
    QList<ExamRecord> list = records();
    const auto found = std::find_if(list.begin(), list.end(), [&](const ExamRecord& r) { return r.id == record.id; });
    bool send = true;
    if (found == list.end()) {
        list.prepend(record);
    } else if (found->completed && !record.completed) {
        // A finished exam stays finished.
        send = false;
    } else if (!found->completed && !record.completed) {
        ExamRecord merged = record;
        merged.date = record.date > found->date ? record.date : found->date;
        merged.completed = false;
        merged.remainingSeconds = record.remainingSeconds > 0 ? record.remainingSeconds
                                  : found->remainingSeconds > 0 ? found->remainingSeconds
                                                                : record.remainingSeconds;
        merged.currentIndex = std::max(record.currentIndex, found->currentIndex);
        *found = merged;
    } else {
        *found = record;
    }
    if (send) {
        m.writeArray(toArray(list));
        emit m.changed();
        if (const std::optional<QString> uid = m.signedInUid())
            m.cloudSetLater(*uid, record.id, record.toJson());
    }
    co_return;
}

QCoro::Task<> ExamStorageService::deleteById(QString id)
{
    TrainingMirror& m = mirror();
    QList<ExamRecord> list = records();
    list.removeIf([&](const ExamRecord& r) { return r.id == id; });
    m.writeArray(toArray(list));
    emit m.changed();
    if (const std::optional<QString> uid = m.signedInUid(); uid && TrainingMirror::isValidId(id))
        m.cloudRemoveLater(*uid, id);
    co_return;
}

QCoro::Task<> ExamStorageService::clearAll()
{
    TrainingMirror& m = mirror();
    const QList<ExamRecord> list = records();
    m.removeList();
    emit m.changed();
    if (const std::optional<QString> uid = m.signedInUid()) {
        for (const ExamRecord& r : list)
            m.cloudRemoveLater(*uid, r.id);
        m.cloudClearLater(*uid);
    }
    co_return;
}

QCoro::Task<> ExamStorageService::syncFromCloud()
{
    TrainingMirror& m = mirror();
    const std::optional<QString> uid = m.signedInUid();
    if (!uid)
        co_return;
    try {
        // Writes on their way land first, so the pull cannot bring back what they change.
        co_await withTimeout(m.idle(), TrainingMirror::timeLimit());
        const QList<DocumentSnapshot> docs = co_await m.fetchAll(*uid);
        if (m.signedInUid() != uid)
            co_return;
        const QList<ExamRecord> cloud = readDocuments(m, docs);
        if (cloud.isEmpty())
            co_return;
        QList<ExamRecord> merged =
            TrainingMerge::pull(m, records(), cloud, [](const ExamRecord& mine, const ExamRecord& theirs) {
                if (mine.completed != theirs.completed)
                    return theirs.completed;  // finished wins, whatever the dates
                return mine.date < theirs.date;
            });
        sortNewestFirst(merged);
        m.writeArray(toArray(merged));
    } catch (const std::exception& e) {
        qCInfo(lcTraining).noquote() << "The exam pull failed:" << e.what();
    }
}

QCoro::Task<> ExamStorageService::pushAllToCloud()
{
    TrainingMirror& m = mirror();
    const std::optional<QString> uid = m.signedInUid();
    if (!uid)
        co_return;
    try {
        for (const ExamRecord& r : records())
            co_await m.cloudSet(*uid, r.id, r.toJson());
    } catch (const std::exception& e) {
        qCInfo(lcTraining).noquote() << "The exam push stopped:" << e.what();
    }
}
