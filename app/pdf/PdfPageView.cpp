/*
 * Shows a PDF document as pages that can be scrolled, dragged and zoomed in a Qt Quick item.
 * Source changes lead to checkSource, which resets the view and starts load; showDocument then
 * hands the document to the renderer and lays out its pages. User moves and animation steps end in
 * setView, which clamps them and calls viewChanged. That schedules updatePolish, which asks the
 * render queue for images, and updatePaintNode, which draws those at hand. Page rectangles are in
 * points at zoom 1, while m_scroll is in view pixels, so conversions between them go through
 * m_zoom.
 */
#include "PdfPageView.h"

#include "core/AppException.h"
#include "core/Zone.h"
#include "PdfDocumentLoader.h"
#include "PdfViewerParams.h"
#include "platform/Http.h"

#include <QCryptographicHash>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGTexture>
#include <QSGTransformNode>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kLineStep = 50;  // pixels per arrow key press
constexpr double kWheelStep = 60; // pixels per wheel notch

// The view's scene-graph root; it keeps the page textures it has uploaded. A transform node
// (identity) rather than a plain one: the software renderer places children added later by
// their parent's recorded transform, which it keeps only for nodes of this kind.
class PdfViewNode : public QSGTransformNode {
public:
    // The image nodes do not own their textures, so whatever is still in the map is deleted with
    // the root.
    ~PdfViewNode() override { qDeleteAll(textures); }
    QHash<PdfTileKey, QSGTexture*> textures;
};

QPointF lerp(QPointF a, QPointF b, double t)
{
    return a + (b - a) * t;
}

} // namespace

PdfPageView::PdfPageView(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    setFlag(ItemIsFocusScope);
    setClip(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);

    // The own parameters must exist before setParams(nullptr), which falls back on them. That call
    // comes before a controller is set, which works because layoutPages returns at once without a
    // document.
    m_ownParams = new PdfViewerParams(this);
    setParams(nullptr);
    m_ownController = new PdfViewerController(this);
    m_controller = m_ownController;
    m_ownController->attach(this);

    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // A value that arrives while the animation is not running, as can happen while it is being
        // set up, must not move the view.
        if (m_animation.state() != QAbstractAnimation::Running)
            return;
        // The animated value is the share of the way covered: from zoom 1 to zoom 2, a value of
        // 0.25 gives 1.25. Centre and zoom use the same share and so arrive together.
        const double t = value.toDouble();
        applyCenter(lerp(m_fromCenter, m_toCenter, t), m_fromZoom + (m_toZoom - m_fromZoom) * t);
    });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        // An animation stopped early does not emit finished, so this runs on arrival alone. The
        // last step may already have set the same centre and zoom, and setView would then return
        // early; the calls below make sure that the page is updated and the sharp images are asked
        // for.
        applyCenter(m_toCenter, m_toZoom);
        if (m_animationPage >= 0)
            m_targetPage = m_animationPage;
        updateCurrentPage();
        viewChanged();  // renders at the final scale
    });

    connect(&m_renderer, &PdfRenderQueue::tileReady, this, [this](int page) {
        update();
        // The other pages' sizes wait until something is on screen.
        readPageSizes();
        emit pageRendered(page);
    });

    // With one thread, the reading for a new document waits until the cancelled one has left the
    // pool.
    m_sizePool.setMaxThreadCount(1);
    connect(&m_sizes, &QFutureWatcherBase::resultsReadyAt, this, [this](int begin, int end) {
        for (int i = begin; i < end; ++i)
            applyPageSizes(m_sizes.resultAt(i));
    });
}

PdfPageView::~PdfPageView()
{
    // Cancelling comes first because destroying a thread pool waits for its running task. The
    // empty future then cuts the watcher off from results still on their way to this view.
    m_sizes.cancel();
    m_sizes.setFuture({});
    m_animation.stop();
    if (m_controller && m_controller != m_ownController)
        m_controller->detach(this);
    // The own controller is a child object, deleted by QObject's destructor after this body has
    // run. Its way back to the view is cut here, while the view is still whole.
    m_ownController->m_view = nullptr;
}

