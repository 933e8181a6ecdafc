#include "PdfViewerScreenState.h"

PdfViewerScreenState::PdfViewerScreenState(QObject* parent)
    : QObject(parent), m_controller(new PdfViewerController(this)), m_params(new PdfViewerParams(this)),
      m_badgeTicks(Ticks::make(std::chrono::milliseconds(kBadgeMs)))
{
    // The badge goes at the first beat after it was last shown.
    connect(m_badgeTicks.get(), &TickSource::tick, this, [this] {
        m_badgeTicks->stop();
        m_badgeVisible = false;
        emit changed();
    });
    connect(m_controller, &PdfViewerController::changed, this, &PdfViewerScreenState::_onControllerChanged);
    connect(m_controller, &PdfViewerController::statusChanged, this, &PdfViewerScreenState::changed);
    // The highlights of the search are the one page-paint hook.
    m_params->setPagePainters({searcher()});
}

void PdfViewerScreenState::setSource(const QString& source)
{
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
    emit changed();
}

PdfTextSearcher* PdfViewerScreenState::searcher()
{
    if (!m_searcher) {
        m_searcher = new PdfTextSearcher(m_controller, this);
        connect(m_searcher, &PdfTextSearcher::changed, this, &PdfViewerScreenState::_update);
    }
    return m_searcher;
}

void PdfViewerScreenState::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

void PdfViewerScreenState::_onControllerChanged()
{
    const int page = m_controller->pageNumber() > 0 ? m_controller->pageNumber() : m_currentPage;
    const int count = m_controller->pageCount();
    if (page != m_currentPage || count != m_pageCount) {
        m_currentPage = page;
        m_pageCount = count;
        emit changed();
    }
    _showTransientPageIndicator();
}

void PdfViewerScreenState::_showTransientPageIndicator()
{
    m_badgeTicks->stop();
    if (!m_badgeVisible) {
        m_badgeVisible = true;
        emit changed();
    }
    // Owned by the state: it dies with the screen and never fires after it.
    m_badgeTicks->start();
}

void PdfViewerScreenState::zoomIn()
{
    if (!m_controller->isReady())
        return;
    // The view holds the zoom within its limits.
    m_controller->setZoom(m_controller->visibleRect().center(), m_controller->currentZoom() * kZoomStep);
}

void PdfViewerScreenState::zoomOut()
{
    if (!m_controller->isReady() || m_controller->currentZoom() <= kZoomOutFloor)
        return;
    m_controller->setZoom(m_controller->visibleRect().center(), m_controller->currentZoom() / kZoomStep);
}

void PdfViewerScreenState::toggleSearch()
{
    m_searchMode = !m_searchMode;
    if (m_searchMode) {
        // After the field has appeared.
        QTimer::singleShot(0, this, &PdfViewerScreenState::focusSearchField);
    } else {
        _clearSearch();
        emit unfocusSearchField();
    }
    emit changed();
}

void PdfViewerScreenState::_clearSearch()
{
    searcher()->resetTextSearch();
    setSearchText(QString());
    m_currentMatch = 0;
    emit changed();
}

void PdfViewerScreenState::startSearch(const QString& text)
{
    if (text.isEmpty()) {
        searcher()->resetTextSearch();
        m_currentMatch = 0;
        emit changed();
        return;
    }
    if (!m_controller->isReady())
        return;
    const QPointF center = m_controller->visibleRect().center();
    const double zoom = m_controller->currentZoom();
    searcher()->startTextSearch(text.toLower());
    // A search never moves the view: the place it had is set again after the next frame,
    // and once more a little later.
    ++m_viewGeneration;
    _reapplyView(center, zoom, 0);
    _reapplyView(center, zoom, kReapplyMs);
    m_currentMatch = qMax(0, searcher()->currentIndex());
    emit changed();
}

void PdfViewerScreenState::_reapplyView(QPointF center, double zoom, int delayMs)
{
    // Bound to the state: nothing happens once the screen is gone.
    QTimer::singleShot(delayMs, this, [this, generation = m_viewGeneration, center, zoom] {
        if (generation == m_viewGeneration)
            m_controller->setZoom(center, zoom, 0);
    });
}

void PdfViewerScreenState::_update()
{
    const int n = matchCount();
    const int current = m_searcher->currentIndex();
    if (current >= 0)
        m_currentMatch = n > 0 ? std::clamp(current, 0, n - 1) : 0;
    else if (n > 0)
        m_currentMatch = 0;
    emit changed();
}

void PdfViewerScreenState::nextMatch()
{
    if (matchCount() == 0)
        return;
    ++m_viewGeneration;  // the user moves on: the place before the search is not set again
    searcher()->goToNextMatch();
}

void PdfViewerScreenState::previousMatch()
{
    if (matchCount() == 0)
        return;
    ++m_viewGeneration;
    searcher()->goToPrevMatch();
}
