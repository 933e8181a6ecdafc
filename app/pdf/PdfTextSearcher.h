#pragma once
#include "PdfPageText.h"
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
#include <optional>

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

// Case-insensitive text search over the document of a viewer controller. The pages' text is
// read once per document, off the UI thread, by workers each with a reader of its own opened
// from the same bytes, taking the next page not yet taken; it is kept, so that later searches
// in the same document read nothing again. The matches are published in page order, after each
// page, on the UI thread. It also paints them: all in translucent yellow, the current one in
// translucent orange.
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

    // Where the pages' text comes from; poppler's unless set. Resets the search and drops the
    // text kept.
    void setTextSource(std::shared_ptr<const PdfTextSource> source);
    // The text of page `page` (0-based) as read for the search; null while it is not kept.
    const PdfPageText* pageText(int page) const;

    // Where `pattern` occurs in `text`, compared in lower case, without overlaps: pairs of
    // start and length in `text`.
    static QList<std::pair<int, int>> findAll(const QString& text, const QString& pattern);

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
    void keepTextOf(const std::shared_ptr<PdfLoadedDocument>& document);

    QPointer<PdfViewerController> m_controller;
    std::shared_ptr<const PdfTextSource> m_source;
    std::shared_ptr<PdfLoadedDocument> m_document;
    // The pages' text read so far, and the document it belongs to.
    std::weak_ptr<PdfLoadedDocument> m_textOf;
    QList<std::optional<PdfPageText>> m_text;
    QString m_pattern;  // lower case
    QList<PdfTextMatch> m_matches;
    QList<int> m_firstMatchOfPage;  // per page searched: index of its first match
    int m_current = -1;
    int m_nextPage = 0;    // the next page to publish
    int m_generation = 0;  // one per search: a step of an abandoned search stops
    bool m_searching = false;
    QThreadPool m_pool;
    QFutureWatcher<PdfPageText> m_pages;  // pages read by this search, indexed by page
    QTimer m_step;  // publishing goes on after the window has had a turn
};
