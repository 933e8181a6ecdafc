#pragma once
#include <QString>
#include <memory>

class BookmarkStore;
class ExamStore;

// The process's training stores: this object owns them and hands them out (the services'
// handles reach them here).
class TrainingStores {
public:
    static TrainingStores& instance();

    BookmarkStore& bookmarks() { return *m_bookmarks; }
    ExamStore& exams() { return *m_exams; }

    // What the stores keep on this machine for a deleted account goes.
    void forgetAccount(const QString& uid);

private:
    TrainingStores();
    ~TrainingStores();

    std::unique_ptr<BookmarkStore> m_bookmarks;
    std::unique_ptr<ExamStore> m_exams;
};

// Hands the bookmarks and exam stores to the sign-in sync and starts their live mirrors.
void installTrainingStores();
