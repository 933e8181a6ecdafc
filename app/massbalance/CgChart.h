#pragma once
#include "MassBalance.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class QPainter;

// What the envelope chart of one type shows: CGs in metres, masses in kg.
struct CgChartData {
    QString label;            // "DA40 NG"
    QList<QPointF> envelope;  // (CG, mass), as the type gives it
    QPointF takeoff;
    QPointF landing;
    MassBalance::ChartRange range;

    bool operator==(const CgChartData&) const = default;
};
Q_DECLARE_METATYPE(CgChartData)

// The envelope chart: one painter for the screen and for the report's picture, and the geometry
// that both the painting and the pointer's tooltips use.
namespace CgChart {

inline const QColor kEnvelopeLine = QColor(0xFF1E88E5);
inline const QColor kEnvelopeFill = QColor(0xFF42A5F5);
inline const QColor kTakeoffColour = QColor(0xFF4CAF50);
inline const QColor kLandingColour = QColor(0xFFF44336);

// The chart of a type for its computed take-off and landing points.
CgChartData dataFor(const MassBalance::AircraftSpec& spec, const MassBalance::Computation& computation);

// At least one envelope point, no NaN among the figures, and both ranges not empty.
bool drawable(const CgChartData& data);

// The two console lines of a chart's build, `version` being the screen's chart version.
QStringList diagnosticLines(const CgChartData& data, int version);

// The envelope as drawn: closed by its first point when its last one differs.
QList<QPointF> closedOutline(const QList<QPointF>& envelope);

// The label beside a point beyond the axes.
inline const QString kOffScaleText = QStringLiteral("off scale");

// The label of the maximum-mass marker: "Max Take-Off weight 1310 kg" for a DA40, else
// "Max landing weight 1999 kg".
QString markerText(const CgChartData& data);

// Where everything goes in a view of a given size.
class Layout {
public:
    Layout(const CgChartData& data, QSizeF size);

    QRectF plot() const { return m_plot; }
    // The view's width (600 when unbounded).
    double width() const { return m_width; }
    double plotHeight() const { return m_plot.height(); }
    // The size-dependent scale of the marker, 0.95 … 1.15.
    double scale() const { return m_scale; }
    // A chart value (CG m, mass kg) in the view's coordinates.
    QPointF toPixels(QPointF value) const;
    // Where a point is drawn: a value outside the axis range sits on the plot's edge, and
    // `outward` (each side -1, 0 or 1, in view coordinates) says which way it lies beyond.
    struct Placed {
        QPointF at;
        QPointF outward;
        bool offScale() const { return !outward.isNull(); }
    };
    Placed place(QPointF value) const;
    // Where the take-off and the landing points are drawn: each placed as above, except that
    // when one off scale would cover the other, it steps along the plot's edge (the landing
    // point when both are off scale) so that both stay in sight.
    struct Points {
        Placed takeoff;
        Placed landing;
    };
    Points points() const;
    // The "off scale" label beside a point drawn on the plot's edge.
    QRectF offScaleLabel(const Placed& point) const;
    // The maximum-mass marker: its label box and the whole row with the pointer.
    QRectF markerBox() const { return m_markerBox; }
    QRectF markerRow() const { return m_markerRow; }
    double markerFontSize() const { return m_markerFont; }
    // The grid's lines, as chart values.
    QList<double> verticalLines() const;
    QList<double> horizontalLines() const;

private:
    CgChartData m_data;
    QRectF m_plot;
    double m_width = 0;
    double m_scale = 1;
    double m_markerFont = 11;
    QRectF m_markerBox;
    QRectF m_markerRow;
};

// One entry of the pointer's tooltip.
struct TooltipEntry {
    QString title;  // "Takeoff" or "Landing"
    QString mass;   // "1195.6 kg"
    QString cg;     // "2.469 m"
    QString text() const { return title + u'\n' + mass + u'\n' + cg; }
};

// The entries for the pointer at `position` (view coordinates): one per point within reach.
QList<TooltipEntry> tooltipAt(const CgChartData& data, QSizeF size, QPointF position);

// Paints the chart into a view of `size` logical pixels; the tooltip of the pointer, when given.
void paint(QPainter& painter, const CgChartData& data, QSizeF size, std::optional<QPointF> pointer = std::nullopt);

// The chart as an image of `size` logical pixels at `pixelRatio` device pixels each, and as PNG
// bytes (AppException when the image cannot be made: no size, or a side over kMaxSide).
constexpr double kMaxSide = 4096;
QImage render(const CgChartData& data, QSizeF size, qreal pixelRatio);
QByteArray renderPng(const CgChartData& data, QSizeF size, qreal pixelRatio);

} // namespace CgChart
