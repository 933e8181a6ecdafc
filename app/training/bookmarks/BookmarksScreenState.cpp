/*
 * Drives the bookmarks screen: it loads the full list from the store, narrows it by the search and
 * hands the result to the list model. Edits go to the store first and then through a refresh, so
 * the list on screen comes from what was stored. Work that waits for the cloud or a dialog takes a
 * screen guard beforehand and checks it before touching members again.
 */
#include "BookmarksScreenState.h"

#include "BookmarksService.h"
#include "navigation/ScreenGuard.h"
#include "training/TrainingDialogs.h"

#include <QTimer>

using namespace Qt::StringLiterals;

BookmarksScreenState::BookmarksScreenState(QObject* parent) : QObject(parent)
{
    BookmarksService store;  // starts the store's mirror once
}

void BookmarksScreenState::start()
{
    // On the next turn: the page is a route of its navigator by then, so the screen guard lets
    // the list through.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void BookmarksScreenState::refresh()
{
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    _refresh();
}

QCoro::Task<> BookmarksScreenState::_refresh()
{
    const ScreenGuard alive = ScreenGuard::of(this);
    BookmarksService store;
    co_await store.syncFromCloud();
    QList<BookmarkItem> all = store.getAll();
    // The members may be touched only past this check, as the screen can go away during the sync.
    if (!alive)
        co_return;
    m_all = std::move(all);
    m_loading = false;
    applyFilter();
}

void BookmarksScreenState::setSearchQuery(const QString& query)
{
    if (query == m_searchQuery)
        return;
    m_searchQuery = query;
    applyFilter();
}

void BookmarksScreenState::applyFilter()
{
    // An empty or blank query keeps every bookmark. Both sides are lowercased, so " Rome " finds
    // "rome" in the question, the category or the note.
    const QString q = m_searchQuery.trimmed().toLower();
    QList<BookmarkItem> shown;
    for (const BookmarkItem& b : m_all) {
        const QString haystack = (b.question + u' ' + b.category + u' ' + b.note.value_or(QString())).toLower();
        if (q.isEmpty() || haystack.contains(q))
            shown.append(b);
    }
    // The revealed ids go along, so an answer opened before a search is still open when its card
    // returns.
    m_shown.setItems(shown, m_revealed);
    emit changed();
}

QString BookmarksScreenState::headerText() const
{
    return m_all.isEmpty() ? u"Aucun favori"_s : QString::number(m_all.size()) + u" favoris enregistrés"_s;
}

// Counts the cards left by the search, while headerText counts the whole list: with 3 matches out
// of 12, this says 3 and the header 12.
QString BookmarksScreenState::resultText() const
{
    return QString::number(m_shown.rowCount()) + u" résultat(s)"_s;
}

void BookmarksScreenState::toggleReveal(const QString& id)
{
    const auto it = std::find_if(m_all.cbegin(), m_all.cend(), [&](const BookmarkItem& b) { return b.id == id; });
    if (it == m_all.cend() || !BookmarkListModel::canShowAnswer(*it))
        return;
    // remove returns false when the id was not in the set, which is the case where it has to be
    // added.
    if (!m_revealed.remove(id))
        m_revealed.insert(id);
    m_shown.setRevealed(m_revealed);
}

void BookmarksScreenState::editNote(const QString& id)
{
    _editNote(id);
}

QCoro::Task<> BookmarksScreenState::_editNote(QString id)
{
    const auto it = std::find_if(m_all.cbegin(), m_all.cend(), [&](const BookmarkItem& b) { return b.id == id; });
    if (it == m_all.cend())
        co_return;
    // A copy, because a refresh while the dialog is open replaces m_all and invalidates the
    // iterator.
    BookmarkItem item = *it;
    const ScreenGuard alive = ScreenGuard::of(this);
    const QString current = item.note.value_or(QString());
    QVariantMap properties;
    properties.insert(u"note"_s, current);
    properties.insert(u"canDelete"_s, !current.isEmpty());
    properties.insert(u"fitWindow"_s, true);
    const QVariant result = co_await TrainingDialogs::show(this, u"BookmarkNoteDialog"_s, properties);
    if (!alive || result.typeId() != QMetaType::QString)
        co_return;
    const QString text = result.toString().trimmed();
    const std::optional<QString> note = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    BookmarksService store;
    store.updateNote(item.id, note);
    if (note) {
        item.note = note;
        // updateNote does nothing for an id the store no longer has; upsert puts such a bookmark
        // back with its new note.
        store.upsert(item);
    }
    if (alive)
        co_await _refresh();
}

void BookmarksScreenState::removeBookmark(const QString& id)
{
    _remove(id);
}

QCoro::Task<> BookmarksScreenState::_remove(QString id)
{
    BookmarksService().remove(id);
    co_await _refresh();
}

void BookmarksScreenState::confirmClearAll()
{
    _confirmClearAll();
}

QCoro::Task<> BookmarksScreenState::_confirmClearAll()
{
    const ScreenGuard alive = ScreenGuard::of(this);
    BookmarksService store;
    // Counted in the store and not in the list shown, so an active search does not lower the
    // number the dialog gives.
    const int count = int(store.getAll().size());
    QVariantMap properties;
    properties.insert(u"count"_s, count);
    const QVariant result = co_await TrainingDialogs::show(this, u"ClearBookmarksDialog"_s, properties);
    if (!alive || result.typeId() != QMetaType::Bool || !result.toBool())
        co_return;
    store.clearAll();
    if (alive)
        co_await _refresh();
}