// Document source and identity -----------------------------------------------------------------

QString PdfPageView::identity() const
{
    // The address wins over bytes, and a name wins over content. New bytes under an unchanged name
    // therefore count as the same document until reload() is called. The prefixes keep an address,
    // a name and a hash from ever being equal.
    if (!m_sourceUri.isEmpty())
        return u"uri:"_s + m_sourceUri.toString(QUrl::FullyEncoded);
    if (!m_sourceBytes.isEmpty()) {
        if (!m_sourceName.isEmpty())
            return u"bytes:"_s + m_sourceName;
        // Bytes without a name are known by their content.
        return u"bytes#"_s + QString::fromLatin1(QCryptographicHash::hash(m_sourceBytes, QCryptographicHash::Sha1).toHex());
    }
    return {};
}

void PdfPageView::setSourceUri(const QUrl& uri)
{
    if (uri == m_sourceUri)
        return;
    m_sourceUri = uri;
    emit sourceChanged();
    scheduleSourceCheck();
}

void PdfPageView::setSourceBytes(const QByteArray& bytes)
{
    // Same data: nothing to do (a copy of the same bytes is the same source too).
    if (bytes.isSharedWith(m_sourceBytes) || (bytes.isEmpty() && m_sourceBytes.isEmpty()))
        return;
    // Equal bytes in a separate buffer get this far; if they have no name, their hash shows
    // checkSource that nothing changed.
    m_sourceBytes = bytes;
    emit sourceChanged();
    scheduleSourceCheck();
}

void PdfPageView::setSourceName(const QString& name)
{
    if (name == m_sourceName)
        return;
    m_sourceName = name;
    emit sourceChanged();
    scheduleSourceCheck();
}

// The properties of one rebuild arrive one by one; they are looked at together, once.
void PdfPageView::scheduleSourceCheck()
{
    // Before the component is complete nothing is queued, as componentComplete checks the source
    // itself.
    if (m_sourceCheckPending || !isComponentComplete())
        return;
    m_sourceCheckPending = true;
    QMetaObject::invokeMethod(this, &PdfPageView::checkSource, Qt::QueuedConnection);
}

void PdfPageView::componentComplete()
{
    QQuickItem::componentComplete();
    checkSource();
}

void PdfPageView::reload()
{
    // With the identity cleared, any source looks new to checkSource. Without a source both are
    // empty, and nothing happens.
    m_identity.clear();
    checkSource();
}

void PdfPageView::checkSource()
{
    m_sourceCheckPending = false;
    const QString id = identity();
    if (id == m_identity)
        return;
    m_identity = id;
    // A load still running compares its number with this one after its download and drops its
    // result when they differ.
    const int generation = ++m_loadGeneration;

    stopAnimation();
    // Sizes of the old document must not reach the new one through applyPageSizes, so the watcher
    // is detached before the document is replaced.
    m_sizes.cancel();
    m_sizes.setFuture({});
    m_sizesAsked = false;
    m_document.reset();
    m_renderer.setDocument(nullptr);
    m_pageRects.clear();
    m_documentSize = {};
    m_laidOut = false;
    m_autoFit = true;
    m_currentPage = -1;
    m_targetPage = -1;
    m_scroll = {};
    emit m_controller->documentChanged();
    if (id.isEmpty()) {
        setStatus(Status::Empty);
    } else {
        setStatus(Status::Loading);
        // The bytes are passed along when there is no address to fetch; load takes its arguments
        // by value, so later changes to the properties do not affect it.
        Zone::spawn(load(generation, m_sourceUri, m_sourceUri.isEmpty() ? m_sourceBytes : QByteArray()));
    }
    viewChanged();
}

