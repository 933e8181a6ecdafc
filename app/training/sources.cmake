skyvane_domain_sources(
    TrainingDates.cpp TrainingDates.h
    TrainingMerge.h
    RecordStore.h
    TrainingMirror.cpp TrainingMirror.h
    TrainingStores.cpp TrainingStores.h
    TrainingSync.cpp TrainingSync.h
    bookmarks/BookmarkItem.cpp bookmarks/BookmarkItem.h
    bookmarks/BookmarksService.cpp bookmarks/BookmarksService.h
    exams/ExamClock.cpp exams/ExamClock.h
    exams/ExamRecord.cpp exams/ExamRecord.h
    exams/ExamSession.cpp exams/ExamSession.h
    exams/ExamStorageService.cpp exams/ExamStorageService.h
    flashcards/Question.h
    flashcards/QuestionService.cpp flashcards/QuestionService.h
    media/TrainingMedia.cpp media/TrainingMedia.h
    qcm/QcmQuestion.cpp qcm/QcmQuestion.h
    qcm/QcmQuestionService.cpp qcm/QcmQuestionService.h
)
skyvane_screen_sources(
    TrainingDialogs.cpp TrainingDialogs.h
    bookmarks/BookmarkListModel.cpp bookmarks/BookmarkListModel.h
    bookmarks/BookmarkNote.cpp bookmarks/BookmarkNote.h
    bookmarks/BookmarksScreenState.cpp bookmarks/BookmarksScreenState.h
    cpl/CplScreenState.cpp cpl/CplScreenState.h
    exams/ExamRetest.cpp exams/ExamRetest.h
    exams/ExamReviewScreenState.cpp exams/ExamReviewScreenState.h
    exams/MyExamsScreenState.cpp exams/MyExamsScreenState.h
    exams/QcmResultsScreenState.cpp exams/QcmResultsScreenState.h
    flashcards/QrScreenState.cpp flashcards/QrScreenState.h
    flashcards/QuizScreenState.cpp flashcards/QuizScreenState.h
    media/EnglishL4State.cpp media/EnglishL4State.h
    qcm/QcmCategoryScreenState.cpp qcm/QcmCategoryScreenState.h
    qcm/QcmOptionModel.cpp qcm/QcmOptionModel.h
    qcm/QcmQuizScreenState.cpp qcm/QcmQuizScreenState.h
)
