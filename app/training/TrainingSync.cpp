/*
 * Keeps three callbacks in file-local variables, so this code works through the TrainingStore
 * interface without naming the concrete services. The setters have to come first: until then run
 * and forgetAccount finish without doing anything, since an empty std::function tests false.
 */
#include "TrainingSync.h"

namespace {
TrainingSync::Factory s_bookmarks;
TrainingSync::Factory s_exams;
TrainingSync::Forget s_forget;
} // namespace

namespace TrainingSync {

void setStores(Factory bookmarks, Factory exams)
{
    s_bookmarks = std::move(bookmarks);
    s_exams = std::move(exams);
}

void setForgetAccount(Forget forget)
{
    s_forget = std::move(forget);
}

void forgetAccount(const QString& uid)
{
    if (s_forget)
        s_forget(uid);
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
