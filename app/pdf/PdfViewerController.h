#pragma once
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <memory>

class PdfLoadedDocument;
class PdfPageView;

// The owner's handle on a PDF view: where the view is, how far it is zoomed, and ways to move
// it. Notifies `changed` on every change of the view: document laid out, scroll, zoom, page.
class PdfViewerController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isReady READ isReady NOTIFY changed)
    Q_PROPERTY(int pageNumber READ pageNumber NOTIFY changed)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY changed)
    Q_PROPERTY(double currentZoom READ currentZoom NOTIFY changed)
    Q_PROPERTY(QRectF visibleRect READ visibleRect NOTIFY changed)
    Q_PROPERTY(double minScale READ minScale NOTIFY changed)
    Q_PROPERTY(double maxScale READ maxScale NOTIFY changed)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY statusChanged)
public:
    enum class Status { Empty, Loading, Ready, Failed };
    Q_ENUM(Status)

    static constexpr int kAnimationMs = 200;

    using QObject::QObject;
    ~PdfViewerController() override;

    PdfPageView* view() const { return m_view; }

    // The document is open and laid out in a view of some size.
    bool isReady() const;
    // The current page, 1-based; 0 while there is none.
    int pageNumber() const;
    // 0 until the document is laid out.
    int pageCount() const;
    double currentZoom() const;
    double minScale() const;
    double maxScale() const;
    // The part of the document on screen, in document coordinates (points).
    QRectF visibleRect() const;
    // Where a page (1-based) sits in document coordinates.
    Q_INVOKABLE QRectF pageRect(int pageNumber) const;
    Status status() const;
    QString errorMessage() const;
    std::shared_ptr<PdfLoadedDocument> document() const;

    // Zooms so that `center` (document coordinates) sits in the middle of the view, animated
    // with an ease-in-out curve; the zoom stays within the view's limits.
    Q_INVOKABLE void setZoom(QPointF center, double zoom, int durationMs = kAnimationMs);
    Q_INVOKABLE void goToPage(int pageNumber, int durationMs = kAnimationMs);
    // Scrolls (if needed) until `rect`, in the page's own points, is on screen, and makes that
    // page the current one.
    Q_INVOKABLE void ensureVisible(int pageNumber, QRectF rect, int durationMs = kAnimationMs);

signals:
    void changed();
    void statusChanged();
    // Another document (or none) is now shown.
    void documentChanged();

private:
    friend class PdfPageView;
    void attach(PdfPageView* view);
    void detach(PdfPageView* view);

    PdfPageView* m_view = nullptr;  // the view detaches itself before it goes
};
