// The CG envelope chart: when it can be drawn, its outline, grid, marker and scale, where its
// points land on the drawn image, its tooltips and its console lines.
#include "core/AppException.h"
#include "massbalance/CgChart.h"
#include "massbalance/MassBalance.h"
#include "TestMain.h"

#include <QBuffer>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

using namespace MassBalance;
using namespace Qt::StringLiterals;

namespace {

// In logical pixels. An image rendered at ratio 2 is 1600 x 1168, while Layout keeps working in
// these units.
const QSizeF kSize(800, 584);

// The chart of a type with its take-off and landing points.
CgChartData chartOf(const AircraftSpec& spec, QPointF takeoff, QPointF landing)
{
    CgChartData data;
    data.label = spec.name;
    // The type's envelope is in millimetres and the chart's axis in metres, so a CG of 2530
    // becomes 2.53. The two points and the range are taken as they come and must already be in
    // metres and kg.
    for (const EnvelopePoint& p : spec.envelope)
        data.envelope.append(QPointF(p.cg.value() / 1000, p.mass.value()));
    data.takeoff = takeoff;
    data.landing = landing;
    data.range = spec.chartRange;
    return data;
}

// Both points lie inside the axes and far enough apart to have a tooltip each. Tests that need a
// spoiled or special chart change a copy of this one.
CgChartData workedExample()
{
    return chartOf(da40Ng(), {2.468755, 1195.623642}, {2.464511, 1164.961821});
}

// The colour under a chart value, on an image drawn at `ratio`.
QColor colourAt(const QImage& image, const CgChart::Layout& layout, QPointF value, qreal ratio)
{
    // Layout answers in logical pixels and the image is stored in device pixels. Multiplying
    // before rounding keeps the half pixels: x = 300.4 at ratio 2 reads column 601, not 600.
    const QPointF at = layout.toPixels(value) * ratio;
    return image.pixelColor(at.toPoint());
}

// Compares each channel by itself, the tolerance included, and ignores alpha. The default suits
// filled areas; callers pass 30 or 40 for thin lines, small symbols and letters, whose pixels are
// blended with what lies around them.
bool closeTo(const QColor& actual, const QColor& expected, int tolerance = 12)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// Includes alpha, so a failure message also tells a transparent pixel from a coloured one.
QString describe(const QColor& c)
{
    return c.name(QColor::HexArgb);
}

// A paint device that keeps the texts painted on it, each with where it starts.
class TextRecorder : public QPaintDevice {
public:
    struct Text {
        QString text;
        QPointF at;
    };
    // The size is fixed for the device's life and is what `metric` reports to the painter.
    explicit TextRecorder(QSize size) : m_size(size) {}
    // Hands out a copy of the list, to be read once the painter has ended.
    QList<Text> texts() const { return m_engine.texts; }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // QPainter and the font code ask the device for its size and resolution through here. With
        // 96 dpi and a ratio of 1, one unit is one logical pixel, so recorded positions can be
        // compared with Layout's directly.
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // The same ratio of 1 in the fixed-point form Qt also asks for; the two answers have to
        // agree.
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        // Claiming all features keeps QPainter from emulating any of them, which would turn calls
        // into other ones. It also leaves transformations to the engine, which is why the text's
        // position is mapped by hand below.
        Engine() : QPaintEngine(AllFeatures) {}
        // A painter becomes active only if this returns true; otherwise nothing would be drawn or
        // recorded.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        // Pictures and shapes from here to the ellipse are dropped; the overrides exist so that
        // Qt's default versions are not run.
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawRects(const QRectF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            // The position arrives in the painter's current coordinates. Mapping it through the
            // transform gives the place on the device, so texts drawn under a translation or
            // rotation can still be compared with the plot's rectangle.
            texts.append({item.text(), painter()->transform().map(p)});
        }
        Type type() const override { return User; }
        QList<Text> texts;
    };
    QSize m_size;
    // Mutable because `paintEngine()` is const and yet must return a pointer through which the
    // painter changes the engine.
    mutable Engine m_engine;
};

