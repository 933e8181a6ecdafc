/*
 * Draws the centre-of-gravity chart with QPainter, both for a view with a pointer and for a PNG
 * picture. The data are metres across and kilograms up; Layout turns them into pixels for a given
 * view size. The painters and the tooltip's hit test take their positions from Layout, so what is
 * drawn and what the pointer finds agree. drawable() must hold before a Layout is used to place
 * points, because toPixels() divides by the spans of the range. paint() then works in layers, with
 * the tooltip last, and render() and renderPng() run the same paint() on an image.
 */
#include "CgChart.h"

#include "core/AppException.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace CgChart {

namespace {

// Space kept around the plot: the title above, the tick labels and the axis name below and on
// the left.
constexpr double kTitleBand = 40;
constexpr double kBottomBand = 40;
constexpr double kLeftNameBand = 30;
constexpr double kLeftTickBand = 50;
constexpr double kRightBand = 24;
// Taken as the view's width when that is not finite.
constexpr double kUnboundedWidth = 600;
// How close the pointer must come to a point to show its tooltip.
constexpr double kTouchReach = 10;
// Also sets the start of the off-scale arrow, the label's distance and how far apart two points
// are kept.
constexpr double kDotRadius = 5;
// Between two points off scale drawn side by side, and between a point and its label.
constexpr double kOffScaleGap = 4;
constexpr double kOffScaleFont = 10;

const QColor kTitleColour(0xFF0D47A1);
const QColor kAxisTextColour(0xFF424242);
const QColor kGridColour(0xFFE0E0E0);
const QColor kNoDataColour(0xFFFF5252);
const QColor kTooltipBackground(0xFF455A64);
// Qt takes another face when this one is not loaded. The boxes around text are measured from the
// font in use, so they still fit.
const QString kFamily = u"Poppins"_s;

// Sizes are pixels, not points, so the text keeps its proportion to the plot at any screen
// resolution. They round to whole pixels, 10.45 to 10, and stay at 1 or more because Qt refuses a
// pixel size of 0.
QFont chartFont(double pixelSize, QFont::Weight weight)
{
    QFont font(kFamily);
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    return font;
}

// Takes doubles so that whole-number bounds can be mixed in; `low` must not be above `high`.
double clamp(double value, double low, double high)
{
    return std::clamp(value, low, high);
}

// Needs at least one point; the callers test for an empty envelope first.
double envelopeTop(const CgChartData& data)
{
    double top = data.envelope.first().y();
    for (const QPointF& p : data.envelope)
        top = std::max(top, p.y());
    return top;
}

// Both ends are included, so 4 intervals from 2.35 to 2.55 give the five values 2.35, 2.40, 2.45,
// 2.50 and 2.55. The last one is computed and may miss `max` by a rounding error.
QList<double> ticks(double min, double max, int intervals)
{
    QList<double> values;
    const double step = (max - min) / intervals;
    for (int i = 0; i <= intervals; ++i)
        values.append(min + step * i);
    return values;
}

QString number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

void paintNoData(QPainter& painter, QSizeF size)
{
    painter.setFont(chartFont(16, QFont::DemiBold));
    painter.setPen(kNoDataColour);
    painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, u"No chart data"_s);
}

