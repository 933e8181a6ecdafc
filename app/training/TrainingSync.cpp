#include "TrainingSync.h"

namespace {
TrainingSync::Factory s_bookmarks;
TrainingSync::Factory s_exams;
} // namespace

namespace TrainingSync {

void setStores(Factory bookmarks, Factory exams)
{
    s_bookmarks = std::move(bookmarks);
    s_exams = std::move(exams);
}

QCoro::Task<> run()
{
    try {
        if (s_bookmarks)
            co_await s_bookmarks()->syncFromCloud();
        if (s_exams)
            co_await s_exams()->syncFromCloud();
        if (s_bookmarks)
            co_await s_bookmarks()->pushAllToCloud();
        if (s_exams)
            co_await s_exams()->pushAllToCloud();
    } catch (...) {
    }
}

} // namespace TrainingSync