QCoro::Task<> PdfPageView::load(int generation, QUrl uri, QByteArray bytes)
{
    // The view can be destroyed while the download is awaited. After that point members are
    // reached through this pointer, and after it has been checked.
    QPointer self(this);
    try {
        if (!uri.isEmpty()) {
            bytes = co_await PdfDocumentLoader::fetch(uri);
            if (!self || self->m_loadGeneration != generation)
                co_return;  // gone, or another document asked for meanwhile
        }
        // Nothing suspends between the check above and this call, so the view is still there and
        // the generation still holds.
        self->showDocument(PdfLoadedDocument::open(std::move(bytes)));
    } catch (const AppException& e) {
        // The exception may come out of the awaited download, so the same check is needed here
        // before the view is touched.
        if (!self || self->m_loadGeneration != generation)
            co_return;
        if (uri.isEmpty())
            qCWarning(lcPdf).noquote() << "[PDF]" << self->m_sourceName << e.message();
        else
            qCWarning(lcPdf).noquote() << "[PDF]" << Http::redacted(uri) << e.message();
        self->setStatus(Status::Failed, e.message());
    } catch (const std::exception& e) {
        // Anything else (memory, say) still ends the loading, with a failure shown.
        if (!self || self->m_loadGeneration != generation)
            co_return;
        qCWarning(lcPdf).noquote() << "[PDF]" << e.what();
        self->setStatus(Status::Failed, u"The document could not be opened."_s);
    }
}

void PdfPageView::showDocument(std::shared_ptr<PdfLoadedDocument> document)
{
    m_document = std::move(document);
    // The renderer gets the document before layoutPages, since the layout schedules a polish that
    // asks the renderer for images.
    m_renderer.setDocument(m_document);
    setStatus(Status::Ready);
    emit m_controller->documentChanged();
    layoutPages();
}

void PdfPageView::setStatus(Status status, const QString& error)
{
    if (status == m_status && error == m_error)
        return;
    m_status = status;
    m_error = error;
    emit statusChanged();
    emit m_controller->statusChanged();
}

// Controller and parameters ---------------------------------------------------------------------

void PdfPageView::setController(PdfViewerController* controller)
{
    if (!controller)
        controller = m_ownController;
    if (controller == m_controller)
        return;
    PdfViewerController* previous = m_controller;
    m_controller = controller;
    // The own controller is never detached. It stays attached in the background, so controllerGone
    // can fall back on it without attaching it again.
    if (previous != m_ownController)
        previous->detach(this);
    controller->attach(this);
    emit controllerChanged();
}

void PdfPageView::controllerGone(PdfViewerController* controller)
{
    // A controller that is no longer the current one may go without any effect here. The current
    // one is replaced without detach, as it is going away itself.
    if (controller != m_controller || controller == m_ownController)
        return;
    m_controller = m_ownController;
    emit controllerChanged();
}

void PdfPageView::setParams(PdfViewerParams* params)
{
    if (!params)
        params = m_ownParams;
    if (params == m_params)
        return;
    // This cuts all connections from the old parameters to the view, the one to destroyed
    // included; otherwise their later changes would still cause layouts here.
    if (m_params)
        disconnect(m_params, nullptr, this, nullptr);
    m_params = params;
    connect(m_params, &PdfViewerParams::changed, this, [this] {
        layoutPages();
        update();
    });
    // Marks do not alter the geometry, so a polish and a repaint do, without a new layout.
    connect(m_params, &PdfViewerParams::marksChanged, this, [this] {
        polish();  // the hooks prepare the pages on screen
        update();
    });
    if (m_params != m_ownParams)
        connect(m_params, &QObject::destroyed, this, [this] {
            // The pointer is cleared first so that setParams does not try to disconnect from the
            // object being destroyed.
            m_params = nullptr;
            setParams(nullptr);
        });
    emit paramsChanged();
    layoutPages();
    update();
}

double PdfPageView::minZoom() const
{
    return m_params->minScale();
}

double PdfPageView::maxZoom() const
{
    // Where the limits contradict each other the minimum wins: a maximum of 0.5 with a minimum of
    // 1 gives 1, and the range is never inverted.
    return qMax(m_params->maxScale(), m_params->minScale());
}

double PdfPageView::margin() const
{
    return m_params->margin();
}

// Layout, scroll and zoom -------------------------------------------------------------------------

