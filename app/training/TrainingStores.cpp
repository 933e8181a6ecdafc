#include "TrainingStores.h"

#include "training/TrainingSync.h"
#include "training/bookmarks/BookmarksService.h"
#include "training/exams/ExamStorageService.h"
#include "training/TrainingMirror.h"

void installTrainingStores()
{
    TrainingSync::setStores([] { return std::make_unique<BookmarksService>(); },
                            [] { return std::make_unique<ExamStorageService>(); });
    TrainingSync::setForgetAccount([](const QString& uid) {
        BookmarksService::mirror().forgetAccount(uid);
        ExamStorageService::mirror().forgetAccount(uid);
    });
    // The first instance of each follows the sign-in state from now on.
    BookmarksService bookmarks;
    ExamStorageService exams;
}