// The numbers painted left of the plot and below it, left to right and top to bottom.
struct TickLabels {
    QStringList left;
    QStringList bottom;
};
// Paints the whole chart on a recorder and sorts the numbers out by where they start relative to
// the plot, so the labels are checked as drawn and not as some list inside the chart.
TickLabels tickLabelsOf(const CgChartData& data)
{
    TextRecorder device(kSize.toSize());
    {
        // The inner block ends the painting before the texts are read, and before the device the
        // painter works on goes away.
        QPainter painter(&device);
        CgChart::paint(painter, data, kSize);
    }
    // Built from the same data and size as the painting above; with any other, the plot would not
    // be where the labels were placed.
    const QRectF plot = CgChart::Layout(data, kSize).plot();
    // Digits and dots alone, from start to end: titles and the marker's "1310 kg" do not match.
    static const QRegularExpression number(u"^[0-9.]+$"_s);
    QList<TextRecorder::Text> texts = device.texts();
    // The painting order is not relied on. Sorting by x, then by y, gives the left-to-right order
    // the expected lists are written in.
    std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) {
        return a.at.x() != b.at.x() ? a.at.x() < b.at.x() : a.at.y() < b.at.y();
    });
    TickLabels labels;
    for (const TextRecorder::Text& t : texts) {
        if (!number.match(t.text).hasMatch())
            continue;
        // Asked first, because a label under the plot's left corner may start left of the plot as
        // well and still belongs to the CG axis. Numbers inside the plot fall through both
        // conditions and are dropped.
        if (t.at.y() > plot.bottom())
            labels.bottom.append(t.text);
        else if (t.at.x() < plot.left())
            labels.left.append(t.text);
    }
    return labels;
}

} // namespace


// Keeps no state: the tests call CgChart's static functions and build a Layout of their own from
// the same data and size, so expected positions come from the mapping the chart itself uses.
class CgChartTest : public QObject {
    Q_OBJECT

private slots:
    void drawable_data()
    {
        QTest::addColumn<CgChartData>("data");
        QTest::addColumn<bool>("drawable");

        const CgChartData good = workedExample();
        QTest::newRow("the worked example") << good << true;
        // Each row resets `d` to the good chart before spoiling one value; otherwise the faults
        // would add up and a row could be refused for an earlier one.
        CgChartData d = good;
        d.envelope.clear();
        QTest::newRow("an empty envelope") << d << false;
        d = good;
        d.envelope = {QPointF(2.45, 1000)};
        // A single point is enough; nothing but an empty envelope is refused for its number of
        // points.
        QTest::newRow("one envelope point") << d << true;
        d = good;
        d.range.maxX = d.range.minX;
        // An axis of zero length has no scale to map values with.
        QTest::newRow("minX equal to maxX") << d << false;
        d = good;
        d.range.minY = 1400;
        QTest::newRow("minY above maxY") << d << false;
        d = good;
        d.takeoff.setY(std::nan(""));
        QTest::newRow("a NaN mass") << d << false;
        d = good;
        d.landing.setX(std::nan(""));
        QTest::newRow("a NaN CG") << d << false;
        d = good;
        // Any comparison with NaN is false, so a test for minY lying above maxY would not notice
        // this one; it takes a check of its own.
        d.range.maxY = std::nan("");
        QTest::newRow("a NaN bound") << d << false;
    }

    void drawable()
    {
        QFETCH(CgChartData, data);
        QFETCH(bool, drawable);
        QCOMPARE(CgChart::drawable(data), drawable);
    }

