#pragma once
#include "PdfRenderQueue.h"
#include "PdfViewerController.h"
#include "PdfViewerParams.h"
#include "PdfViewport.h"

#include <QCoroTask>
#include <QFutureWatcher>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantAnimation>
#include <memory>

#include "PdfDocumentLoader.h"

// The PDF page view: pages one below the other, scrolled continuously and zoomed about a
// point. Only the pages on screen are rendered, on a worker thread, into a small cache. The
// first page shows before the other pages' sizes are known: they are read on another thread
// after it, and the layout then adjusts around the page at the view's top, which stays put.
//
// The document comes from `sourceUri` (fetched whole) or, when that is empty, from
// `sourceBytes`. A document given by address is identified by the address, one given by bytes
// by `sourceName`; the view loads again only when that identity changes.
class PdfPageView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PdfViewerController* controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(PdfViewerParams* params READ params WRITE setParams NOTIFY paramsChanged)
    Q_PROPERTY(QUrl sourceUri READ sourceUri WRITE setSourceUri NOTIFY sourceChanged)
    Q_PROPERTY(QByteArray sourceBytes READ sourceBytes WRITE setSourceBytes NOTIFY sourceChanged)
    Q_PROPERTY(QString sourceName READ sourceName WRITE setSourceName NOTIFY sourceChanged)
    Q_PROPERTY(bool hasSource READ hasSource NOTIFY sourceChanged)
    Q_PROPERTY(PdfViewerController::Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY statusChanged)
public:
    using Status = PdfViewerController::Status;

    explicit PdfPageView(QQuickItem* parent = nullptr);
    ~PdfPageView() override;

    PdfViewerController* controller() const { return m_controller; }
    void setController(PdfViewerController* controller);
    PdfViewerParams* params() const { return m_params; }
    void setParams(PdfViewerParams* params);

    QUrl sourceUri() const { return m_sourceUri; }
    void setSourceUri(const QUrl& uri);
    QByteArray sourceBytes() const { return m_sourceBytes; }
    void setSourceBytes(const QByteArray& bytes);
    QString sourceName() const { return m_sourceName; }
    void setSourceName(const QString& name);
    bool hasSource() const { return !identity().isEmpty(); }

    Status status() const { return m_status; }
    // Loads the document again, as if it had just been given (after a failure).
    Q_INVOKABLE void reload();
    QString errorMessage() const { return m_error; }
    std::shared_ptr<PdfLoadedDocument> document() const { return m_document; }

    // The view as the controller reports it.
    bool isLaidOut() const { return m_laidOut; }
    int pageCount() const;
    int currentPage() const { return m_currentPage; }  // 0-based, -1 while none
    double zoom() const { return m_zoom; }
    double minZoom() const;
    double maxZoom() const;
    double margin() const;
    QRectF visibleRect() const;
    QRectF pageRect(int pageIndex) const;
    QSizeF documentSize() const { return m_documentSize; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

    // Brings `center` (document coordinates) to the middle of the view at `zoom` (clamped to
    // the limits) over `durationMs`; then `pageIndex`, when not -1, becomes the current page.
    void animateTo(QPointF center, double zoom, int durationMs, int pageIndex);

    // Called by a controller that is going away.
    void controllerGone(PdfViewerController* controller);

signals:
    void controllerChanged();
    void paramsChanged();
    void sourceChanged();
    void statusChanged();
    // A rendered image of this page (0-based) has arrived.
    void pageRendered(int pageIndex);

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString identity() const;
    void scheduleSourceCheck();
    void checkSource();
    QCoro::Task<> load(int generation, QUrl uri, QByteArray bytes);
    void showDocument(std::shared_ptr<PdfLoadedDocument> document);
    void setStatus(Status status, const QString& error = {});
    void layoutPages();
    void placePages();
    void readPageSizes();
    void applyPageSizes(const PdfPageSizes& run);

    // The view's arithmetic, at its present layout, size, scroll and zoom.
    PdfViewport viewport() const;
    QPointF clampedScroll(QPointF scroll, double zoom) const;
    double clampedZoom(double zoom) const;
    double fitZoom() const;
    void setView(QPointF scroll, double zoom);
    void applyCenter(QPointF center, double zoom);
    void scrollBy(QPointF delta);
    void zoomAbout(QPointF viewPoint, double zoom);
    void stopAnimation();
    void updateCurrentPage();
    void viewChanged();
    QList<int> visiblePages() const;
    int renderScale() const;
    int wholePageScale(int pageIndex) const;
    QList<PdfTileKey> visibleTiles(int pageIndex, int scale) const;

    PdfViewerController* m_ownController = nullptr;
    PdfViewerController* m_controller = nullptr;
    PdfViewerParams* m_ownParams = nullptr;
    PdfViewerParams* m_params = nullptr;

    QUrl m_sourceUri;
    QByteArray m_sourceBytes;
    QString m_sourceName;
    QString m_identity;
    bool m_sourceCheckPending = false;
    int m_loadGeneration = 0;
    Status m_status = Status::Empty;
    QString m_error;
    std::shared_ptr<PdfLoadedDocument> m_document;

    QList<QRectF> m_pageRects;
    QSizeF m_documentSize;
    bool m_laidOut = false;
    bool m_autoFit = true;  // until the zoom is chosen, it follows the view's width
    double m_zoom = 1.0;
    QPointF m_scroll;       // view pixels from the document's origin to the view's top left
    int m_currentPage = -1;
    int m_targetPage = -1;

    QVariantAnimation m_animation;
    QPointF m_fromCenter, m_toCenter;
    double m_fromZoom = 1.0, m_toZoom = 1.0;
    int m_animationPage = -1;

    PdfRenderQueue m_renderer;
    QThreadPool m_sizePool;
    QFutureWatcher<PdfPageSizes> m_sizes;
    bool m_sizesAsked = false;
    QPointF m_dragFrom;
    bool m_dragging = false;
};