int PdfPageView::pageCount() const
{
    return int(m_pageRects.size());
}

QRectF PdfPageView::pageRect(int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= m_pageRects.size())
        return {};
    return m_pageRects.at(pageIndex);
}

PdfViewport PdfPageView::viewport() const
{
    // Describes the moment of the call; after a change of zoom, scroll or pages a new one has to
    // be made.
    return PdfViewport{m_pageRects, m_documentSize, size(), m_zoom, m_scroll};
}

QRectF PdfPageView::visibleRect() const
{
    return viewport().visibleRect();
}

double PdfPageView::clampedZoom(double zoom) const
{
    return viewport().clampedZoom(zoom, minZoom(), maxZoom());
}

double PdfPageView::fitZoom() const
{
    return viewport().fitZoom(minZoom(), maxZoom());
}

void PdfPageView::placePages()
{
    // Needs a document. Zoom and scroll are left as they are, so the caller has to bring the
    // scroll back in line with the moved pages.
    const int count = m_document->pageCount();
    QList<QSizeF> sizes;
    sizes.reserve(count);
    for (int i = 0; i < count; ++i)
        sizes.append(m_document->pageSize(i));
    PdfViewport placed;
    placed.placePages(sizes, margin());
    m_pageRects = placed.pageRects;
    m_documentSize = placed.documentSize;
}

void PdfPageView::readPageSizes()
{
    // m_sizesAsked stays set until checkSource finds another document. This is called for every
    // finished tile, and a reading that gave nothing must not start again each time.
    if (m_sizesAsked || !m_document || m_document->allSizesKnown())
        return;
    m_sizesAsked = true;
    // Starts at page 1 because opening the document has already read page 0.
    m_sizes.setFuture(PdfDocumentLoader::readPageSizes(&m_sizePool, m_document->bytes(), 1));
}

void PdfPageView::applyPageSizes(const PdfPageSizes& run)
{
    if (!m_document)
        return;
    const QList<int> changed = m_document->setPageSizes(run.from, run.sizes);
    if (changed.isEmpty())
        return;  // as large as the first page, as taken
    // Images of these pages were rendered for the assumed size and no longer match.
    m_renderer.forgetPages(changed);
    if (!m_laidOut || m_pageRects.isEmpty()) {
        layoutPages();
        return;
    }
    // What the user looks at stays put: the point at the view's top left keeps its place on the
    // page it is on (or the first page shown).
    const QList<int> shown = visiblePages();
    const int anchor = shown.isEmpty() ? qMax(0, m_currentPage) : shown.first();
    const QPointF before = m_pageRects.at(anchor).topLeft();
    // The offset is in points from the anchor page's corner. With the page at y 1600, zoom 1.5 and
    // scroll 2460, it is 1640 - 1600 = 40. If the page moves to 1500, the new scroll is (1500 +
    // 40) * 1.5 = 2310.
    const QPointF offset = m_scroll / m_zoom - before;
    placePages();
    const QPointF moved = m_pageRects.at(anchor).topLeft() - before;
    // A running animation goes on to the same place in the pages.
    m_fromCenter += moved;
    m_toCenter += moved;
    // A running animation sets the zoom itself, so the fit is left alone until it ends. fitZoom is
    // asked after placePages and thus works on the new rectangles.
    const double zoom = m_autoFit && !isAnimating() ? fitZoom() : m_zoom;
    // Written directly and not through setView, which would return early if zoom and scroll came
    // out unchanged although the pages have moved.
    m_zoom = zoom;
    m_scroll = clampedScroll((m_pageRects.at(anchor).topLeft() + offset) * zoom, zoom);
    updateCurrentPage();
    viewChanged();
}

