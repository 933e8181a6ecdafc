/*
 * Passes requests on to the one attached PdfPageView and, while there is none, answers with
 * neutral values such as page 0, an empty rectangle or the default zoom limits. Nothing about the
 * view is cached here, so each getter asks it afresh. Page numbers are 1-based on this side and
 * 0-based towards the view, and every movement ends in its animateTo.
 */
#include "PdfViewerController.h"

#include "PdfPageView.h"
#include "PdfViewerParams.h"

PdfViewerController::~PdfViewerController()
{
    if (m_view)
        m_view->controllerGone(this);
}

void PdfViewerController::attach(PdfPageView* view)
{
    if (m_view == view)
        return;
    // A controller drives one view at a time: the previous one is told before its pointer is
    // overwritten.
    if (m_view)
        m_view->controllerGone(this);
    m_view = view;
    emit documentChanged();
    emit statusChanged();
    emit changed();
}

void PdfViewerController::detach(PdfPageView* view)
{
    // A view that was already replaced may detach late; its call must not cut off the one now
    // attached.
    if (m_view != view)
        return;
    m_view = nullptr;
    emit documentChanged();
    emit statusChanged();
    emit changed();
}

bool PdfViewerController::isReady() const
{
    return m_view && m_view->isLaidOut();
}

int PdfViewerController::pageNumber() const
{
    // The view counts from 0, so adding 1 leaves 0 free to mean that there is no page.
    return isReady() ? m_view->currentPage() + 1 : 0;
}

int PdfViewerController::pageCount() const
{
    return isReady() ? m_view->pageCount() : 0;
}

double PdfViewerController::currentZoom() const
{
    return m_view ? m_view->zoom() : 1.0;
}

double PdfViewerController::minScale() const
{
    return m_view ? m_view->minZoom() : PdfViewerParams::kDefaultMinScale;
}

double PdfViewerController::maxScale() const
{
    return m_view ? m_view->maxZoom() : PdfViewerParams::kDefaultMaxScale;
}

QRectF PdfViewerController::visibleRect() const
{
    return isReady() ? m_view->visibleRect() : QRectF();
}

QRectF PdfViewerController::pageRect(int pageNumber) const
{
    return isReady() ? m_view->pageRect(pageNumber - 1) : QRectF();
}

PdfViewerController::Status PdfViewerController::status() const
{
    return m_view ? m_view->status() : Status::Empty;
}

QString PdfViewerController::errorMessage() const
{
    return m_view ? m_view->errorMessage() : QString();
}

std::shared_ptr<PdfLoadedDocument> PdfViewerController::document() const
{
    return m_view ? m_view->document() : nullptr;
}

void PdfViewerController::setZoom(QPointF center, double zoom, int durationMs)
{
    if (isReady())
        m_view->animateTo(center, zoom, durationMs, -1);
}

void PdfViewerController::goToPage(int pageNumber, int durationMs)
{
    if (!isReady() || pageNumber < 1 || pageNumber > m_view->pageCount())
        return;
    const QRectF page = m_view->pageRect(pageNumber - 1);
    // The horizontal position is kept. With a page top of 808, a margin of 8 and 600 points
    // visible, the centre goes to 1100, which puts the view's top at 800, just above the page.
    const QRectF visible = m_view->visibleRect();
    // The page's top at the top of the view.
    const QPointF center(visible.center().x(), page.top() - m_view->margin() + visible.height() / 2);
    m_view->animateTo(center, m_view->zoom(), durationMs, pageNumber - 1);
}

void PdfViewerController::ensureVisible(int pageNumber, QRectF rect, int durationMs)
{
    if (!isReady() || pageNumber < 1 || pageNumber > m_view->pageCount())
        return;
    const QRectF target = rect.translated(m_view->pageRect(pageNumber - 1).topLeft());
    const QRectF visible = m_view->visibleRect();
    // Nothing needs to scroll, so the centre stays as it is, but the call still names the page,
    // which may not be the current one when several are on screen.
    if (visible.contains(target)) {
        m_view->animateTo(visible.center(), m_view->zoom(), 0, pageNumber - 1);
        return;
    }
    m_view->animateTo(target.center(), m_view->zoom(), durationMs, pageNumber - 1);
}
