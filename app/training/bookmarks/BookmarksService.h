#pragma once
#include "training/TrainingSync.h"
#include "BookmarkItem.h"
#include "training/flashcards/Question.h"
#include "training/qcm/QcmQuestion.h"

#include <QCoroTask>

class TrainingMirror;

// The bookmarks with their notes: the local list under "bookmarks_v1", mirrored to
// users/<uid>/bookmarks/<id>. Instances hold nothing; the first one starts the live mirror.
// Every operation is done when its local part is; the cloud part runs behind it.
class BookmarksService : public TrainingStore {
public:
    BookmarksService();

    static constexpr const char* kKey = "bookmarks_v1";

    QCoro::Task<QList<BookmarkItem>> getAll();
    QCoro::Task<bool> isBookmarked(QString id);
    QCoro::Task<std::optional<QString>> noteFor(QString id);

    static QString qidFor(const QcmQuestion& question);
    static QString qidForQr(const Question& card);
    static QString legacyQcmIdFor(const QcmQuestion& question);

    QCoro::Task<> toggleBookmark(QcmQuestion question, std::optional<QString> note = std::nullopt);
    QCoro::Task<> toggleBookmarkQr(Question card, std::optional<QString> note = std::nullopt);
    QCoro::Task<> upsert(BookmarkItem item);
    QCoro::Task<> updateNote(QString id, std::optional<QString> note);
    QCoro::Task<> remove(QString id);
    QCoro::Task<> clearAll();
    QCoro::Task<> syncFromCloud() override;
    QCoro::Task<> pushAllToCloud() override;
    QCoro::Task<> startRealtime();
    QCoro::Task<> stopRealtime();

    static TrainingMirror& mirror();
    // The list as stored, newest first, synchronously.
    static QList<BookmarkItem> items();
};