void PdfPageView::layoutPages()
{
    if (!m_document) {
        m_pageRects.clear();
        return;
    }
    // Read before the pages are placed anew, in page points, so that the place can be found again
    // afterwards.
    const QRectF before = visibleRect();
    placePages();

    if (width() <= 0 || height() <= 0)
        return;  // laid out once the view has a size
    // Stays true until the view has had a size once; a later layout keeps the reader's place and
    // does not return to page 1.
    const bool first = !m_laidOut;
    m_laidOut = true;
    if (first) {
        // Start at page 1, the page width filling the view.
        const double zoom = fitZoom();
        m_zoom = zoom;
        m_scroll = clampedScroll(QPointF(0, 0), zoom);
        updateCurrentPage();
        viewChanged();
    } else if (m_autoFit) {
        // Still at the initial zoom: follow the new width and keep the top where it was.
        const double zoom = fitZoom();
        // The top is in points and has to be scaled by the new zoom: a top at 300 with a zoom of
        // 1.5 becomes a scroll of 450.
        setView(QPointF(0, before.top() * zoom), zoom);
    } else {
        applyCenter(before.center(), m_zoom);
    }
}

QPointF PdfPageView::clampedScroll(QPointF scroll, double zoom) const
{
    return viewport().clampedScroll(scroll, zoom);
}

void PdfPageView::setView(QPointF scroll, double zoom)
{
    if (!m_laidOut)
        return;
    // The zoom is clamped first because the limits of the scroll depend on it.
    zoom = clampedZoom(zoom);
    scroll = clampedScroll(scroll, zoom);
    if (scroll == m_scroll && zoom == m_zoom)
        return;
    m_scroll = scroll;
    m_zoom = zoom;
    updateCurrentPage();
    viewChanged();
}

void PdfPageView::applyCenter(QPointF center, double zoom)
{
    // Clamped before the scroll is worked out; a scroll computed for a zoom that is then cut back
    // would miss the centre.
    zoom = clampedZoom(zoom);
    setView(viewport().scrollCentring(center, zoom), zoom);
}

void PdfPageView::animateTo(QPointF center, double zoom, int durationMs, int pageIndex)
{
    if (!m_laidOut)
        return;
    stopAnimation();
    zoom = clampedZoom(zoom);
    // Moving to a place at the same zoom keeps the automatic fit, so a later change of width still
    // refits the page.
    if (zoom != m_zoom)
        m_autoFit = false;
    if (durationMs <= 0) {
        const int pageBefore = m_currentPage;
        const QPointF scrollBefore = m_scroll;
        const double zoomBefore = m_zoom;
        // Set before the move, since setView updates the current page on the way. A negative index
        // means that no page is aimed at.
        if (pageIndex >= 0)
            m_targetPage = pageIndex;
        applyCenter(center, zoom);
        // At the end of a document the view may be unable to move any further, yet the page asked
        // for is another one. setView then returns before updating the current page, so it is done
        // here.
        if (m_scroll == scrollBefore && m_zoom == zoomBefore) {
            // Not moved: only the current page may have changed.
            updateCurrentPage();
            if (m_currentPage != pageBefore)
                viewChanged();
        }
        return;
    }
    m_fromCenter = visibleRect().center();
    m_fromZoom = m_zoom;
    m_toCenter = center;
    m_toZoom = zoom;
    // Takes effect on arrival, in the handler of finished; an interrupted animation never makes it
    // the target.
    m_animationPage = pageIndex;
    m_animation.setDuration(durationMs);
    m_animation.start();
}

void PdfPageView::stopAnimation()
{
    if (m_animation.state() == QAbstractAnimation::Running)
        m_animation.stop();
}

void PdfPageView::scrollBy(QPointF delta)
{
    if (!m_laidOut)
        return;
    stopAnimation();
    // A move by hand gives up the page jumped to, and the current page again follows what is shown
    // most.
    m_targetPage = -1;
    setView(m_scroll + delta, m_zoom);
}

void PdfPageView::zoomAbout(QPointF viewPoint, double zoom)
{
    if (!m_laidOut)
        return;
    stopAnimation();
    zoom = clampedZoom(zoom);
    // From here on a resize keeps the zoom the user chose instead of fitting the page again.
    m_autoFit = false;
    setView(viewport().scrollZoomingAbout(viewPoint, zoom), zoom);
}