    // What cannot be drawn says so in red instead.
    void noChartData()
    {
        CgChartData data = workedExample();
        data.envelope.clear();
        const QImage image = CgChart::render(data, kSize, 1);
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Loose limits, since the edges of the letters are blended with the background.
                if (c.red() > 200 && c.green() < 150 && c.blue() < 150)
                    ++red;
            }
        // More than a few stray pixels are asked for, so that it must be a readable text.
        QVERIFY(red > 50);
        // Nothing of the chart itself: no blue of the envelope.
        QVERIFY(!closeTo(image.pixelColor(int(kSize.width() / 2), int(kSize.height() / 2)), CgChart::kEnvelopeLine, 30));
    }

    void outlines()
    {
        const CgChartData da40 = workedExample();
        // Five corners become six, the sixth being the first again, so the line drawn through them
        // returns to its start.
        QCOMPARE(CgChart::closedOutline(da40.envelope).size(), 6);
        QCOMPARE(CgChart::closedOutline(da40.envelope).last(), da40.envelope.first());
        const CgChartData da42 = chartOf(da42Vi(), {2.36, 1456}, {2.36, 1456});
        // These seven come back exactly as they are, with no eighth added.
        QCOMPARE(da42.envelope.size(), 7);
        QCOMPARE(CgChart::closedOutline(da42.envelope), da42.envelope);
    }

    void grids()
    {
        const CgChart::Layout da40(workedExample(), kSize);
        const QList<double> rows40 = da40.horizontalLines();
        // Six lines are five steps and include both bounds: (1360 - 940) / 5 = 84 kg.
        QCOMPARE(rows40.size(), 6);
        QCOMPARE(rows40[1] - rows40[0], 84.0);
        QCOMPARE(rows40.last(), 1360.0);
        const QList<double> columns40 = da40.verticalLines();
        // Five lines are four steps: (2.55 - 2.40) / 4 = 0.0375 m. That step has no exact binary
        // form, hence the small tolerance below.
        QCOMPARE(columns40.size(), 5);
        QVERIFY(std::abs(columns40[1] - columns40[0] - 0.0375) < 1e-12);

        const CgChart::Layout da42(chartOf(da42Vi(), {2.36, 1456}, {2.36, 1456}), kSize);
        QCOMPARE(da42.horizontalLines()[1] - da42.horizontalLines()[0], 120.0);
        QVERIFY(std::abs(da42.verticalLines()[1] - da42.verticalLines()[0] - 0.0375) < 1e-12);
    }

    // CG labels at each vertical grid line with three decimals; on the left only the top mass.
    void tickLabels_data()
    {
        QTest::addColumn<CgChartData>("data");
        QTest::addColumn<QStringList>("bottom");
        QTest::addColumn<QStringList>("left");
        // The second and fourth values are halves, 2.4375 and 2.5125, written here as rounded up.
        QTest::newRow("DA40 NG") << workedExample()
                                 << QStringList{u"2.400"_s, u"2.438"_s, u"2.475"_s, u"2.513"_s, u"2.550"_s}
                                 << QStringList{u"1360"_s};
        QTest::newRow("DA42 VI") << chartOf(da42Vi(), {2.36, 1456}, {2.36, 1456})
                                 << QStringList{u"2.350"_s, u"2.388"_s, u"2.425"_s, u"2.463"_s, u"2.500"_s}
                                 << QStringList{u"2050"_s};
    }
    void tickLabels()
    {
        QFETCH(CgChartData, data);
        QFETCH(QStringList, bottom);
        QFETCH(QStringList, left);
        const TickLabels labels = tickLabelsOf(data);
        // Must stay ahead of the lookups below, which use fixed positions up to 4 and would run
        // past the end of a shorter list.
        QCOMPARE(labels.bottom.size(), bottom.size());
        // The exact halves (2.4375 …) may round either way in binary: the ends and middle exactly.
        for (int i : {0, 2, 4})
            QCOMPARE(labels.bottom.at(i), bottom.at(i));
        // Lets 2.437 pass for 2.438, but still asks for exactly three digits after the point.
        for (int i : {1, 3})
            QVERIFY2(std::abs(labels.bottom.at(i).toDouble() - bottom.at(i).toDouble()) <= 0.001 &&
                         labels.bottom.at(i).section(u'.', 1).size() == 3,
                     qPrintable(labels.bottom.at(i)));
        QCOMPARE(labels.left, left);
    }

    void markers()
    {
        // The wording and the limit both depend on the type: one shows its take-off limit, the
        // other its landing limit.
        QCOMPARE(CgChart::markerText(workedExample()), u"Max Take-Off weight 1310 kg"_s);
        QCOMPARE(CgChart::markerText(chartOf(da42Vi(), {2.36, 1456}, {2.36, 1456})), u"Max landing weight 1999 kg"_s);

        // The marker's middle is at the envelope's top on the mass axis.
        const CgChartData data = workedExample();
        const CgChart::Layout layout(data, kSize);
        // The CG of 2.45 has no influence here; only the height of 1310 kg is used.
        const double top = layout.toPixels(QPointF(2.45, 1310)).y();
        QVERIFY(std::abs(layout.markerBox().center().y() - top) < 1e-9);
        // Just the 12 grows with the scale, so at scale 1 the box starts at 63 and at 1.15 at
        // 64.8.
        QCOMPARE(layout.markerBox().left(), 51 + 12 * layout.scale());
    }

    void scales_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<double>("scale");

        // Together the rows pin the range: the scale never goes below 0.95 or above 1.15 for these
        // sizes, and takes a value in between where the size allows it.
        QTest::newRow("400 x 600: clamped up") << QSizeF(400, 600) << 0.95;
        QTest::newRow("1000 x 600: the plot's height") << QSizeF(1000, 600) << 1.04;
        // An infinite width must neither end at the upper limit nor turn into NaN; it gives the
        // neutral 1.0.
        QTest::newRow("unbounded width") << QSizeF(qInf(), 600) << 1.0;
        QTest::newRow("large: clamped down") << QSizeF(2000, 2000) << 1.15;
    }

    void scales()
    {
        QFETCH(QSizeF, size);
        QFETCH(double, scale);
        QVERIFY(std::abs(CgChart::Layout(workedExample(), size).scale() - scale) < 1e-12);
    }

    // The drawn image, at the report's pixel ratio, has the points where the chart's mapping puts
    // them, the envelope's fill inside and nothing of it outside.
    void pointsOnTheImage_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("on screen") << qreal(1);
        QTest::newRow("the report's picture") << qreal(2);
    }

    void pointsOnTheImage()
    {
        QFETCH(qreal, ratio);
        // The points are placed well apart and away from the spots sampled below, so neither dot
        // covers the fill, the outline or the white page being checked.
        const CgChartData data = chartOf(da40Ng(), {2.5, 1200}, {2.42, 1000});
        const QImage image = CgChart::render(data, kSize, ratio);
        QCOMPARE(image.size(), (kSize * ratio).toSize());
        const CgChart::Layout layout(data, kSize);

        // The plot's corners are the axis bounds.
        QCOMPARE(layout.toPixels({2.4, 940}), layout.plot().bottomLeft());
        // The largest mass is at the top although pixel rows count downwards, so the mapping has
        // to turn the mass axis round.
        QCOMPARE(layout.toPixels({2.55, 1360}), layout.plot().topRight());

        const QColor takeoff = colourAt(image, layout, data.takeoff, ratio);
        QVERIFY2(closeTo(takeoff, CgChart::kTakeoffColour), qPrintable(describe(takeoff)));
        const QColor landing = colourAt(image, layout, data.landing, ratio);
        QVERIFY2(closeTo(landing, CgChart::kLandingColour), qPrintable(describe(landing)));

        // Inside the envelope, away from the points and lines: the light blue at 30 %.
        const QColor inside = colourAt(image, layout, {2.47, 1000}, ratio);
        QColor fill = CgChart::kEnvelopeFill;
        // What 30 % of a colour over white comes to: a channel of 101 gives 30.3 + 178.5, rounded
        // to 209, and 255 stays 255.
        const auto blend = [](int c) { return int(std::lround(c * 0.3 + 255 * 0.7)); };
        QVERIFY2(closeTo(inside, QColor(blend(fill.red()), blend(fill.green()), blend(fill.blue())), 8),
                 qPrintable(describe(inside)));
        // Outside it, forward of the slanted limit: the white page.
        const QColor outside = colourAt(image, layout, {2.41, 1290}, ratio);
        QVERIFY2(closeTo(outside, Qt::white, 8), qPrintable(describe(outside)));
        // On the aft limit: the envelope's blue line.
        const QColor edge = colourAt(image, layout, {2.53, 1100}, ratio);
        // The wide tolerance is for a thin line, whose pixels may be mixed with the fill on one
        // side and the paper on the other.
        QVERIFY2(closeTo(edge, CgChart::kEnvelopeLine, 40), qPrintable(describe(edge)));
    }

    // A point beyond the axes sits on the plot's edge with an arrow pointing out, so an
    // overweight or aft loading never shows an empty envelope.
    void pointsBeyondTheAxes_data()
    {
        QTest::addColumn<bool>("da40");
        QTest::addColumn<QPointF>("value");
        // A direction on the image, where y grows downwards: (1, -1) is right and up, for too far
        // aft and too heavy.
        QTest::addColumn<QPointF>("outward");
        QTest::addColumn<bool>("isTakeoff");

        QTest::newRow("overweight and aft") << true << QPointF(2.6, 1500) << QPointF(1, -1) << true;
        QTest::newRow("below the range, forward") << true << QPointF(2.35, 900) << QPointF(-1, 1) << false;
        QTest::newRow("DA42 VI, aft only") << false << QPointF(2.52, 1800) << QPointF(1, 0) << true;
        // An absurd mass must still end on the top edge; the mapping may not overflow on the way
        // to pixels.
        QTest::newRow("far overweight") << false << QPointF(2.4, 1e9) << QPointF(0, -1) << false;
    }

    void pointsBeyondTheAxes()
    {
        QFETCH(bool, da40);
        QFETCH(QPointF, value);
        QFETCH(QPointF, outward);
        QFETCH(bool, isTakeoff);
        const AircraftSpec& spec = da40 ? da40Ng() : da42Vi();
        // The other point is put near the lower left of the plot, at 2.42 m and 960 kg for the
        // DA40 NG, so that it has no part in the tooltip or colours checked.
        const QPointF inside(spec.chartRange.minX + 0.02, spec.chartRange.minY + 20);
        const CgChartData data = chartOf(spec, isTakeoff ? value : inside, isTakeoff ? inside : value);
        const CgChart::Layout layout(data, kSize);
        const QRectF plot = layout.plot();
        const QImage image = CgChart::render(data, kSize, 1);
        const QColor colour = isTakeoff ? CgChart::kTakeoffColour : CgChart::kLandingColour;

        // Each axis is limited by itself. For 2.6 m and 1500 kg both are exceeded and the dot sits
        // in the top right corner; for the DA42 VI at 2.52 m it slides along the right edge at its
        // true mass.
        const QPointF clamped(std::clamp(layout.toPixels(value).x(), plot.left(), plot.right()),
                              std::clamp(layout.toPixels(value).y(), plot.top(), plot.bottom()));
        const QColor dot = image.pixelColor(clamped.toPoint());
        QVERIFY2(closeTo(dot, colour, 30), qPrintable(describe(dot)));
        // The arrow beyond the dot, on the side the value lies.
        const QPointF along = outward / std::hypot(outward.x(), outward.y());
        const QColor arrow = image.pixelColor((clamped + along * 9).toPoint());
        QVERIFY2(closeTo(arrow, colour, 30), qPrintable(describe(arrow)));
        // Its tooltip is where it is drawn, with the figures as they are.
        const QList<CgChart::TooltipEntry> entries = CgChart::tooltipAt(data, kSize, clamped);
        QCOMPARE(entries.size(), 1);
        // The real mass, 1500.0 kg, and not the 1360 at which the dot is drawn.
        QCOMPARE(entries.first().mass, QString::number(value.y(), 'f', 1) + u" kg"_s);
    }

    // Two points beyond the axes that would land on the same spot of the edge both stay in
    // sight, each as fully drawn as the other, each said to be off scale; their tooltips are
    // where they are drawn.
    void bothPointsOffScaleStayInSight_data()
    {
        QTest::addColumn<bool>("da40");
        QTest::addColumn<QPointF>("takeoff");
        QTest::addColumn<QPointF>("landing");
        // How many of the two points must carry the off-scale text.
        QTest::addColumn<int>("offScale");

        QTest::newRow("overweight and aft, one corner") << true << QPointF(2.6, 1500) << QPointF(2.58, 1450) << 2;
        QTest::newRow("both aft, a hair apart") << false << QPointF(2.55, 1800) << QPointF(2.56, 1796) << 2;
        // The CGs differ by 0.0005 m on an axis of 0.15 m, which is less than 3 pixels on an 800
        // pixel view, so without moving apart one dot would hide the other.
        QTest::newRow("both overweight, one above the other") << true << QPointF(2.45, 1450) << QPointF(2.4505, 1420) << 2;
        QTest::newRow("forward and light, one corner") << false << QPointF(2.2, 1400) << QPointF(2.3, 1300) << 2;
        // The take-off at 1359 kg is just inside the limit of 1360, and the landing is pushed back
        // onto nearly the same spot. Only the landing is off scale, hence 1.
        QTest::newRow("landing off scale onto the take-off") << true << QPointF(2.45, 1359) << QPointF(2.45, 1400) << 1;
    }

    void bothPointsOffScaleStayInSight()
    {
        QFETCH(bool, da40);
        QFETCH(QPointF, takeoff);
        QFETCH(QPointF, landing);
        QFETCH(int, offScale);
        const CgChartData data = chartOf(da40 ? da40Ng() : da42Vi(), takeoff, landing);
        const CgChart::Layout layout(data, kSize);
        const QImage image = CgChart::render(data, kSize, 1);
        // The marker is drawn in the landing point's red: left out of the count.
        const QRect marker = layout.markerRow().toAlignedRect().adjusted(-2, -2, 2, 2);
        int green = 0;
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (marker.contains(x, y))
                    continue;
                const QColor c = image.pixelColor(x, y);
                green += closeTo(c, CgChart::kTakeoffColour, 30) ? 1 : 0;
                red += closeTo(c, CgChart::kLandingColour, 30) ? 1 : 0;
            }
        QVERIFY2(green > 0 && red > 0, qPrintable(u"green %1, red %2"_s.arg(green).arg(red)));
        // Two off-scale points have the same symbol, so their pixel counts may differ by a fifth
        // at most: 85 against 100 passes, 75 does not. With one off scale the symbols differ and
        // the counts cannot be compared.
        if (offScale == 2)
            QVERIFY2(std::min(green, red) >= 0.8 * std::max(green, red), qPrintable(u"green %1, red %2"_s.arg(green).arg(red)));
        // Each in its own colour where it is drawn.
        const CgChart::Layout::Points points = layout.points();
        // Uses the places the layout settled on after moving the points apart; mapping the raw
        // values would give spots off the plot.
        const QColor takeoffSeen = image.pixelColor(points.takeoff.at.toPoint());
        const QColor landingSeen = image.pixelColor(points.landing.at.toPoint());
        QVERIFY2(closeTo(takeoffSeen, CgChart::kTakeoffColour, 30), qPrintable(describe(takeoffSeen)));
        QVERIFY2(closeTo(landingSeen, CgChart::kLandingColour, 30), qPrintable(describe(landingSeen)));

        TextRecorder device(kSize.toSize());
        {
            // Painted a second time on the recorder, since the image above shows colours but
            // cannot tell what a text says.
            QPainter painter(&device);
            CgChart::paint(painter, data, kSize);
        }
        const QList<TextRecorder::Text> texts = device.texts();
        QCOMPARE(int(std::count_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == CgChart::kOffScaleText; })),
                 offScale);

        for (const auto& [placed, title, value] : {std::tuple{points.takeoff, u"Takeoff"_s, takeoff},
                                                    std::tuple{points.landing, u"Landing"_s, landing}}) {
            const QList<CgChart::TooltipEntry> entries = CgChart::tooltipAt(data, kSize, placed.at);
            // Exactly one entry means the points are far enough apart for the pointer to tell them
            // from each other.
            QCOMPARE(entries.size(), 1);
            QCOMPARE(entries.first().title, title);
            QCOMPARE(entries.first().mass, QString::number(value.y(), 'f', 1) + u" kg"_s);
        }
    }

    // Points inside the axes are never said to be off scale.
    void pointsInsideAreNotOffScale()
    {
        // The counterpart of the rows above: both points lie within the axes, so the text may not
        // be painted even once.
        TextRecorder device(kSize.toSize());
        {
            QPainter painter(&device);
            CgChart::paint(painter, workedExample(), kSize);
        }
        const QList<TextRecorder::Text> texts = device.texts();
        QVERIFY(std::none_of(texts.begin(), texts.end(), [](const auto& t) { return t.text == CgChart::kOffScaleText; }));
    }

    // The title is never cut, however narrow the chart.
    void titleWhole_data()
    {
        QTest::addColumn<double>("width");
        QTest::newRow("wide") << 800.0;
        QTest::newRow("two columns at 820") << 420.0;
        QTest::newRow("narrow") << 300.0;
    }

    void titleWhole()
    {
        QFETCH(double, width);
        // The first and last columns of the title's ink.
        const auto inkOf = [](double viewWidth) {
            const QImage image = CgChart::render(chartOf(da42Vi(), {2.4, 1600}, {2.4, 1550}), QSizeF(viewWidth, 584), 1);
            const QColor title(0xFF0D47A1);
            // -1 means no ink was found. The scan goes column by column from the left, so the
            // first hit sets the left end and each later column with ink moves the right end on.
            std::pair<int, int> ink{-1, -1};
            for (int x = 0; x < image.width(); ++x)
                for (int y = 0; y < 40; ++y)
                    if (closeTo(image.pixelColor(x, y), title, 40)) {
                        ink.first = ink.first < 0 ? x : ink.first;
                        ink.second = x;
                        // One pixel in the title's colour settles the column.
                        break;
                    }
            return ink;
        };
        const auto [left, right] = inkOf(width);
        const QString span = u"%1 … %2"_s.arg(left).arg(right);
        // Also fails when no ink was found, as both ends are then -1.
        QVERIFY(right > left);
        // Leaves at least two blank columns on either side; a title cut by the view would have ink
        // right at the edge.
        QVERIFY2(left >= 2 && right <= width - 3, qPrintable(span));
        // As wide as the whole title where it fits, else as wide as the view: nothing cut off.
        const auto [wideLeft, wideRight] = inkOf(1200);
        // At 1200 the title is taken to fit in full and serves as the measure. At a width of 300
        // the ink must span nine tenths of 292 or of the full title, whichever is less, so a title
        // that was shortened or shrunk too far fails.
        QVERIFY2(right - left >= 0.9 * std::min(width - 8, double(wideRight - wideLeft)), qPrintable(span));
        // Centred on the view.
        QVERIFY2(std::abs((left + right) / 2.0 - width / 2) < 6, qPrintable(span));
    }

    void png()
    {
        const QByteArray bytes = CgChart::renderPng(workedExample(), kSize, 2);
        QImage image;
        QVERIFY(image.loadFromData(bytes, "PNG"));
        // 800 x 584 at ratio 2: the ratio multiplies the stored pixels.
        QCOMPARE(image.size(), QSize(1600, 1168));
        QVERIFY_THROWS_EXCEPTION(AppException, CgChart::renderPng(workedExample(), QSizeF(0, 0), 2));
        // At ratio 2 this would be 20000 x 1000 pixels. Too large a picture is refused with an
        // exception like an empty one, so a caller never gets empty bytes instead.
        QVERIFY_THROWS_EXCEPTION(AppException, CgChart::renderPng(workedExample(), QSizeF(10000, 500), 2));
    }

    void tooltips()
    {
        const CgChartData data = workedExample();
        const CgChart::Layout layout(data, kSize);
        // The pointer need not hit the centre: about 3.6 pixels off still finds the point.
        QList<CgChart::TooltipEntry> entries = CgChart::tooltipAt(data, kSize, layout.toPixels(data.takeoff) + QPointF(3, -2));
        QCOMPARE(entries.size(), 1);
        // The mass has one decimal and the CG three, so 1195.623642 and 2.468755 are shown
        // rounded.
        QCOMPARE(entries.first().text(), u"Takeoff\n1195.6 kg\n2.469 m"_s);

        entries = CgChart::tooltipAt(data, kSize, layout.toPixels(data.landing));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().text(), u"Landing\n1165.0 kg\n2.465 m"_s);

        // The envelope's outline has no entry of its own.
        QVERIFY(CgChart::tooltipAt(data, kSize, layout.toPixels(data.envelope[2])).isEmpty());
        QVERIFY(CgChart::tooltipAt(data, kSize, layout.toPixels({2.5, 1000})).isEmpty());

        // Where both points are one, both entries.
        CgChartData same = data;
        same.landing = same.takeoff;
        entries = CgChart::tooltipAt(same, kSize, layout.toPixels(same.takeoff));
        // The take-off comes first in the list, and the lookup does not stop at the first hit.
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries[0].title, u"Takeoff"_s);
        QCOMPARE(entries[1].title, u"Landing"_s);
    }

    void consoleLines()
    {
        // The second argument is printed as the version, v3. The envelope is counted as given, 5
        // points, not the 6 of the closed outline.
        QCOMPARE(CgChart::diagnosticLines(workedExample(), 3),
                 (QStringList{u"[WB] Chart \"DA40 NG\" v3 range x:[2.400, 2.550] y:[940, 1360]"_s,
                              u"[WB] Points: env=5 takeoff=(2.469, 1195.6) landing=(2.465, 1165.0)"_s}));
        QCOMPARE(CgChart::diagnosticLines(chartOf(da42Vi(), {2.36, 1456}, {2.36, 1456}), 0).last(),
                 u"[WB] Points: env=7 takeoff=(2.360, 1456.0) landing=(2.360, 1456.0)"_s);
    }
};

// The .moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
SKYVANE_TEST_MAIN(CgChartTest)
#include "tst_cg_chart.moc"