void paintGridAndBorder(QPainter& painter, const Layout& layout)
{
    const QRectF plot = layout.plot();
    QPen grid(kGridColour, 0.5);
    // Dash lengths count in pen widths: 4 on, 4 off.
    grid.setDashPattern({4 / 0.5, 4 / 0.5});
    painter.setPen(grid);
    for (double x : layout.verticalLines()) {
        // toPixels() treats the axes apart, so the 0 given for the other axis does not matter.
        const double px = layout.toPixels(QPointF(x, 0)).x();
        painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    }
    for (double y : layout.horizontalLines()) {
        const double py = layout.toPixels(QPointF(0, y)).y();
        painter.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
    }
    // Drawn after the grid, so the solid border covers the dashed first and last lines, which lie
    // on the plot's edges.
    painter.setPen(QPen(kGridColour, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(plot);
}

void paintTitles(QPainter& painter, const CgChartData& data, const Layout& layout)
{
    const QRectF plot = layout.plot();
    // The title over the whole width, made smaller rather than cut when the view is narrow.
    const QString title = data.label + u" - Center of Gravity Envelope"_s;
    // Leaves 8 pixels free beside the title; the box below adds them back to centre the title over
    // the full width.
    const double room = std::max(1.0, layout.width() - 8);
    QFont titleFont = chartFont(18, QFont::Bold);
    const double wide = QFontMetricsF(titleFont).horizontalAdvance(title);
    // The size shrinks in proportion: a title 600 wide in a room of 300 goes from 18 to 9. It is
    // rounded down so that rounding cannot make the title too wide again.
    if (wide > room)
        titleFont = chartFont(std::floor(18 * room / wide), QFont::Bold);
    painter.setPen(kTitleColour);
    painter.setFont(titleFont);
    painter.drawText(QRectF(0, 0, room + 8, kTitleBand), Qt::AlignCenter, title);

    painter.setPen(kAxisTextColour);
    painter.setFont(chartFont(11, QFont::Normal));
    // Each label is centred on its line in a box reaching 40 pixels to either side.
    for (double x : layout.verticalLines()) {
        const double px = layout.toPixels(QPointF(x, 0)).x();
        painter.drawText(QRectF(px - 40, plot.bottom() + 2, 80, 18), Qt::AlignHCenter | Qt::AlignTop, number(x, 3));
    }
    // Only the top tick has a label.
    for (double y : layout.horizontalLines()) {
        // The small tolerance catches a top tick that rounding left just below maxY. The label
        // prints maxY itself.
        if (y < data.range.maxY - 0.0001)
            continue;
        const double py = layout.toPixels(QPointF(0, y)).y();
        painter.drawText(QRectF(kLeftNameBand, py - 10, kLeftTickBand - 6, 20), Qt::AlignRight | Qt::AlignVCenter,
                         number(data.range.maxY, 0));
    }

    painter.setFont(chartFont(12, QFont::DemiBold));
    painter.drawText(QRectF(plot.left(), plot.bottom() + 20, plot.width(), kBottomBand - 20), Qt::AlignCenter,
                     u"Center of Gravity (m)"_s);
    // After the turn by -90 degrees the painter's x axis runs up the page, so the box's width is
    // the plot's height. Without the restore, whatever is painted next would be turned as well.
    painter.save();
    painter.translate(kLeftNameBand / 2, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -kLeftNameBand / 2, plot.height(), kLeftNameBand), Qt::AlignCenter,
                     u"Weight (kg)"_s);
    painter.restore();
}

void paintSeries(QPainter& painter, const CgChartData& data, const Layout& layout)
{
    // The outline must be closed because drawPolyline() draws no edge from the last point to the
    // first, unlike drawPolygon().
    QPolygonF outline;
    for (const QPointF& p : closedOutline(data.envelope))
        outline.append(layout.toPixels(p));
    QColor fill = kEnvelopeFill;
    // Only the fill is made transparent, so the grid stays visible through it and the outline
    // stays solid.
    fill.setAlphaF(0.3f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(outline);
    QPen line(kEnvelopeLine, 2);
    line.setCapStyle(Qt::RoundCap);
    line.setJoinStyle(Qt::RoundJoin);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(outline);

    // The landing point is drawn second and lies on top where the two meet.
    const Layout::Points points = layout.points();
    for (const auto& [placed, colour] : {std::pair{points.takeoff, kTakeoffColour}, std::pair{points.landing, kLandingColour}}) {
        if (placed.offScale()) {
            // A point beyond the axes: an arrow from its dot on the edge, pointing out.
            const double length = std::hypot(placed.outward.x(), placed.outward.y());
            // Each part of `outward` is -1, 0 or 1, so its length is 1 on a side and about 1.41 in
            // a corner. Dividing by it gives the arrow the same size in both cases.
            const QPointF along = placed.outward / length;
            const QPointF across(-along.y(), along.x());
            // The arrow starts 6 pixels from the dot's centre, just clear of its edge, and ends at
            // 14; it is 10 wide at the base.
            const QPointF base = placed.at + along * (kDotRadius + 1);
            const QPointF tip = placed.at + along * (kDotRadius + 9);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawPolygon(QPolygonF{base + across * 5, tip, base - across * 5});
        }
        painter.setPen(QPen(Qt::white, 1.5));
        painter.setBrush(colour);
        painter.drawEllipse(placed.at, kDotRadius, kDotRadius);
    }
    // Said in words too, on the report's picture as on the screen.
    painter.setFont(chartFont(kOffScaleFont, QFont::Bold));
    // A second loop, so that no label ends up under the other point's dot.
    for (const auto& [placed, colour] : {std::pair{points.takeoff, kTakeoffColour}, std::pair{points.landing, kLandingColour}}) {
        if (!placed.offScale())
            continue;
        const QRectF label = layout.offScaleLabel(placed);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.drawRoundedRect(label, 3, 3);
        painter.setPen(colour);
        painter.drawText(label, Qt::AlignCenter, kOffScaleText);
    }
}

void paintMarker(QPainter& painter, const CgChartData& data, const Layout& layout)
{
    const double f = layout.scale();
    const QRectF box = layout.markerBox();
    const double radius = clamp(6 * f, 5, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 18));
    // The shadow: the box moved down a little and slightly enlarged, drawn before the white box
    // covers its middle.
    painter.drawRoundedRect(box.translated(0, 1.5).adjusted(-1, -0.5, 1, 1), radius, radius);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(kLandingColour, 1.2));
    painter.drawRoundedRect(box, radius, radius);
    painter.setFont(chartFont(layout.markerFontSize(), QFont::Bold));
    painter.setPen(kLandingColour);
    painter.drawText(box, Qt::AlignCenter, markerText(data));

    // The pointer: a line, a right-pointing arrow and a shorter line.
    const double cy = box.center().y();
    // The same three lengths are added up in Layout's constructor for the marker's row, so change
    // them in both places.
    const double before = clamp(12 * f, 10, 16);
    const double arrow = clamp(16 * f, 14, 18);
    const double after = clamp(4 * f, 3, 6);
    double x = box.right();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLandingColour);
    painter.drawRect(QRectF(x, cy - 1, before, 2));
    x += before;
    QPolygonF head;
    // With an arrow of 16 the head is 8 long and reaches 4.8 above and below the line.
    head << QPointF(x, cy - arrow * 0.3) << QPointF(x + arrow * 0.5, cy) << QPointF(x, cy + arrow * 0.3);
    painter.drawPolygon(head);
    x += arrow * 0.5;
    painter.drawRect(QRectF(x, cy - 1, after, 2));
}

