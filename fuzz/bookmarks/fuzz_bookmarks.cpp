// Bookmarks: the stored local list (the preference "bookmarks_v1") as the bookmark store
// reads it, and the same input as one cloud document.
#include "FuzzSupport.h"
#include "core/AppException.h"
#include "platform/PreferenceStore.h"
#include "training/TrainingMirror.h"
#include "training/bookmarks/BookmarksService.h"
#include "training/qcm/QcmQuestion.h"

#include <QJsonDocument>

void fuzz_bookmarks(const QByteArray& input)
{
    PreferenceStore& prefs = PreferenceStore::instance();
    const QString key = QString::fromLatin1(BookmarksService::kKey);
    // The preference store is one shared instance, so whatever an earlier input left under this
    // second key is removed before the new list goes in.
    prefs.remove(key + QStringLiteral("_unreadable"));
    prefs.setString(key, QString::fromUtf8(input));
    // No try surrounds the list checks: an AppException raised here would leave the function,
    // whereas the cloud reading further down accepts one as a refusal.
    const QList<BookmarkItem> items = BookmarksService::items();
    for (const BookmarkItem& item : items) {
        const BookmarkItem back = BookmarkItem::fromJson(item.toJson());
        fuzzRequire(back.toJson() == item.toJson(), "a stored bookmark survives its JSON");
        fuzzRequire(!TrainingMirror::isTooLarge(item.toJson()), "a bookmark within the size of a document");
        // The answer text is optional, and an absent one counts as an empty string, which passes.
        bool within = item.question.size() <= QcmQuestion::kMaxTextLength && item.category.size() <= QcmQuestion::kMaxTextLength
                      && item.answerText.value_or(QString()).size() <= QcmQuestion::kMaxTextLength;
        for (const QString& option : item.options)
            within = within && option.size() <= QcmQuestion::kMaxTextLength;
        fuzzRequire(within, "a bookmark's question texts within those of the banks");
    }

    // The raw bytes are parsed a second time as one document. An input that is a JSON array has
    // had its use as a list above and stops here.
    const QJsonDocument document = QJsonDocument::fromJson(input);
    if (!document.isObject())
        return;
    try {
        const BookmarkItem item = BookmarkItem::fromJson(document.object());
        fuzzRequire(BookmarkItem::fromJson(item.toJson()).toJson() == item.toJson(), "a cloud bookmark survives its JSON");
        fuzzRequire(BookmarkItem::fromVariant(item.toVariant()).toJson() == item.toJson(),
                    "a cloud bookmark survives its variant");
    } catch (const AppException&) {
    }
}
