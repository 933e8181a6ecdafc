#pragma once
#include <QObject>
#include <QPointF>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "PdfTextSearcher.h"
#include "PdfViewerController.h"
#include "PdfViewerParams.h"
#include "platform/TickSource.h"

// The state and actions of the PDF viewer screen: zoom buttons, the search with its match
// navigation, and the page badge that shows on every change of the view.
class PdfViewerScreenState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QUrl sourceUrl READ sourceUrl NOTIFY sourceChanged)
    Q_PROPERTY(bool hasSource READ hasSource NOTIFY sourceChanged)
    Q_PROPERTY(PdfViewerController* controller READ controller CONSTANT)
    Q_PROPERTY(PdfViewerParams* params READ params CONSTANT)
    Q_PROPERTY(bool searchMode READ searchMode NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(int currentMatchPosition READ currentMatchPosition NOTIFY changed)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY changed)
    Q_PROPERTY(bool matchControlsShown READ matchControlsShown NOTIFY changed)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(bool badgeVisible READ badgeVisible NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
public:
    static constexpr int kBadgeMs = 1200;
    static constexpr int kReapplyMs = 200;
    static constexpr double kZoomStep = 1.2;
    static constexpr double kZoomOutFloor = 0.5;

    explicit PdfViewerScreenState(QObject* parent = nullptr);

    QString source() const { return m_source; }
    void setSource(const QString& source);
    QUrl sourceUrl() const { return QUrl(m_source); }
    bool hasSource() const { return !m_source.isEmpty(); }

    PdfViewerController* controller() const { return m_controller; }
    PdfViewerParams* params() const { return m_params; }
    // Created at first use, with the screen listening to it.
    PdfTextSearcher* searcher();

    bool searchMode() const { return m_searchMode; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    int currentMatchPosition() const { return m_currentMatch; }
    int matchCount() const { return m_searcher ? m_searcher->matchCount() : 0; }
    bool matchControlsShown() const { return m_searchMode && matchCount() > 0; }
    int currentPage() const { return m_currentPage; }
    int pageCount() const { return m_pageCount; }
    bool badgeVisible() const { return m_badgeVisible; }
    // The document is on its way: the progress indicator shows.
    bool loading() const { return hasSource() && m_pageCount < 1 && !failed(); }
    // It could not be fetched or opened; the view shows why.
    bool failed() const { return m_controller->status() == PdfViewerController::Status::Failed; }

    Q_INVOKABLE void zoomIn();
    Q_INVOKABLE void zoomOut();
    Q_INVOKABLE void toggleSearch();
    Q_INVOKABLE void startSearch(const QString& text);
    Q_INVOKABLE void nextMatch();
    Q_INVOKABLE void previousMatch();

signals:
    void sourceChanged();
    void changed();
    void searchTextChanged();
    // The view moves the keyboard focus into (out of) the search field.
    void focusSearchField();
    void unfocusSearchField();

private:
    void _onControllerChanged();
    void _showTransientPageIndicator();
    void _update();
    void _clearSearch();
    void _reapplyView(QPointF center, double zoom, int delayMs);

    QString m_source;
    PdfViewerController* m_controller;
    PdfViewerParams* m_params;
    PdfTextSearcher* m_searcher = nullptr;
    bool m_searchMode = false;
    QString m_searchText;
    int m_currentMatch = 0;
    int m_currentPage = 1;
    int m_pageCount = 0;
    bool m_badgeVisible = false;
    int m_viewGeneration = 0;  // a match navigation since the search started cancels its re-application
    std::unique_ptr<TickSource> m_badgeTicks;
};
