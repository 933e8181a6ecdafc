#pragma once
#include <QColor>
#include <QList>
#include <QObject>
#include <QQmlComponent>
#include <QQmlListProperty>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

// A coloured rectangle drawn over a page, in the page's own points (origin top left).
struct PdfPageMark {
    QRectF rect;
    QColor color;
};

// A page-paint hook: what it returns is drawn over each page, above the page's image.
class PdfPagePainter : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;
    // Called on the UI thread, before drawing, with the pages about to be drawn.
    virtual void preparePages(const QList<int>& pageIndexes);
    // What to draw over a page; called while the scene is drawn, so it only reads.
    virtual QList<PdfPageMark> marks(int pageIndex) const;

signals:
    // What the hook draws has changed: the view draws again.
    void marksChanged();
};

// How the PDF view lays out and draws a document.
class PdfViewerParams : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY changed)
    Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY changed)
    Q_PROPERTY(double minScale READ minScale WRITE setMinScale NOTIFY changed)
    Q_PROPERTY(double maxScale READ maxScale WRITE setMaxScale NOTIFY changed)
    Q_PROPERTY(QQmlComponent* errorBanner READ errorBanner WRITE setErrorBanner NOTIFY changed)
    Q_PROPERTY(QQmlListProperty<PdfPagePainter> pagePainters READ pagePaintersList NOTIFY changed)
public:
    static constexpr double kDefaultMinScale = 0.1;
    static constexpr double kDefaultMaxScale = 8.0;
    static constexpr double kDefaultMargin = 8.0;

    using QObject::QObject;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    // Space around and between pages, in points.
    double margin() const { return m_margin; }
    void setMargin(double margin);
    // Zoom limits: view pixels per point.
    double minScale() const { return m_minScale; }
    void setMinScale(double scale);
    double maxScale() const { return m_maxScale; }
    void setMaxScale(double scale);
    // Shown in place of the pages when the document cannot be had; null: the view's own panel.
    QQmlComponent* errorBanner() const { return m_errorBanner; }
    void setErrorBanner(QQmlComponent* banner);

    const QList<PdfPagePainter*>& pagePainters() const { return m_pagePainters; }
    void setPagePainters(const QList<PdfPagePainter*>& painters);
    QQmlListProperty<PdfPagePainter> pagePaintersList();

signals:
    void changed();
    // A hook's drawing changed; the layout did not.
    void marksChanged();

private:
    void watch(PdfPagePainter* painter);

    QColor m_backgroundColor{0x9E, 0x9E, 0x9E};
    double m_margin = kDefaultMargin;
    double m_minScale = kDefaultMinScale;
    double m_maxScale = kDefaultMaxScale;
    QQmlComponent* m_errorBanner = nullptr;
    QList<PdfPagePainter*> m_pagePainters;
};
