/*
 * Stacks the pages in one centred column and converts between document points and view pixels. A
 * document point p appears at p * zoom - scroll, so scroll is in pixels at the current zoom.
 * placePages has to run first, since the others rely on its rectangles and document size; the
 * functions that work out a zoom or scroll only return it, and storing it is left to the caller.
 */
#include "PdfViewport.h"

#include <algorithm>
#include <cmath>

void PdfViewport::placePages(const QList<QSizeF>& sizes, double gap)
{
    const qsizetype count = sizes.size();
    double widest = 0;
    for (const QSizeF& size : sizes)
        widest = qMax(widest, size.width());
    pageRects.clear();
    pageRects.reserve(count);
    // With a gap of 8, pages of 600 x 800 and 400 x 500 land at (8, 8) and (108, 816), in a
    // document of 616 x 1324.
    double y = gap;
    for (const QSizeF& size : sizes) {
        pageRects.append(QRectF(QPointF(gap + (widest - size.width()) / 2, y), size));
        y += size.height() + gap;
    }
    documentSize = QSizeF(widest + 2 * gap, y);
}

QRectF PdfViewport::visibleRect() const
{
    return QRectF(scroll / zoom, viewSize / zoom);
}

double PdfViewport::clampedZoom(double value, double minZoom, double maxZoom) const
{
    // std::clamp would let NaN through. This also covers fitZoom dividing by a document width of
    // 0: the current zoom stays.
    if (!std::isfinite(value))
        return zoom;
    return std::clamp(value, minZoom, maxZoom);
}

double PdfViewport::fitZoom(double minZoom, double maxZoom) const
{
    return clampedZoom(viewSize.width() / documentSize.width(), minZoom, maxZoom);
}

QPointF PdfViewport::clampedScroll(QPointF value, double at) const
{
    const double width = viewSize.width(), height = viewSize.height();
    // Measured at the zoom the scroll is meant for, which need not be the current one. Content 616
    // pixels wide in a view of 1000 gives x = -192, so a negative scroll is valid.
    const double contentWidth = documentSize.width() * at;
    const double contentHeight = documentSize.height() * at;
    // A document smaller than the view sits in its middle.
    const double x = contentWidth <= width ? -(width - contentWidth) / 2
                                           : std::clamp(value.x(), 0.0, contentWidth - width);
    const double y = contentHeight <= height ? -(height - contentHeight) / 2
                                             : std::clamp(value.y(), 0.0, contentHeight - height);
    return QPointF(x, y);
}

QPointF PdfViewport::scrollCentring(QPointF center, double at) const
{
    return center * at - QPointF(viewSize.width() / 2, viewSize.height() / 2);
}

QPointF PdfViewport::scrollZoomingAbout(QPointF viewPoint, double at) const
{
    // The point under viewPoint is found at the current zoom, then kept in place at the new one:
    // scroll 100, viewPoint 50 and zoom 1 give point 150, and at zoom 2 the scroll becomes 250.
    // The result is not clamped.
    const QPointF documentPoint = (scroll + viewPoint) / zoom;
    return documentPoint * at - viewPoint;
}

QList<int> PdfViewport::visiblePages() const
{
    QList<int> pages;
    const QRectF visible = visibleRect();
    // Pages run from top to bottom, so their bottoms are sorted and a binary search finds the
    // first one not wholly above the view.
    auto it = std::lower_bound(pageRects.cbegin(), pageRects.cend(), visible.top(),
                               [](const QRectF& r, double top) { return r.bottom() < top; });
    for (; it != pageRects.cend() && it->top() <= visible.bottom(); ++it)
        if (it->intersects(visible))
            pages.append(int(it - pageRects.cbegin()));
    return pages;
}

bool PdfViewport::shows(int pageIndex) const
{
    return pageIndex >= 0 && pageIndex < pageRects.size() && pageRects.at(pageIndex).intersects(visibleRect());
}

int PdfViewport::mostShownPage() const
{
    if (pageRects.isEmpty())
        return -1;
    // Scrolled to the end, the last page wins even if a taller neighbour fills more of the view;
    // half a pixel allows for rounding.
    const double maxScroll = documentSize.height() * zoom - viewSize.height();
    if (maxScroll > 0 && scroll.y() >= maxScroll - 0.5)
        return int(pageRects.size()) - 1;  // at the end: the last page
    // The page that takes the most of the view.
    const QRectF visible = visibleRect();
    int best = -1;
    double bestArea = -1;
    for (int page : visiblePages()) {
        const QRectF shown = pageRects.at(page) & visible;
        const double area = shown.width() * shown.height();
        // The tolerance keeps rounding noise from deciding a tie, which goes to the earlier page.
        if (area > bestArea + 1e-9) {
            best = page;
            bestArea = area;
        }
    }
    if (best < 0) {
        // Between pages: the nearest one.
        const auto it = std::lower_bound(pageRects.cbegin(), pageRects.cend(), visible.center().y(),
                                         [](const QRectF& r, double y) { return r.bottom() < y; });
        // The search yields the first page ending at or below the view's centre, so within a gap
        // it is the following page. Past the last page it yields the page count, hence the cap.
        best = int(qMin<qsizetype>(it - pageRects.cbegin(), pageRects.size() - 1));
    }
    return best;
}
