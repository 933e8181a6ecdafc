#pragma once
#include "training/RecordStore.h"
#include "ExamRecord.h"

#include <QCoroTask>
#include <chrono>
#include <functional>
#include <memory>

// What an exam record decides in its store.
struct ExamTraits {
    using Record = ExamRecord;
    static constexpr const char* kCollection = "exams";
    static constexpr const char* kKey = "exam_records_v1";
    static constexpr const char* kNoun = "exam";
    static constexpr bool kKeepsDuplicates = false;
    static constexpr bool kIdFromDocument = false;
    static QStringList members() { return ExamRecord::members() + QcmQuestion::members(); }
    static bool newer(const ExamRecord& a, const ExamRecord& b) { return a.date > b.date; }
    static void check(const ExamRecord&) {}
    // Of two records with one id: a finished one before an unfinished one, else the newer.
    static bool preferred(const ExamRecord& candidate, const ExamRecord& kept);
    // A finished record is never taken back to an unfinished one.
    static bool keepsLocal(const ExamRecord& mine, const ExamRecord& theirs) { return mine.completed && !theirs.completed; }
    // A finished record wins, whatever the dates; else the newer.
    static bool replaces(const ExamRecord& mine, const ExamRecord& theirs);
};

class RunningFile;

// The exam history: the local list under "exam_records_v1", mirrored to users/<uid>/exams/<id>,
// with the running exams' states beside it.
class ExamStore : public RecordStore<ExamTraits> {
public:
    ExamStore();
    ~ExamStore() override;

    // The history with the running exams of its owner folded in.
    QList<ExamRecord> list() override;

    // The running exams of the account the local history belongs to.
    QList<ExamRecord> running();
    void writeRunning(const QList<ExamRecord>& list, bool inBackground = false);
    void dropRunning(const std::function<bool(const ExamRecord&)>& gone);
    void reloadRunning();
    void waitForRunningWrites();

    // When each running exam's cloud copy was last sent.
    QHash<QString, std::chrono::milliseconds> cloudSent;

    // The deleted account's running exams go with its lists.
    void forgetAccount(const QString& uid) override;

protected:
    void claimed(const QString& previous, const QString& uid) override;
    void cleared() override { writeRunning({}); }

private:
    std::unique_ptr<RunningFile> m_running;
};

// A handle on the process's exam store (TrainingStores); the first one starts the live mirror.
class ExamStorageService : public RecordStoreHandle<ExamStore> {
public:
    ExamStorageService();
    using RecordStoreHandle::RecordStoreHandle;

    static constexpr const char* kKey = ExamTraits::kKey;

    // getAll(): newest first, one record per id (a finished record before an unfinished one).
    // The operations on the local history are plain functions (a failed write throws to the
    // caller); the cloud part runs behind them in the store's queue.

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
