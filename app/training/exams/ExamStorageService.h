#pragma once
#include "training/TrainingSync.h"
#include "ExamRecord.h"

#include <QCoroTask>
#include <chrono>

class TrainingMirror;

// The exam history: the local list under "exam_records_v1", mirrored to users/<uid>/exams/<id>.
// Instances hold nothing; the first one starts the live mirror. Every operation is done when
// its local part is; the cloud part runs behind it in the store's one queue.
class ExamStorageService : public TrainingStore {
public:
    ExamStorageService();

    static constexpr const char* kKey = "exam_records_v1";

    // Newest first, one record per id (a finished record before an unfinished one).
    QCoro::Task<QList<ExamRecord>> getAll();
    // Throws AppException when the preferences cannot be written or the id is not one.
    QCoro::Task<> upsert(ExamRecord record);
    // The running exam's state of the moment, written on its own (the history is not rewritten):
    // it merges with the stored unfinished record of its id as upsert does, and it is folded
    // into the history by the next upsert, deletion or clearing of that id. Its cloud copy is
    // sent at most once every kCloudInterval.
    // `inBackground`: the disk's part is left to the worker (else it is done before this returns).
    QCoro::Task<> saveRunning(ExamRecord record, bool inBackground = false);
    static constexpr std::chrono::seconds kCloudInterval{15};
    QCoro::Task<> deleteById(QString id);
    QCoro::Task<> clearAll();
    QCoro::Task<> syncFromCloud() override;
    QCoro::Task<> pushAllToCloud() override;

    // The store's shared state: its change signal and cloud queue.
    static TrainingMirror& mirror();

    // The list as stored, synchronously.
    static QList<ExamRecord> records();

    // The running exams' states, kept apart from the history in a file of their own that a
    // worker thread writes (the newest state wins): a second of an exam never waits for the disk.
    static QList<ExamRecord> runningExams();
    static void clearRunning();
    // Returns once the states handed to the worker are on disk.
    static void waitForRunningWrites();
};
