#pragma once
#include "training/TrainingSync.h"
#include "BookmarkItem.h"
#include "training/flashcards/Question.h"
#include "training/qcm/QcmQuestion.h"

#include <QCoroTask>

class TrainingMirror;

// The bookmarks with their notes: the local list under "bookmarks_v1", mirrored to
// users/<uid>/bookmarks/<id>. Instances hold nothing; the first one starts the live mirror.
class BookmarksService : public TrainingStore {
public:
    BookmarksService();

    static constexpr const char* kKey = "bookmarks_v1";

    // The operations on the local list are plain functions (a failed write of the preferences
    // throws to the caller); the cloud part runs behind them in the store's queue.
    QList<BookmarkItem> getAll();
    bool isBookmarked(const QString& id);
    std::optional<QString> noteFor(const QString& id);

    static QString qidFor(const QcmQuestion& question);
    static QString qidForQr(const Question& card);
    static QString legacyQcmIdFor(const QcmQuestion& question);

    void toggleBookmark(const QcmQuestion& question, const std::optional<QString>& note = std::nullopt);
    void toggleBookmarkQr(const Question& card, const std::optional<QString>& note = std::nullopt);
    void upsert(const BookmarkItem& item);
    void updateNote(const QString& id, const std::optional<QString>& note);
    void remove(const QString& id);
    void clearAll();
    QCoro::Task<> syncFromCloud() override;
    QCoro::Task<> pushAllToCloud() override;
    void startRealtime();
    void stopRealtime();

    static TrainingMirror& mirror();
    // The list as stored, newest first, synchronously.
    static QList<BookmarkItem> items();
};
