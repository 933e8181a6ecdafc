#pragma once
#include "DpiScale.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// The window's origin and size scaled for a monitor's DPI (see ScaleForDpi).
QRect ScaleRectForDpi(QPoint origin, QSize size, double dpi);

// Top-left corner that centres a window of this size in a monitor's work area.
QPoint CentreInWorkArea(QSize window, const QRect& workArea);
