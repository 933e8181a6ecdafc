#pragma once
// How well a text reads, measured from screenshots of the view: the contrast ratio of the web's
// accessibility guidelines between the colour its glyphs are drawn in and what is drawn under
// them (its own backing included). Two screenshots are compared: one with the text, one with its
// glyphs made transparent. The pixels that differ are the glyphs; the one that differs most is
// drawn in the text's full colour; the ratio is the lowest against the pixels under the glyphs.
#include "QmlHarness.h"
#include "ui/ThemeService.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QtTest>
#include <algorithm>
#include <cmath>

namespace TextContrast {

inline double luminance(const QColor& c)
{
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

inline double ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every image of the scene has loaded (or failed): the page's background is drawn.
inline bool imagesSettled(QQuickItem* root)
{
    constexpr int kLoading = 2;  // Image.Loading
    if (root->inherits("QQuickImageBase") && root->property("status").toInt() == kLoading)
        return false;
    const QList<QQuickItem*> children = root->childItems();
    return std::all_of(children.begin(), children.end(), [](QQuickItem* child) { return imagesSettled(child); });
}

// The program's backgrounds: the default one and every option the user may choose.
inline QStringList everyBackground()
{
    const QString folder = QString::fromLatin1(ThemeService::kOptionsFolder);
    QStringList out{QString::fromLatin1(ThemeService::kDefaultImage)};
    for (const QString& file : QDir(QStringLiteral(":/") + folder).entryList(QDir::Files, QDir::Name))
        out << folder + file;
    return out;
}

struct Measure {
    double ratio = 0;   // the lowest contrast of the glyphs against what is under them
    int glyphPixels = 0;
    QColor text;
    QColor worstUnder;
};

// The text item must be visible and hold some text; its `color` is changed for the second
// screenshot and put back.
inline Measure of(QmlHarness& harness, QQuickItem* text)
{
    Measure m;
    if (!QTest::qWaitFor([&] { return imagesSettled(harness.view.contentItem()); }, 10000))
        return m;
    // What the window shows once it has stopped changing (a blur of a new picture lands some
    // frames later).
    const auto still = [&] {
        QImage last;
        for (int i = 0; i < 40; ++i) {
            harness.waitForFrame();
            QImage now = harness.grab().convertToFormat(QImage::Format_RGB32);
            if (now == last)
                return now;
            last = std::move(now);
            QTest::qWait(50);
        }
        return last;
    };
    // The pair counts once the window shows the same again with the text back: a glass that
    // blurred late has changed between the two otherwise.
    const QVariant colour = text->property("color");
    QImage shown = still();
    QImage bare;
    for (int i = 0; i < 10; ++i) {
        text->setProperty("color", QColor(Qt::transparent));
        bare = still();
        text->setProperty("color", colour);
        QImage again = still();
        if (again == shown)
            break;
        shown = std::move(again);
    }
    // TEXT_CONTRAST_SHOTS names a folder that keeps both pictures of each measure.
    if (const QString folder = qEnvironmentVariable("TEXT_CONTRAST_SHOTS"); !folder.isEmpty()) {
        static int n = 0;
        shown.save(QStringLiteral("%1/%2-shown.png").arg(folder).arg(++n));
        bare.save(QStringLiteral("%1/%2-bare.png").arg(folder).arg(n));
    }

    const QRect area = text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toAlignedRect() & shown.rect();
    const auto distance = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
    };
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (const int d = distance(shown.pixel(x, y), bare.pixel(x, y)); d > most) {
                most = d;
                m.text = QColor(shown.pixel(x, y));
            }
    if (most < 24)
        return m;
    m.ratio = 1e9;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (distance(shown.pixel(x, y), bare.pixel(x, y)) < 24)
                continue;
            ++m.glyphPixels;
            const QColor under(bare.pixel(x, y));
            if (const double r = ratio(m.text, under); r < m.ratio) {
                m.ratio = r;
                m.worstUnder = under;
            }
        }
    return m;
}

inline QByteArray describe(const Measure& m)
{
    return QStringLiteral("contrast %1:1 (text %2 over %3, %4 glyph pixels)")
        .arg(m.ratio, 0, 'f', 2)
        .arg(m.text.name(), m.worstUnder.name())
        .arg(m.glyphPixels)
        .toUtf8();
}

} // namespace TextContrast
