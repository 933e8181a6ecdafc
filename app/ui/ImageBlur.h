#pragma once
#include <QImage>
#include <QSize>

// Gaussian blur of the given sigma (pixels), approximated by three box blurs.
QImage gaussianBlur(const QImage& image, double sigma);

// The image scaled to cover `size` (cropping what overflows, centred).
QImage scaledToCover(const QImage& image, QSize size);
