#include "TrainingStores.h"

#include "training/TrainingSync.h"
#include "training/bookmarks/BookmarksService.h"
#include "training/exams/ExamStorageService.h"

TrainingStores& TrainingStores::instance()
{
    // Never destroyed: a store's queue may still hold work when the program ends.
    static TrainingStores* s_stores = new TrainingStores;
    return *s_stores;
}

TrainingStores::TrainingStores() : m_bookmarks(std::make_unique<BookmarkStore>()), m_exams(std::make_unique<ExamStore>())
{
}

TrainingStores::~TrainingStores() = default;

void TrainingStores::forgetAccount(const QString& uid)
{
    m_bookmarks->forgetAccount(uid);
    m_exams->forgetAccount(uid);
}

void installTrainingStores()
{
    TrainingSync::setStores([] { return std::make_unique<BookmarksService>(); },
                            [] { return std::make_unique<ExamStorageService>(); });
    TrainingSync::setForgetAccount([](const QString& uid) { TrainingStores::instance().forgetAccount(uid); });
    // The first instance of each follows the sign-in state from now on.
    BookmarksService bookmarks;
    ExamStorageService exams;
}
