/*
 * Computes window placement in whole pixels.
 */
#include "WindowGeometry.h"

QRect ScaleRectForDpi(QPoint origin, QSize size, double dpi)
{
    return QRect(ScaleForDpi(origin.x(), dpi), ScaleForDpi(origin.y(), dpi),
                 ScaleForDpi(size.width(), dpi), ScaleForDpi(size.height(), dpi));
}

QPoint CentreInWorkArea(QSize window, const QRect& workArea)
{
    // Half the spare room goes on each side: 1280 in 1920 gives 320, and 1000 in 800 gives -100,
    // overhanging both edges.
    return QPoint(workArea.x() + (workArea.width() - window.width()) / 2,
                  workArea.y() + (workArea.height() - window.height()) / 2);
}