void PdfPageView::updateCurrentPage()
{
    if (!m_laidOut || m_pageRects.isEmpty()) {
        m_currentPage = -1;
        return;
    }
    const PdfViewport view = viewport();
    // The page jumped to stays current as long as some of it shows, even if its neighbour fills
    // more of the view. Once out of sight it is forgotten, and scrolling back does not bring it
    // back as the target.
    if (view.shows(m_targetPage)) {
        m_currentPage = m_targetPage;
        return;
    }
    m_targetPage = -1;
    m_currentPage = view.mostShownPage();
}

void PdfPageView::viewChanged()
{
    // Both calls just schedule work for the next frame, so several changes in a row cost one pass
    // of updatePolish and one of updatePaintNode.
    polish();
    update();
    emit m_controller->changed();
}

void PdfPageView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        layoutPages();
}

void PdfPageView::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    // A new window, pixel ratio or visibility changes which images are needed although scroll and
    // zoom stay the same.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged || change == ItemVisibleHasChanged)
        polish();
}

// Rendering -----------------------------------------------------------------------------------------

QList<int> PdfPageView::visiblePages() const
{
    if (!m_laidOut)
        return {};
    return viewport().visiblePages();
}

int PdfPageView::renderScale() const
{
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Thousandths of a device pixel per point, so zoom 1.25 on a screen with ratio 2 gives 2500.
    // As a whole number it can be compared exactly in a tile key.
    return qMax(1, qRound(m_zoom * ratio * 1000));
}

// Whole pages are rendered up to a pixel budget; past it, the page is drawn in tiles over
// a whole-page image at the budget's scale.
int PdfPageView::wholePageScale(int pageIndex) const
{
    const QSizeF points = m_document->pageSize(pageIndex);
    // Pixels grow with the square of the scale, hence the root. A page of 612 x 792 points has
    // 484,704 square points; a budget of four times that gives 2, so a scale of 2000. Cutting off
    // the fraction keeps the scale from passing the budget.
    const double budget = std::sqrt(double(PdfRenderQueue::kWholePagePixels) / (points.width() * points.height()));
    return qMax(1, qMin(renderScale(), int(budget * 1000)));
}

QList<PdfTileKey> PdfPageView::visibleTiles(int pageIndex, int scale) const
{
    QList<PdfTileKey> tiles;
    const double s = scale / 1000.0;
    const QRectF page = m_pageRects.at(pageIndex);
    // The visible part of the page, in points from the page's own corner, which is where tiles are
    // counted from.
    const QRectF shown = (page & visibleRect()).translated(-page.topLeft());
    if (shown.isEmpty())
        return tiles;
    const int size = PdfRenderQueue::kTileSize;
    // The far edge is exclusive, hence the - 1. With tiles of, say, 512 pixels and a part reaching
    // from 0 to 1024, the columns are 0 and 1; without it column 2 would be asked for with nothing
    // of it showing.
    const int left = int(std::floor(shown.left() * s / size)), right = int(std::floor((shown.right() * s - 1) / size));
    const int top = int(std::floor(shown.top() * s / size)), bottom = int(std::floor((shown.bottom() * s - 1) / size));
    const int generation = m_renderer.generation();
    for (int row = qMax(0, top); row <= bottom; ++row)
        for (int column = qMax(0, left); column <= right; ++column)
            tiles.append(PdfTileKey{generation, pageIndex, scale, column, row});
    return tiles;
}

