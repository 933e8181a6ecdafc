#pragma once
#include "training/RecordStore.h"
#include "BookmarkItem.h"
#include "training/flashcards/Question.h"
#include "training/qcm/QcmQuestion.h"

#include <QCoroTask>

// What a bookmark decides in its store.
struct BookmarkTraits {
    using Record = BookmarkItem;
    static constexpr const char* kCollection = "bookmarks";
    static constexpr const char* kKey = "bookmarks_v1";
    static constexpr const char* kNoun = "bookmark";
    static constexpr bool kKeepsDuplicates = true;
    static constexpr bool kIdFromDocument = true;
    static QStringList members() { return BookmarkItem::members(); }
    static bool newer(const BookmarkItem& a, const BookmarkItem& b) { return a.dateAdded > b.dateAdded; }
    // Its id names its cloud document: one that cannot is set aside, never sent (the older QCM
    // form stays: the toggle finds it and moves it to the current id).
    static void check(const BookmarkItem& item);
    static bool preferred(const BookmarkItem&, const BookmarkItem&) { return false; }
    static bool keepsLocal(const BookmarkItem&, const BookmarkItem&) { return false; }
    // A local item newer than (or as new as) the cloud's stays.
    static bool replaces(const BookmarkItem& mine, const BookmarkItem& theirs) { return mine.dateAdded < theirs.dateAdded; }
};

// The bookmarks with their notes: the local list under "bookmarks_v1", mirrored to
// users/<uid>/bookmarks/<id>.
class BookmarkStore : public RecordStore<BookmarkTraits> {};

// A handle on the process's bookmarks store (TrainingStores); the first one starts the live mirror.
class BookmarksService : public RecordStoreHandle<BookmarkStore> {
public:
    BookmarksService();
    using RecordStoreHandle::RecordStoreHandle;

    static constexpr const char* kKey = BookmarkTraits::kKey;

    // The operations on the local list (and getAll) are plain functions (a failed write of the
    // preferences throws to the caller); the cloud part runs behind them in the store's queue.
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
    void startRealtime();
    void stopRealtime();

    static TrainingMirror& mirror();
    // The list as stored, newest first, synchronously.
    static QList<BookmarkItem> items();

private:
    // Adds, refreshes or removes the bookmark `fresh` (whose id is the current form); `older` is
    // another id the same bookmark may be stored under.
    void toggle(const BookmarkItem& fresh, const QString& older);

};
