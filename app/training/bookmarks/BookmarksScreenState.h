/*
 * State object behind the bookmarks page, exposing text, flags and a list model to QML. The page
 * calls start once it is created, and each invokable action with a leading-underscore twin starts
 * that coroutine without waiting for it. A single signal announces every property that can change,
 * so bindings are re-read together after a load or a search.
 */
#pragma once
#include "BookmarkListModel.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// "Favoris": every bookmark, newest first, with a search over question, category and note.
class BookmarksScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY changed)
    Q_PROPERTY(QString headerText READ headerText NOTIFY changed)
    Q_PROPERTY(QString resultText READ resultText NOTIFY changed)
    Q_PROPERTY(bool showResultLine READ showResultLine NOTIFY changed)
    Q_PROPERTY(bool nothingShown READ nothingShown NOTIFY changed)
    Q_PROPERTY(BookmarkListModel* bookmarks READ bookmarks CONSTANT)
public:
    explicit BookmarksScreenState(QObject* parent = nullptr);

    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void toggleReveal(const QString& id);
    Q_INVOKABLE void editNote(const QString& id);
    Q_INVOKABLE void removeBookmark(const QString& id);
    Q_INVOKABLE void confirmClearAll();

    bool loading() const { return m_loading; }
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    QString headerText() const;
    QString resultText() const;
    bool showResultLine() const { return !m_searchQuery.isEmpty(); }
    bool nothingShown() const { return m_shown.rowCount() == 0; }
    // The model belongs to this object and its address stays the same, hence CONSTANT; new
    // contents reach the view through the model's own signals.
    BookmarkListModel* bookmarks() { return &m_shown; }
    int totalCount() const { return int(m_all.size()); }

    // Awaitable forms, for tests.
    QCoro::Task<> _refresh();
    QCoro::Task<> _editNote(QString id);
    QCoro::Task<> _remove(QString id);
    QCoro::Task<> _confirmClearAll();

signals:
    void changed();

private:
    void applyFilter();

    bool m_loading = true;
    QString m_searchQuery;
    QList<BookmarkItem> m_all;
    // Ids and not rows, since rows shift with each search and refresh.
    QSet<QString> m_revealed;
    BookmarkListModel m_shown;
};