void PdfPageView::updatePolish()
{
    if (!m_document || !m_laidOut || !isVisible() || width() <= 0 || height() <= 0) {
        // A view that shows nothing replaces its last list of wishes with an empty one.
        m_renderer.want({});
        return;
    }
    QList<int> pages = visiblePages();
    // Painters get the pages in the order visiblePages gives, before the list is sorted for
    // rendering.
    for (PdfPagePainter* painter : m_params->pagePainters())
        painter->preparePages(pages);
    const double middle = visibleRect().center().y();
    // Pages nearest the middle of the view come first in the list of wanted images; the stable
    // sort keeps pages at equal distance in their order.
    std::stable_sort(pages.begin(), pages.end(), [&](int a, int b) {
        return std::abs(m_pageRects.at(a).center().y() - middle) < std::abs(m_pageRects.at(b).center().y() - middle);
    });
    const int generation = m_renderer.generation();
    const int scale = renderScale();
    QList<PdfTileKey> wanted;
    // While the zoom moves, the pages keep the images they have; the sharp ones come after.
    const bool moving = isAnimating();
    for (int page : pages) {
        // Any whole-page image will do while moving, since it is stretched to fit. A page without
        // one is still asked for, or it would stay blank until the animation ends.
        if (moving && m_renderer.bestWholePage(page, scale))
            continue;
        wanted.append(PdfTileKey{generation, page, wholePageScale(page)});
    }
    if (!moving) {
        // Tiles follow the whole-page images of all pages. For pages 3 and 4 the order is whole 3,
        // whole 4, tiles of 3, tiles of 4, so each page has a base image listed before any is
        // sharpened.
        for (int page : pages)
            if (scale > wholePageScale(page))
                wanted.append(visibleTiles(page, scale));
    }
    m_renderer.want(wanted);
}

QSGNode* PdfPageView::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    // Qt calls this on the render thread while the GUI thread waits, which is why the view's
    // members can be read here without a lock.
    auto* root = static_cast<PdfViewNode*>(old);
    if (!root)
        root = new PdfViewNode;
    // The nodes are cheap and built anew each time; the uploaded textures stay in the root's map
    // and are used again.
    while (QSGNode* child = root->firstChild()) {
        root->removeChildNode(child);
        delete child;
    }
    QQuickWindow* win = window();
    if (!win || m_status == Status::Empty)
        return root;

    QSGRectangleNode* background = win->createRectangleNode();
    background->setRect(boundingRect());
    background->setColor(m_params->backgroundColor());
    root->appendChildNode(background);

    auto imageNode = [&](const PdfTileKey& key, const QRectF& target) {
        // The lookup inserts an empty entry for a new key. When the renderer has no image for it,
        // the entry is removed again so that no null texture stays in the map.
        QSGTexture*& texture = root->textures[key];
        if (!texture) {
            const QImage* image = m_renderer.image(key);
            if (!image) {
                root->textures.remove(key);
                return;
            }
            texture = win->createTextureFromImage(*image);
        }
        QSGImageNode* node = win->createImageNode();
        node->setTexture(texture);
        // The node is deleted at the next rebuild, while the texture has to last for later frames.
        node->setOwnsTexture(false);
        node->setRect(target);
        node->setSourceRect(QRectF(QPointF(0, 0), texture->textureSize()));
        node->setFiltering(QSGTexture::Linear);
        root->appendChildNode(node);
    };

    if (m_laidOut) {
        const int scale = renderScale();
        for (int page : visiblePages()) {
            const QRectF area = m_pageRects.at(page);
            // From points to view pixels: a page at y 800 with zoom 1.5 and scroll 1000 is drawn
            // at y 200.
            const QRectF target(area.topLeft() * m_zoom - m_scroll, area.size() * m_zoom);
            QSGRectangleNode* paper = win->createRectangleNode();
            paper->setRect(target);
            paper->setColor(Qt::white);
            root->appendChildNode(paper);
            // The image may have another scale than the one wanted; it is stretched to the page's
            // area. Until there is one, the white paper shows.
            if (const auto whole = m_renderer.bestWholePage(page, wholePageScale(page)))
                imageNode(*whole, target);
            if (scale > wholePageScale(page)) {
                // A scale of 2500 at zoom 1.25 gives 2, so a tile 512 pixels wide covers 256 view
                // pixels.
                const double ratio = scale / 1000.0 / m_zoom;  // device pixels per view pixel
                for (const PdfTileKey& tile : visibleTiles(page, scale)) {
                    // A tile not rendered yet is left out, and the coarser whole-page image drawn
                    // before it shows in its place.
                    if (!m_renderer.contains(tile))
                        continue;
                    const QRectF pixels = PdfRenderQueue::tileRect(tile, area.size());
                    imageNode(tile, QRectF(target.topLeft() + pixels.topLeft() / ratio, pixels.size() / ratio));
                }
            }
            for (PdfPagePainter* painter : m_params->pagePainters()) {
                for (const PdfPageMark& mark : painter->marks(page)) {
                    QSGRectangleNode* node = win->createRectangleNode();
                    // Marks are in points from the page's corner. Their nodes come after the
                    // page's images because later children are painted over earlier ones.
                    node->setRect(QRectF(target.topLeft() + mark.rect.topLeft() * m_zoom, mark.rect.size() * m_zoom));
                    node->setColor(mark.color);
                    root->appendChildNode(node);
                }
            }
        }
    }

    // Drop the textures of images the cache no longer holds.
    for (auto it = root->textures.begin(); it != root->textures.end();) {
        // No node owns a texture, so without this step the map would keep those of every page and
        // scale ever shown.
        if (!m_renderer.contains(it.key())) {
            delete it.value();
            it = root->textures.erase(it);
        } else {
            ++it;
        }
    }
    return root;
}

