/*
 * Keeps the settings a PDF view is laid out with and the painters that draw over its pages. Edits
 * to the painter list, from C++ or QML, go through setPagePainters, which rewires the signals; a
 * painter's marksChanged is passed on as this object's own, and a destroyed painter drops out of
 * the list.
 */
#include "PdfViewerParams.h"

void PdfPagePainter::preparePages(const QList<int>&) {}

QList<PdfPageMark> PdfPagePainter::marks(int) const
{
    return {};
}

void PdfViewerParams::setBackgroundColor(const QColor& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    emit changed();
}

void PdfViewerParams::setMargin(double margin)
{
    margin = qMax(0.0, margin);
    // qFuzzyCompare is relative and unreliable around 0, which is a valid margin, so both sides
    // are shifted by 1.
    if (qFuzzyCompare(margin + 1, m_margin + 1))
        return;
    m_margin = margin;
    emit changed();
}

void PdfViewerParams::setMinScale(double scale)
{
    // Negated so that NaN, for which scale > 0 is false, is refused along with zero and negative
    // values.
    if (!(scale > 0) || scale == m_minScale)
        return;
    m_minScale = scale;
    emit changed();
}

void PdfViewerParams::setMaxScale(double scale)
{
    if (!(scale > 0) || scale == m_maxScale)
        return;
    m_maxScale = scale;
    emit changed();
}

void PdfViewerParams::setErrorBanner(QQmlComponent* banner)
{
    if (banner == m_errorBanner)
        return;
    m_errorBanner = banner;
    emit changed();
}

void PdfViewerParams::watch(PdfPagePainter* painter)
{
    connect(painter, &PdfPagePainter::marksChanged, this, &PdfViewerParams::marksChanged, Qt::UniqueConnection);
    // By the time `destroyed` comes the painter is a QObject only: the pointer is compared as
    // it was stored, never cast back to what the object was.
    connect(painter, &QObject::destroyed, this, [this, painter] {
        if (m_pagePainters.removeAll(painter) > 0)
            emit changed();
    });
}

void PdfViewerParams::setPagePainters(const QList<PdfPagePainter*>& painters)
{
    // This also cuts the lambda on destroyed, so a painter that stays in the list is not connected
    // twice when watch runs again.
    for (PdfPagePainter* old : std::as_const(m_pagePainters))
        disconnect(old, nullptr, this, nullptr);
    m_pagePainters.clear();
    for (PdfPagePainter* painter : painters) {
        // Nulls and repeats are skipped: {a, null, a} becomes {a}.
        if (painter && !m_pagePainters.contains(painter)) {
            m_pagePainters.append(painter);
            watch(painter);
        }
    }
    emit changed();
}

QQmlListProperty<PdfPagePainter> PdfViewerParams::pagePaintersList()
{
    using List = QQmlListProperty<PdfPagePainter>;
    return List(
        this, nullptr,
        [](List* list, PdfPagePainter* painter) {
            auto* self = static_cast<PdfViewerParams*>(list->object);
            // A copy is needed, as setPagePainters clears m_pagePainters before it reads its
            // argument.
            QList<PdfPagePainter*> painters = self->m_pagePainters;
            painters.append(painter);
            self->setPagePainters(painters);
        },
        [](List* list) { return static_cast<PdfViewerParams*>(list->object)->m_pagePainters.size(); },
        [](List* list, qsizetype i) { return static_cast<PdfViewerParams*>(list->object)->m_pagePainters.at(i); },
        [](List* list) { static_cast<PdfViewerParams*>(list->object)->setPagePainters({}); });
}
