/*
 * Keeps a run screen's bookmark flag and note in step with the store. The screen describes its
 * question as a Target, refresh reads the state for its id, and toggle and edit write and then
 * refresh. The refresh also follows a failed write, so the screen shows what the store holds and
 * not what was attempted.
 */
#include "BookmarkNote.h"

#include "core/AppException.h"
#include "navigation/ScreenGuard.h"
#include "training/TrainingDialogs.h"
#include "ui/MessageBar.h"

using namespace Qt::StringLiterals;

BookmarkNote::Target BookmarkNote::of(const QcmQuestion& question)
{
    // The callback holds its own copy of the question, so the target stays usable after the screen
    // moves on.
    return {BookmarksService::qidFor(question),
            [question](BookmarksService& s, const std::optional<QString>& note) { s.toggleBookmark(question, note); }};
}

BookmarkNote::Target BookmarkNote::of(const Question& card)
{
    return {BookmarksService::qidForQr(card),
            [card](BookmarksService& s, const std::optional<QString>& note) { s.toggleBookmarkQr(card, note); }};
}

BookmarkNote::BookmarkNote(const QObject* screen, QString dialog, bool offersDelete, std::function<void()> changed)
    : m_screen(screen), m_dialog(std::move(dialog)), m_offersDelete(offersDelete), m_changed(std::move(changed))
{
}

void BookmarkNote::refresh(const QString& id)
{
    BookmarksService bookmarks;
    m_bookmarked = bookmarks.isBookmarked(id);
    m_note = bookmarks.noteFor(id);
    m_changed();
}

void BookmarkNote::toggle(const Target& target)
{
    try {
        BookmarksService bookmarks;
        target.toggle(bookmarks, m_note);
    } catch (const AppException& e) {
        MessageBar::instance()->showError(e.message());
    }
    refresh(target.id);
}

// Takes the target by value because the coroutine outlives the caller's expression while the
// dialog is open.
QCoro::Task<> BookmarkNote::edit(Target target)
{
    const ScreenGuard alive = ScreenGuard::of(m_screen);
    QVariantMap properties;
    properties.insert(u"note"_s, note());
    if (m_offersDelete)
        properties.insert(u"canDelete"_s, !note().isEmpty());
    const QVariant result = co_await TrainingDialogs::show(m_screen, m_dialog, properties);
    // A result that is not a text leaves the note alone, unlike an empty text, which clears it.
    if (!alive || result.typeId() != QMetaType::QString)
        co_return;
    const QString text = result.toString().trimmed();
    const std::optional<QString> note = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    try {
        BookmarksService bookmarks;
        // Has an effect only on an existing bookmark. The toggle below then covers a question not
        // yet bookmarked, and with a note it never removes.
        bookmarks.updateNote(target.id, note);
        if (note)
            target.toggle(bookmarks, note);
    } catch (const AppException& e) {
        MessageBar::instance()->showError(e.message());
    }
    refresh(target.id);
}