// Input -----------------------------------------------------------------------------------------------

void PdfPageView::wheelEvent(QWheelEvent* event)
{
    if (!m_laidOut) {
        event->ignore();
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        // One notch is 120 units and scales by 1.2, two notches by 1.44. As the steps multiply, a
        // notch in and a notch out cancel each other, as long as no zoom limit is hit.
        zoomAbout(event->position(), m_zoom * std::pow(1.2, event->angleDelta().y() / 120.0));
    } else {
        // A device that reports pixels is followed exactly; otherwise each notch of 120 counts as
        // kWheelStep pixels.
        QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                      : QPointF(event->angleDelta()) / 120.0 * kWheelStep;
        // Shift turns a vertical wheel sideways, but not when the event already carries a
        // horizontal movement.
        if ((event->modifiers() & Qt::ShiftModifier) && delta.x() == 0)
            delta = QPointF(delta.y(), 0);
        // Turning the wheel up gives a positive delta and has to lower the scroll, hence the minus
        // sign.
        scrollBy(-delta);
    }
    event->accept();
}

void PdfPageView::mousePressEvent(QMouseEvent* event)
{
    forceActiveFocus(Qt::MouseFocusReason);
    m_dragFrom = event->position();
    m_dragging = true;
    event->accept();
}

void PdfPageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    // The page follows the pointer: moving up from y 300 to 280 scrolls down by 20. The start
    // point is renewed at each event, so each move counts once.
    scrollBy(m_dragFrom - event->position());
    m_dragFrom = event->position();
    event->accept();
}

void PdfPageView::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    event->accept();
}

void PdfPageView::keyPressEvent(QKeyEvent* event)
{
    if (!m_laidOut) {
        event->ignore();
        return;
    }
    // Keeps 40 pixels of the previous screen in sight, 560 for a view 600 high, and never steps
    // less than an arrow key does.
    const double pageStep = qMax(kLineStep, height() - 40);
    switch (event->key()) {
    case Qt::Key_Down: scrollBy(QPointF(0, kLineStep)); break;
    case Qt::Key_Up: scrollBy(QPointF(0, -kLineStep)); break;
    case Qt::Key_Right: scrollBy(QPointF(kLineStep, 0)); break;
    case Qt::Key_Left: scrollBy(QPointF(-kLineStep, 0)); break;
    case Qt::Key_PageDown:
    case Qt::Key_Space: scrollBy(QPointF(0, pageStep)); break;
    case Qt::Key_PageUp: scrollBy(QPointF(0, -pageStep)); break;
    // Aims far beyond the top, and setView clamps it to the first position; End does the same at
    // the bottom. The horizontal position is kept.
    case Qt::Key_Home: scrollBy(QPointF(0, -m_scroll.y() - 1e9)); break;
    case Qt::Key_End: scrollBy(QPointF(0, 1e9)); break;
    // Returns before accept, so a key not used here goes on to the parent item.
    default: event->ignore(); return;
    }
    event->accept();
}
