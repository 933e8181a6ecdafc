#pragma once
#include "BookmarksService.h"

#include <QCoroTask>
#include <QObject>
#include <functional>
#include <optional>

// The bookmark and note of the question a run screen shows: whether it is bookmarked, its note,
// the toggle and the note dialog. A failed write shows "Erreur: …" in the message bar.
class BookmarkNote {
public:
    // The question on screen: its bookmark id and how it is bookmarked with a note.
    struct Target {
        QString id;
        std::function<void(BookmarksService&, const std::optional<QString>&)> toggle;
    };
    static Target of(const QcmQuestion& question);
    static Target of(const Question& card);

    // `screen`: the state the dialog opens from; `dialog`: its page; `offersDelete`: the dialog
    // can delete a note there is. `changed` runs after every refresh.
    BookmarkNote(const QObject* screen, QString dialog, bool offersDelete, std::function<void()> changed);

    bool bookmarked() const { return m_bookmarked; }
    QString note() const { return m_note.value_or(QString()); }

    void refresh(const QString& id);
    // Bookmarks the question with the note on screen, or removes its bookmark when it has none.
    void toggle(const Target& target);
    // Opens the note dialog; a note given bookmarks the question with it, an empty one clears it.
    QCoro::Task<> edit(Target target);

private:
    const QObject* m_screen;
    QString m_dialog;
    bool m_offersDelete;
    std::function<void()> m_changed;
    bool m_bookmarked = false;
    std::optional<QString> m_note;
};
