#pragma once
#include "PdfViewerParams.h"

#include <QColor>
#include <QFutureWatcher>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <memory>

class PdfLoadedDocument;
class PdfViewerController;

// One occurrence of the searched text: its page (0-based), its place in the page's text and,
// once located, the rectangles it covers on the page (one per line), in the page's points.
struct PdfTextMatch {
    int pageIndex = 0;
    int start = 0;
    int length = 0;
    bool located = false;
    QList<QRectF> rects;
    QRectF bounds;
};

// Where the searched text occurs on one page: pairs of start and length in the page's text.
struct PdfPageMatches {
    int pageIndex = 0;
    QList<std::pair<int, int>> found;
};

// Case-insensitive text search over the document of a viewer controller. The pages' text is
// read off the UI thread by workers, each with a document of its own opened from the same bytes,
// taking the next page not yet taken; the matches are published in page order, after each page,
// on the UI thread. It also paints
// them: all in translucent yellow, the current one in translucent orange.
class PdfTextSearcher : public PdfPagePainter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PdfViewerController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QString pattern READ pattern NOTIFY changed)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY changed)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
    Q_PROPERTY(bool searching READ isSearching NOTIFY changed)
public:
    static const QColor kMatchColor;
    static const QColor kCurrentMatchColor;

    explicit PdfTextSearcher(QObject* parent = nullptr);
    explicit PdfTextSearcher(PdfViewerController* controller, QObject* parent = nullptr);
    ~PdfTextSearcher() override;

    PdfViewerController* controller() const { return m_controller; }
    void setController(PdfViewerController* controller);

    // Starts looking for `pattern`, abandoning any search under way. The same pattern while
    // its results are in force does nothing; an empty one resets.
    Q_INVOKABLE void startTextSearch(const QString& pattern);
    // Drops every match and abandons a running search.
    Q_INVOKABLE void resetTextSearch();
    // Makes the next (previous) match current, wrapping around, and brings it into view.
    Q_INVOKABLE void goToNextMatch();
    Q_INVOKABLE void goToPrevMatch();

    QString pattern() const { return m_pattern; }
    // Matches are located on their page when it is drawn or when one becomes current.
    const QList<PdfTextMatch>& matches() const { return m_matches; }
    const PdfTextMatch& locatedMatch(int index);
    int matchCount() const { return int(m_matches.size()); }
    int currentIndex() const { return m_current; }  // -1 while none
    bool isSearching() const { return m_searching; }

    void preparePages(const QList<int>& pageIndexes) override;
    QList<PdfPageMark> marks(int pageIndex) const override;

    // Where `pattern` occurs in `text`, compared in lower case, without overlaps: pairs of
    // start and length in `text`.
    static QList<std::pair<int, int>> findAll(const QString& text, const QString& pattern);
    // Lower case code point by code point, so that positions can be traced back.
    static QString lowered(const QString& text, QList<int>* origins = nullptr, QList<int>* ends = nullptr);

signals:
    void controllerChanged();
    void changed();
    // The search has gone through every page.
    void finished();

private:
    void publishPages();
    void locate(PdfTextMatch& match);
    void goTo(int index);
    void clear();

    QPointer<PdfViewerController> m_controller;
    std::shared_ptr<PdfLoadedDocument> m_document;
    QString m_pattern;  // lower case
    QList<PdfTextMatch> m_matches;
    QList<int> m_firstMatchOfPage;  // per page searched: index of its first match
    int m_current = -1;
    int m_nextPage = 0;    // the next page to publish
    int m_generation = 0;  // one per search: a step of an abandoned search stops
    bool m_searching = false;
    QThreadPool m_pool;
    QFutureWatcher<PdfPageMatches> m_pages;  // results indexed by page
    QTimer m_step;  // publishing goes on after the window has had a turn
};
