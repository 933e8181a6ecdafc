#pragma once
#include "training/TrainingSync.h"
#include "ExamRecord.h"

#include <QCoroTask>
#include <chrono>

class TrainingMirror;

// The exam history: the local list under "exam_records_v1", mirrored to users/<uid>/exams/<id>.
// Instances hold nothing; the first one starts the live mirror.
class ExamStorageService : public TrainingStore {
public:
    ExamStorageService();

    static constexpr const char* kKey = "exam_records_v1";

    // Newest first, one record per id (a finished record before an unfinished one).
    // The operations on the local history are plain functions (a failed write throws to the
    // caller); the cloud part runs behind them in the store's queue.
    QList<ExamRecord> getAll();
    // Throws AppException when the preferences cannot be written or the id is not one.
    void upsert(const ExamRecord& record);
    // The running exam's state of the moment, written on its own (the history is not rewritten):
    // it merges with the stored unfinished record of its id as upsert does, and it is folded
    // into the history by the next upsert, deletion or clearing of that id. Its cloud copy is
    // sent at most once every kCloudInterval.
    // `inBackground`: the disk's part is left to the worker (else it is done before this returns).
    void saveRunning(const ExamRecord& record, bool inBackground = false);
    static constexpr std::chrono::seconds kCloudInterval{15};
    void deleteById(const QString& id);
    void clearAll();
    QCoro::Task<> syncFromCloud() override;
    QCoro::Task<> pushAllToCloud() override;

    // The store's shared state: its change signal and cloud queue.
    static TrainingMirror& mirror();

    // The list as stored, synchronously.
    static QList<ExamRecord> records();

    // The running exams' states, kept apart from the history in a file of their own that a
    // worker thread writes (the newest state wins): a second of an exam never waits for the disk.
    // Each state is marked with its account: only that account's history shows it, pushes it
    // or drops it.
    static QList<ExamRecord> runningExams();
    // Reads the file again at its next use, as a new start of the program would.
    static void reloadRunning();
    // Returns once the states handed to the worker are on disk.
    static void waitForRunningWrites();
};
