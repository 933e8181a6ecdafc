/*
 * Blurs images and scales them to cover a size. The blur picks three odd box widths for the sigma,
 * then runs each box over the rows from one buffer into a second and over the columns back into
 * the first, so the result ends where the next box starts reading.
 */
#include "ImageBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Widths of three boxes whose successive blurs approximate a Gaussian of this sigma.
std::array<int, 3> boxWidths(double sigma)
{
    // Widths must be odd to have a centre pixel. Sigma 5 gives an ideal of about 10.05, so lower
    // is 9 and upper 11; m is -60 / -40 = 1.5, rounded to 2, and the boxes are 9, 9 and 11.
    constexpr int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) /
                     (-4.0 * lower - 4.0);
    const int smallCount = int(std::lround(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < n; ++i)
        widths[i] = i < smallCount ? lower : upper;
    return widths;
}

// One box pass along a line of `count` pixels, `stride` apart, with edges clamped.
void boxLine(const QRgb* in, QRgb* out, int count, int stride, int radius)
{
    // A box one pixel wide changes nothing, but the line must still be copied, as the caller reads
    // the other buffer next.
    if (radius <= 0) {
        for (int i = 0; i < count; ++i)
            out[i * stride] = in[i * stride];
        return;
    }
    const int width = 2 * radius + 1;
    auto at = [&](int i) { return in[std::clamp(i, 0, count - 1) * stride]; };
    long sum[4] = {0, 0, 0, 0};
    // Fills the sums with the window centred on pixel -1, so that the loop below can begin with
    // its usual add and drop. With radius 4 that is -5 to 3; pixel 0 then adds 4 and drops -5.
    for (int i = -radius - 1; i < radius; ++i) {
        const QRgb p = at(i);
        sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p), sum[3] += qBlue(p);
    }
    for (int i = 0; i < count; ++i) {
        const QRgb add = at(i + radius);
        const QRgb drop = at(i - radius - 1);
        sum[0] += qAlpha(add) - qAlpha(drop);
        sum[1] += qRed(add) - qRed(drop);
        sum[2] += qGreen(add) - qGreen(drop);
        sum[3] += qBlue(add) - qBlue(drop);
        const long half = width / 2;  // round, so that six passes do not darken the image
        out[i * stride] = qRgba(int((sum[1] + half) / width), int((sum[2] + half) / width),
                                int((sum[3] + half) / width), int((sum[0] + half) / width));
    }
}

} // namespace

QImage gaussianBlur(const QImage& image, double sigma)
{
    // Premultiplied, so that averaging weights colours by their alpha and transparent pixels do
    // not tint their neighbours.
    QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || src.isNull())
        return src;
    const int w = src.width();
    const int h = src.height();
    std::vector<QRgb> a(size_t(w) * h);
    std::vector<QRgb> b(a.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(src.constScanLine(y)), w, a.data() + size_t(y) * w);
    for (int box : boxWidths(sigma)) {
        const int radius = (box - 1) / 2;
        for (int y = 0; y < h; ++y)
            boxLine(a.data() + size_t(y) * w, b.data() + size_t(y) * w, w, 1, radius);
        // For a column, the stride is the row width and the count is the height.
        for (int x = 0; x < w; ++x)
            boxLine(b.data() + x, a.data() + x, h, w, radius);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        std::copy_n(a.data() + size_t(y) * w, w, reinterpret_cast<QRgb*>(out.scanLine(y)));
    return out;
}

// An image of 400x200 for a size of 100x100 is scaled to 200x100 and cropped from x = 50. A null
// image or an empty size gives the image back unchanged.
QImage scaledToCover(const QImage& image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return image;
    const QImage scaled = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - size.width()) / 2, (scaled.height() - size.height()) / 2,
                       size.width(), size.height());
}
