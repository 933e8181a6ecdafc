#pragma once
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The arithmetic of the page view: where the pages sit, one below the other, which part of the
// document the view shows at a scroll and zoom, and which page counts as the one on screen.
// Document coordinates are in points, from the document's top left; view coordinates in view
// pixels (a point is `zoom` view pixels).
struct PdfViewport {
    QList<QRectF> pageRects;  // document coordinates, top to bottom
    QSizeF documentSize;      // the pages and the margins around them
    QSizeF viewSize;          // view pixels
    double zoom = 1.0;
    QPointF scroll;           // view pixels from the document's origin to the view's top left

    // Lays the pages out one below the other, `gap` around each, each centred across the widest.
    void placePages(const QList<QSizeF>& sizes, double gap);

    // The part of the document the view shows.
    QRectF visibleRect() const;
    // `zoom` within the limits; the current zoom when `zoom` is not a number.
    double clampedZoom(double zoom, double minZoom, double maxZoom) const;
    // The zoom at which the document's width fills the view's, within the limits.
    double fitZoom(double minZoom, double maxZoom) const;
    // `scroll` kept within the document at `zoom`; a document narrower (or shorter) than the view
    // sits in its middle across (or down).
    QPointF clampedScroll(QPointF scroll, double zoom) const;
    // The scroll (unclamped) that puts `center` (document coordinates) in the view's middle.
    QPointF scrollCentring(QPointF center, double zoom) const;
    // The scroll (unclamped) at `zoom` that keeps the document point under `viewPoint` there.
    QPointF scrollZoomingAbout(QPointF viewPoint, double zoom) const;

    // The pages the view shows any of, top to bottom.
    QList<int> visiblePages() const;
    // Whether the view shows any of this page.
    bool shows(int pageIndex) const;
    // The page on screen: the last one at the end of the document, otherwise the one that takes
    // the most of the view (the upper of equals), or between pages the nearest below the view's
    // middle; -1 without pages.
    int mostShownPage() const;
};
