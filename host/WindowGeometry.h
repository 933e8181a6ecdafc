#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

// Logical pixels (96 DPI units) to physical pixels for a monitor's DPI, truncated towards zero.
int ScaleForDpi(int logical, double dpi);
QRect ScaleRectForDpi(QPoint origin, QSize size, double dpi);

// Top-left corner that centres a window of this size in a monitor's work area.
QPoint CentreInWorkArea(QSize window, const QRect& workArea);