void paintTooltip(QPainter& painter, const CgChartData& data, const Layout& layout, QSizeF size, QPointF pointer)
{
    // Gives the same points as `layout` as long as `size` is the size that layout was made for.
    const QList<TooltipEntry> entries = tooltipAt(data, size, pointer);
    if (entries.isEmpty())
        return;
    QStringList lines;
    for (const TooltipEntry& entry : entries)
        lines.append(entry.text());
    const QString text = lines.join(u'\n');
    const QFont font = chartFont(12, QFont::Bold);
    const QFontMetricsF metrics(font);
    // The large rectangle only gives the text room to be measured in; the box takes the size of
    // the result.
    const QRectF textRect = metrics.boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignLeft, text);
    const Layout::Points points = layout.points();
    // With both points in reach the box hangs on the take-off point, because its entry comes
    // first.
    const QPointF anchor = (entries.first().title == u"Takeoff"_s ? points.takeoff : points.landing).at;
    QRectF box(0, 0, textRect.width() + 32, textRect.height() + 16);
    box.moveCenter(QPointF(anchor.x(), 0));
    box.moveBottom(anchor.y() - 16);
    // The box stands 16 pixels above the point and moves to 16 below it when it would leave the
    // top of the view.
    if (box.top() < 0)
        box.moveTop(anchor.y() + 16);
    // Keeps the box inside the view's sides. A box wider than the view starts at the left edge,
    // and the max() keeps the upper bound from falling below 0.
    box.moveLeft(clamp(box.left(), 0, std::max(0.0, size.width() - box.width())));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kTooltipBackground);
    painter.drawRoundedRect(box, 4, 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The padding taken off here is the 32 and 16 added to the text's size above.
    painter.drawText(box.adjusted(16, 8, -16, -8), Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace

// The CGs come in millimetres and the chart works in metres, so 2400 becomes 2.4; masses are taken
// over as they are.
CgChartData dataFor(const MassBalance::AircraftSpec& spec, const MassBalance::Computation& computation)
{
    CgChartData data;
    data.label = spec.name;
    for (const MassBalance::EnvelopePoint& p : spec.envelope)
        data.envelope.append(QPointF(p.cg.value() / 1000, p.mass.value()));
    data.takeoff = QPointF(computation.takeoff.cg.value() / 1000, computation.takeoff.mass.value());
    data.landing = QPointF(computation.landing.cg.value() / 1000, computation.landing.mass.value());
    data.range = spec.chartRange;
    return data;
}

bool drawable(const CgChartData& data)
{
    // One NaN among the figures or an empty envelope is enough to refuse the chart. The range must
    // also grow strictly on both axes, as a span of 0 would be a division by zero in toPixels().
    const double figures[] = {data.takeoff.x(), data.takeoff.y(), data.landing.x(),   data.landing.y(),
                              data.range.minX,  data.range.maxX,  data.range.minY, data.range.maxY};
    return !data.envelope.isEmpty() && std::none_of(std::begin(figures), std::end(figures), [](double v) {
        return std::isnan(v);
    }) && data.range.minX < data.range.maxX && data.range.minY < data.range.maxY;
}

QStringList diagnosticLines(const CgChartData& data, int version)
{
    const MassBalance::ChartRange& r = data.range;
    // All the values go into one arg() call, so a "%" with a digit in the label is not taken for a
    // place to fill.
    return {u"[WB] Chart \"%1\" v%2 range x:[%3, %4] y:[%5, %6]"_s.arg(data.label, QString::number(version),
                                                                         number(r.minX, 3), number(r.maxX, 3),
                                                                         number(r.minY, 0), number(r.maxY, 0)),
            u"[WB] Points: env=%1 takeoff=(%2, %3) landing=(%4, %5)"_s.arg(
                QString::number(data.envelope.size()), number(data.takeoff.x(), 3), number(data.takeoff.y(), 1),
                number(data.landing.x(), 3), number(data.landing.y(), 1))};
}

QList<QPointF> closedOutline(const QList<QPointF>& envelope)
{
    QList<QPointF> outline = envelope;
    // Compares the coordinates one by one because QPointF's own == allows a small difference. An
    // envelope that already ends where it began is left alone; a triangle given by three points
    // comes back with four.
    if (!outline.isEmpty() && (outline.first().x() != outline.last().x() || outline.first().y() != outline.last().y()))
        outline.append(outline.first());
    return outline;
}

QString markerText(const CgChartData& data)
{
    // The figure is the envelope's highest mass, not a limit read from the aircraft's data. An
    // empty envelope gives the text without a figure.
    const QString top = data.envelope.isEmpty() ? QString() : number(envelopeTop(data), 0);
    return (data.label.contains(u"DA40"_s) ? u"Max Take-Off weight "_s : u"Max landing weight "_s) + top + u" kg"_s;
}

Layout::Layout(const CgChartData& data, QSizeF size) : m_data(data)
{
    const double height = size.height();
    // An infinite or NaN width would spoil each position worked out from it, so a fixed width
    // takes its place.
    const double width = std::isfinite(size.width()) ? size.width() : kUnboundedWidth;
    m_width = width;
    // A view of 600 x 400 gives a plot 320 high and 600 - 80 - 24 = 496 wide. A view too low for
    // the two bands gets a plot of height 0, not a negative one.
    const double plotHeight = clamp(height - kTitleBand - kBottomBand, 0, std::max(0.0, height));
    const double left = kLeftNameBand + kLeftTickBand;
    m_plot = QRectF(left, kTitleBand, std::max(0.0, width - left - kRightBand), plotHeight);

    double smallest = std::numeric_limits<double>::infinity();
    for (double v : {width, 1.2 * plotHeight})
        if (std::isfinite(v))
            smallest = std::min(smallest, v);
    // The scale follows the smaller of the width and 1.2 times the plot's height. For 600 x 400
    // that is 384 / 600 = 0.64, raised to 0.95, so the marker's size varies only a little.
    m_scale = clamp((std::isfinite(smallest) ? smallest : kUnboundedWidth) / 600, 0.95, 1.15);

    // Without an envelope there is no highest mass for the marker to stand at.
    if (data.envelope.isEmpty())
        return;
    const double f = m_scale;
    m_markerFont = clamp(11 * f, 10, 12);
    const double vPad = clamp(5 * f, 4, 7);
    const double hPad = clamp(10 * f, 8, 12);
    const double markerHeight = 2 * vPad + 1.2 * m_markerFont;
    const double span = data.range.maxY - data.range.minY;
    // How far up the range the envelope's top lies, held between 0 and 1 so the marker stays level
    // with some part of the plot.
    const double t = span != 0 ? clamp((envelopeTop(data) - data.range.minY) / span, 0, 1) : 0;
    // Centres the box on that height. With a range of 900 to 1400, a top of 1310 and a plot 320
    // high, t is 0.82 and the centre lies at 40 + 0.18 * 320 = 97.6.
    const double top = kTitleBand + (1 - t) * plotHeight - markerHeight / 2;
    // Has to be the font paintMarker() uses, or the text would not fit the box.
    const QFontMetricsF metrics(chartFont(m_markerFont, QFont::Bold));
    const double boxWidth = metrics.horizontalAdvance(markerText(data)) + 2 * hPad;
    m_markerBox = QRectF(51 + 12 * f, top, boxWidth, markerHeight);
    // The length of the line, arrow and short line to the right of the box: at a scale of 0.95
    // this is 11.4 + 7.6 + 3.8 = 22.8.
    const double pointer = clamp(12 * f, 10, 16) + clamp(16 * f, 14, 18) * 0.5 + clamp(4 * f, 3, 6);
    m_markerRow = m_markerBox.adjusted(0, 0, pointer, 0);
}

// Pixels count downwards, so y is taken from the plot's bottom. In a plot of 496 x 320 at (80,
// 40), a value a quarter of the way along both axes lands at (204, 280). Values beyond the range
// land outside the plot; place() is what limits them.
QPointF Layout::toPixels(QPointF value) const
{
    const MassBalance::ChartRange& r = m_data.range;
    const double x = m_plot.left() + (value.x() - r.minX) / (r.maxX - r.minX) * m_plot.width();
    const double y = m_plot.bottom() - (value.y() - r.minY) / (r.maxY - r.minY) * m_plot.height();
    return {x, y};
}

Layout::Placed Layout::place(QPointF value) const
{
    const QPointF at = toPixels(value);
    // Tells on which side a point left the plot. A mass above the range lies above the top in
    // pixels, so it gets -1, which points up. A point exactly on the edge counts as on scale.
    const auto side = [](double v, double low, double high) { return v < low ? -1.0 : v > high ? 1.0 : 0.0; };
    return {QPointF(std::clamp(at.x(), m_plot.left(), m_plot.right()), std::clamp(at.y(), m_plot.top(), m_plot.bottom())),
            QPointF(side(at.x(), m_plot.left(), m_plot.right()), side(at.y(), m_plot.top(), m_plot.bottom()))};
}

Layout::Points Layout::points() const
{
    Points points{place(m_data.takeoff), place(m_data.landing)};
    // 2 * 5 + 4 = 14 pixels between the centres, which leaves 4 between the dots.
    const double apart = 2 * kDotRadius + kOffScaleGap;
    const QPointF gap = points.takeoff.at - points.landing.at;
    // Two points on scale stay where they are even when they overlap, because their places stand
    // for their values. A point off scale already sits at the edge and can be shifted.
    if (!(points.takeoff.offScale() || points.landing.offScale()) || std::hypot(gap.x(), gap.y()) >= apart)
        return points;
    // A reference into `points`, so moving it changes what is returned. The landing point moves if
    // it is off scale, else the take-off point, so the one that moves is always off scale.
    Placed& mover = points.landing.offScale() ? points.landing : points.takeoff;
    const QPointF still = (&mover == &points.landing ? points.takeoff : points.landing).at;
    if (mover.outward.x() != 0) {
        // On a side: one above the other, away from the corner when it sits in one.
        double down = mover.outward.y() != 0 ? -mover.outward.y() : 1;
        // Moves down by default and up when that would pass the plot's bottom. In a corner the
        // direction was already chosen from `outward`.
        if (mover.outward.y() == 0 && still.y() + apart > m_plot.bottom())
            down = -1;
        // The clamp keeps the dot on the edge, so in a plot lower than 14 pixels the two can still
        // overlap.
        mover.at.setY(std::clamp(still.y() + down * apart, m_plot.top(), m_plot.bottom()));
    } else {
        // On the top or the bottom: side by side, with the other's label between them.
        const double step = apart + offScaleLabel(mover).width() + kOffScaleGap;
        // Goes towards the half of the plot with more room. With a label 60 wide the step is 14 +
        // 60 + 4 = 78.
        const double right = still.x() > m_plot.center().x() ? -1 : 1;
        mover.at.setX(std::clamp(still.x() + right * step, m_plot.left(), m_plot.right()));
    }
    return points;
}

QRectF Layout::offScaleLabel(const Placed& point) const
{
    // Uses the font paintSeries() draws the label with. The extra 8 and 2 are the space around the
    // text.
    const QFontMetricsF metrics(chartFont(kOffScaleFont, QFont::Bold));
    const QSizeF size(metrics.horizontalAdvance(kOffScaleText) + 8, metrics.height() + 2);
    // Towards the middle of the plot, level with the point.
    const double left = point.at.x() > m_plot.center().x() ? point.at.x() - kDotRadius - kOffScaleGap - size.width()
                                                           : point.at.x() + kDotRadius + kOffScaleGap;
    // Centred on the point's height, so at the plot's top edge half of the label stands above the
    // plot.
    return QRectF(QPointF(left, point.at.y() - size.height() / 2), size);
}

QList<double> Layout::verticalLines() const
{
    return ticks(m_data.range.minX, m_data.range.maxX, 4);
}

QList<double> Layout::horizontalLines() const
{
    return ticks(m_data.range.minY, m_data.range.maxY, 5);
}

QList<TooltipEntry> tooltipAt(const CgChartData& data, QSizeF size, QPointF position)
{
    QList<TooltipEntry> entries;
    // Tested before the layout is used, for the same reason as in paint().
    if (!drawable(data))
        return entries;
    const Layout layout(data, size);
    const Layout::Points points = layout.points();
    const auto reach = [&](const Layout::Placed& placed) {
        const QPointF d = placed.at - position;
        // Measured from where the dot is drawn, which for a point off scale is not where its value
        // lies. A distance of exactly 10 still counts: 6 across and 8 down is a hit.
        return std::hypot(d.x(), d.y()) <= kTouchReach;
    };
    const auto entry = [](const QString& title, QPointF point) {
        return TooltipEntry{title, number(point.y(), 1) + u" kg"_s, number(point.x(), 3) + u" m"_s};
    };
    // Both points can be in reach at once, and take-off must stay first because paintTooltip()
    // goes by the first entry. The texts give the real values, not those of the shifted dot.
    if (reach(points.takeoff))
        entries.append(entry(u"Takeoff"_s, data.takeoff));
    if (reach(points.landing))
        entries.append(entry(u"Landing"_s, data.landing));
    return entries;
}

void paint(QPainter& painter, const CgChartData& data, QSizeF size, std::optional<QPointF> pointer)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!drawable(data)) {
        paintNoData(painter, size);
        return;
    }
    const Layout layout(data, size);
    paintGridAndBorder(painter, layout);
    paintSeries(painter, data, layout);
    paintTitles(painter, data, layout);
    paintMarker(painter, data, layout);
    // Comes last so that nothing covers the tooltip.
    if (pointer)
        paintTooltip(painter, data, layout, size, *pointer);
}

QImage render(const CgChartData& data, QSizeF size, qreal pixelRatio)
{
    // 600 x 400 at a ratio of 2 makes an image of 1200 x 800, while paint() still works in 600 x
    // 400. A side that rounds to 0 gives a null image.
    const QSize pixels = (size * pixelRatio).toSize();
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    // A new QImage holds undefined pixels, so it must be filled before anything is drawn on it.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, data, size);
    return image;
}

QByteArray renderPng(const CgChartData& data, QSizeF size, qreal pixelRatio)
{
    // Written as a negated test so that a NaN side is refused too. It comes before render() so
    // that no huge image is allocated, and it looks at the size before the pixel ratio is applied.
    if (!(size.width() <= kMaxSide && size.height() <= kMaxSide))
        throw AppException(u"The chart is too large to be drawn."_s);
    const QImage image = render(data, size, pixelRatio);
    if (image.isNull())
        throw AppException(u"The chart has no size to be drawn at."_s);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        throw AppException(u"The chart could not be encoded as PNG."_s);
    return bytes;
}

} // namespace CgChart
