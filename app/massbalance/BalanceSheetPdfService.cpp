/*
 * Turns one map of mass-and-balance figures into a PDF held in memory. build() first has
 * readInput() check the whole map, so bad input throws before anything is drawn, then paints the
 * header, the load table with its summaries and the chart with its legend. The row and card
 * helpers return the height they used, and the caller adds it to its running y. PageWriter
 * measures text on the device it draws to and after the same letter replacement, so boxes fit what
 * is printed. The font's family name, guarded by a mutex, is the one thing kept between calls.
 */
#include "BalanceSheetPdfService.h"

#include "core/AppException.h"
#include "platform/AppAssets.h"

#include <QBuffer>
#include <QDate>
#include <QFontMetricsF>
#include <QImage>
#include <QMutex>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// These and the other lengths here are in points, because build() sets the writer to 72 units per
// inch.
constexpr double kMargin = 30;
constexpr double kColumnGap = 20;

const QColor kText(0xFF212121);
const QColor kDarkGrey(0xFF616161);
const QColor kGrey(0xFF757575);
const QColor kDivider(0xFF9E9E9E);
const QColor kLightDivider(0xFFE0E0E0);
const QColor kWithin(0xFF66BB6A);
const QColor kOutside(0xFFEF5350);
const QColor kDoubtful(0xFFE65100);

// The input, checked.
struct Input {
    QString aircraftType;
    QString registration;
    QVariantMap results;
    QImage chart;
    double emptyWeight = 0;
    QStringList doubts;
    // The type's exact text decides two things together: whether readInput() requires
    // "noseBaggageWeight" and whether leftColumn() prints its row.
    bool hasNoseBaggage() const { return aircraftType == u"DA42 VI"_s; }
};

// Being noreturn, it lets the readers below go on after the call as if the value were good.
[[noreturn]] void fail(const QString& why)
{
    throw AppException(u"Balance sheet: "_s + why);
}

// The reference points into `map`, so it holds only while the map lives unchanged.
const QVariant& valueAt(const QVariantMap& map, const QString& key)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        fail(u"\"%1\" is missing."_s.arg(key));
    return *it;
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QString textAt(const QVariantMap& map, const QString& key)
{
    const QVariant& value = valueAt(map, key);
    if (value.typeId() != QMetaType::QString)
        fail(u"\"%1\" is not a text."_s.arg(key));
    return value.toString();
}

double numberAt(const QVariantMap& map, const QString& key)
{
    const QVariant& value = valueAt(map, key);
    if (!isNumber(value))
        fail(u"\"%1\" is not a number."_s.arg(key));
    return value.toDouble();
}

// Throws at the first entry that is wrong. The drawing code later reads the results with value(),
// which gives 0 or an empty text for a missing key, so a figure newly printed there must be added
// to the checks here.
Input readInput(const QVariantMap& map)
{
    Input in;
    in.aircraftType = textAt(map, u"aircraftType"_s);
    in.registration = textAt(map, u"registration"_s);

    const QVariant& results = valueAt(map, u"results"_s);
    if (results.typeId() != QMetaType::QVariantMap)
        fail(u"\"results\" is not a map."_s);
    in.results = results.toMap();

    // An empty list passes; the keys inside each point are not looked at.
    const QVariant& envelope = valueAt(map, u"cgEnvelope"_s);
    if (envelope.typeId() != QMetaType::QVariantList)
        fail(u"\"cgEnvelope\" is not a list."_s);
    for (const QVariant& point : envelope.toList())
        if (point.typeId() != QMetaType::QVariantMap)
            fail(u"\"cgEnvelope\" holds an element that is not a map."_s);

    const QVariant& image = valueAt(map, u"chartImage"_s);
    if (image.typeId() != QMetaType::QByteArray)
        fail(u"\"chartImage\" is not bytes."_s);
    in.emptyWeight = numberAt(map, u"emptyWeight"_s);
    // A missing key leaves the list empty, which means nothing is doubtful. When the key is there,
    // its type must be exactly QStringList: a QVariantList of texts is refused.
    if (map.contains(u"doubts"_s)) {
        const QVariant& doubts = map[u"doubts"_s];
        if (doubts.typeId() != QMetaType::QStringList)
            fail(u"\"doubts\" is not a list of texts."_s);
        in.doubts = doubts.toStringList();
    }

    // Every figure the page prints, before anything is drawn.
    QStringList numbers = {u"frontSeatsWeight"_s, u"rearSeatsWeight"_s, u"baggageWeight"_s, u"takeoffWeight"_s,
                           u"takeoffCg"_s, u"landingWeight"_s, u"landingCg"_s};
    // Asked for only where it is printed, so the results of other types may leave it out.
    if (in.hasNoseBaggage())
        numbers.append(u"noseBaggageWeight"_s);
    for (const QString& key : numbers)
        numberAt(in.results, key);
    // Called for the exception they throw; the texts are read again when the summaries are drawn.
    textAt(in.results, u"takeoffStatus"_s);
    textAt(in.results, u"landingStatus"_s);

    // fromData() finds the format from the bytes themselves and gives a null image when it cannot
    // decode them.
    in.chart = QImage::fromData(image.toByteArray());
    if (in.chart.isNull())
        fail(u"the chart image cannot be decoded."_s);
    return in;
}

// Draws the page from the top down.
class PageWriter {
public:
    PageWriter(QPainter& painter, QPaintDevice* device) : m_painter(painter), m_device(device) {}

    QFont font(double points, bool bold) const
    {
        QFont f(BalanceSheetPdfService::fontFamily());
        f.setPointSizeF(points);
        f.setBold(bold);
        // Letters the face lacks are replaced by printable(), not taken from another face.
        f.setStyleStrategy(QFont::NoFontMerging);
        f.setKerning(true);
        return f;
    }

    // The device matters: font sizes are in points, and without it the metrics would be those of
    // the screen's resolution and not of the page.
    double lineHeight(const QFont& f) const { return QFontMetricsF(f, m_device).height(); }

    // One line of text in `box` (its height is the line's); returns the line's height.
    double text(const QString& line, const QFont& f, const QColor& colour, QRectF box, Qt::Alignment align)
    {
        const double height = lineHeight(f);
        // Whatever height the caller passed is replaced, which is why the callers pass 0.
        box.setHeight(height);
        m_painter.setFont(f);
        m_painter.setPen(colour);
        m_painter.drawText(box, int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                           BalanceSheetPdfService::printable(line, f));
        return height;
    }

    // Text wrapped at the words of `box`'s width; returns its height.
    double paragraph(const QString& text, const QFont& f, const QColor& colour, QRectF box)
    {
        // Replaced once and used for both measuring and drawing, so the lines break at the same
        // words in both.
        const QString shown = BalanceSheetPdfService::printable(text, f);
        const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
        // Only the box's width limits the wrapping; the height comes from the number of lines it
        // takes.
        box.setHeight(QFontMetricsF(f, m_device).boundingRect(box, flags, shown).height());
        m_painter.setFont(f);
        m_painter.setPen(colour);
        m_painter.drawText(box, flags, shown);
        return box.height();
    }

    double width(const QString& line, const QFont& f) const
    {
        // Measures the replaced text, since "?" or a base letter can have another width than the
        // letter given.
        return QFontMetricsF(f, m_device).horizontalAdvance(BalanceSheetPdfService::printable(line, f));
    }

    // A divider `height` high with a line of `thickness` across its middle.
    double divider(double left, double width, double top, double height, double thickness, const QColor& colour)
    {
        // The line is a filled rectangle without a pen, so its thickness is exact. With a height
        // of 20 and a thickness of 1.5 it starts 9.25 below `top`.
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(colour);
        m_painter.drawRect(QRectF(left, top + (height - thickness) / 2, width, thickness));
        return height;
    }

    QPainter& painter() { return m_painter; }

private:
    QPainter& m_painter;
    QPaintDevice* m_device;
};

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// A row of the load table or of a summary: the label at the left, the value and its unit at the
// right. Returns its height.
double tableRow(PageWriter& page, double left, double width, double top, const QString& label, const QString& value,
                const QString& unit)
{
    // Works from the right: the unit and the value get the width they measure, and the label gets
    // what is left less 10. An empty unit takes no width and no gap, so the value then ends at the
    // right edge.
    const QFont f = page.font(12, false);
    const double pad = 4;
    const double unitWidth = unit.isEmpty() ? 0 : page.width(unit, f);
    const double unitGap = unit.isEmpty() ? 0 : 5;
    const double valueWidth = page.width(value, f);
    const double y = top + pad;
    page.text(label, f, kText, QRectF(left, y, width - valueWidth - unitGap - unitWidth - 10, 0), Qt::AlignLeft);
    page.text(value, f, kText, QRectF(left + width - unitWidth - unitGap - valueWidth, y, valueWidth, 0),
              Qt::AlignRight);
    if (!unit.isEmpty())
        page.text(unit, f, kText, QRectF(left + width - unitWidth, y, unitWidth, 0), Qt::AlignRight);
    return page.lineHeight(f) + 2 * pad;
}

// A status of a load with doubtful entries is never shown as a clean one.
double summaryCard(PageWriter& page, double left, double width, double top, const QString& title, double weight,
                   double cgMm, const QString& status, bool doubtful)
{
    double y = top;
    y += page.text(title, page.font(14, true), kText, QRectF(left, y, width, 0), Qt::AlignLeft);
    y += 8;
    y += tableRow(page, left, width, y, u"Total Weight:"_s, fixed(weight, 2) + u" kg"_s, QString());
    // The CG comes in millimetres and is printed in metres: 2432 becomes "2.432 m".
    y += tableRow(page, left, width, y, u"Center of Gravity:"_s, fixed(cgMm / 1000, 3) + u" m"_s, QString());

    const QFont label = page.font(12, false);
    const QFont bold = page.font(12, true);
    const double pad = 4;
    const double labelWidth = page.width(u"Status:"_s, label);
    page.text(u"Status:"_s, label, kText, QRectF(left, y + pad, labelWidth, 0), Qt::AlignLeft);
    // The match is exact: any other text, an empty one included, counts as outside the limits.
    const bool within = status == u"Within Limits"_s;
    // Outside wins over doubtful in the choice of colour: a doubtful load out of limits stays red,
    // a doubtful one within limits turns orange, and green is left for a load that is within
    // limits and has no doubts.
    page.text(doubtful ? status + u" (unverified)"_s : status, bold,
              !within ? kOutside : doubtful ? kDoubtful : kWithin,
              QRectF(left + labelWidth + 5, y + pad, width - labelWidth - 5, 0), Qt::AlignLeft);
    // The label and the status share one line in two weights, so the taller of the two sets the
    // row's height.
    y += std::max(page.lineHeight(label), page.lineHeight(bold)) + 2 * pad;
    y += 10;
    y += page.divider(left, width, y, 1, 1, kLightDivider);
    return y - top;
}

void leftColumn(PageWriter& page, const Input& in, double left, double width, double top)
{
    double y = top;
    y += page.text(u"Load Stations"_s, page.font(16, true), kText, QRectF(left, y, width, 0), Qt::AlignLeft);
    y += page.divider(left, width, y, 10, 1, kDivider);
    QList<std::pair<QString, double>> rows = {{u"Empty Weight"_s, in.emptyWeight},
                                              {u"Front Seats"_s, in.results.value(u"frontSeatsWeight"_s).toDouble()},
                                              {u"Rear Seats"_s, in.results.value(u"rearSeatsWeight"_s).toDouble()}};
    // Appended between the rear seats and the baggage; the order of the appends is the order on
    // the page.
    if (in.hasNoseBaggage())
        rows.append({u"Nose Baggage"_s, in.results.value(u"noseBaggageWeight"_s).toDouble()});
    rows.append({u"Baggage"_s, in.results.value(u"baggageWeight"_s).toDouble()});
    for (const auto& [label, value] : rows)
        y += tableRow(page, left, width, y, label, fixed(value, 2), u"kg"_s);

    const QVariantMap& r = in.results;
    y += 20;
    // One doubtful entry marks both summaries, as the doubts are not tied to take-off or landing.
    y += summaryCard(page, left, width, y, u"Take-off Summary"_s, r.value(u"takeoffWeight"_s).toDouble(),
                     r.value(u"takeoffCg"_s).toDouble(), r.value(u"takeoffStatus"_s).toString(), !in.doubts.isEmpty());
    y += 10;
    summaryCard(page, left, width, y, u"Landing Summary"_s, r.value(u"landingWeight"_s).toDouble(),
                r.value(u"landingCg"_s).toDouble(), r.value(u"landingStatus"_s).toString(), !in.doubts.isEmpty());
}

void legend(PageWriter& page, double left, double width, double top)
{
    const QFont f = page.font(10, false);
    // The colours are written out here and not taken from CgChart, so a change to the chart's
    // colours has to be made here too.
    const QList<std::pair<QColor, QString>> items = {{QColor(0xFF42A5F5), u"CG Envelope"_s},
                                                     {QColor(0xFF4CAF50), u"Takeoff Point"_s},
                                                     {QColor(0xFFF44336), u"Landing Point"_s}};
    constexpr double kDot = 12;
    constexpr double kDotGap = 8;
    constexpr double kItemGap = 24;
    // The first pass adds up the width of the whole row so that it can be centred; three items
    // have two gaps of 24 between them. The second pass draws from the x this gives.
    double total = 0;
    for (const auto& item : items)
        total += kDot + kDotGap + page.width(item.second, f);
    total += kItemGap * (items.size() - 1);
    const double height = std::max(kDot, page.lineHeight(f)) + 4;
    double x = left + (width - total) / 2;
    for (const auto& [colour, label] : items) {
        page.painter().setPen(Qt::NoPen);
        page.painter().setBrush(colour);
        page.painter().drawEllipse(QRectF(x, top + (height - kDot) / 2, kDot, kDot));
        x += kDot + kDotGap;
        const double w = page.width(label, f);
        // The box is one unit wider than the measured text, as slack for rounding.
        page.text(label, f, kText, QRectF(x, top + (height - page.lineHeight(f)) / 2, w + 1, 0), Qt::AlignLeft);
        x += w + kItemGap;
    }
}

double legendHeight(PageWriter& page)
{
    // Repeats the height legend() works out for itself, with the same dot size of 12 and font size
    // of 10. Change both together, or the legend no longer fits the room kept for it.
    return std::max(12.0, page.lineHeight(page.font(10, false))) + 4;
}

void rightColumn(PageWriter& page, const Input& in, QRectF column)
{
    double y = column.top();
    y += page.text(u"Center of Gravity Envelope"_s, page.font(16, true), kText, QRectF(column.left(), y, column.width(), 0),
                   Qt::AlignLeft);
    y += 10;
    // The legend's room is taken from the column's bottom first and the picture gets the rest. On
    // a page with no height left the room becomes 0, not negative.
    const double legendTop = column.bottom() - legendHeight(page);
    const QRectF space(column.left(), y, column.width(), std::max(0.0, legendTop - 10 - y));
    QSizeF size = in.chart.deviceIndependentSize();
    // Scales up or down to the largest size that keeps the picture's shape: 400 x 200 in a space
    // of 381 x 300 becomes 381 x 190.5.
    size.scale(space.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(0, 0), size);
    target.moveCenter(space.center());
    page.painter().setRenderHint(QPainter::SmoothPixmapTransform);
    page.painter().drawImage(target, in.chart);
    // The legend follows the picture's real lower edge, so a wide, low picture does not leave it
    // far below at the column's end.
    legend(page, column.left(), column.width(), target.bottom() + 10);
}

} // namespace

QString BalanceSheetPdfService::fontFamily()
{
    static QMutex mutex;
    static QString family;
    // Held while the fonts load, so two threads building at once register them only once.
    const QMutexLocker lock(&mutex);
    // A failed load leaves the name empty, so the next call tries again. The bold file is
    // registered for setBold() to find a real bold face; its own result is not checked.
    if (family.isEmpty()) {
        family = AppAssets::addFont(u":/assets/fonts/LiberationSans-Regular.ttf"_s);
        AppAssets::addFont(u":/assets/fonts/LiberationSans-Bold.ttf"_s);
    }
    if (family.isEmpty())
        throw AppException(u"Balance sheet: the report's font is missing."_s);
    return family;
}

QString BalanceSheetPdfService::printable(const QString& text, const QFont& font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    // When no raw font can be made, nothing counts as supported and each character but the space
    // becomes "?".
    const auto supports = [&](char32_t c) { return raw.isValid() && raw.supportsCharacter(c); };
    QString out;
    // Goes by whole code points, so a character stored as two UTF-16 units is judged once and not
    // as two halves.
    for (const char32_t c : text.toUcs4()) {
        if (c == U' ' || supports(c)) {
            out.append(QString::fromUcs4(&c, 1));
            continue;
        }
        // The letter without its marks, when the face has the letter.
        const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_KD);
        // Collects the decomposed letters without their marks. "ộ" decomposes to "o" and two
        // marks, which leaves "o". One character may also give several letters, as the ligature
        // "ﬁ" gives "fi".
        QString base;
        for (const char32_t d : decomposed.toUcs4())
            if (QChar::category(d) != QChar::Mark_NonSpacing && QChar::category(d) != QChar::Mark_SpacingCombining
                && QChar::category(d) != QChar::Mark_Enclosing)
                base.append(QString::fromUcs4(&d, 1));
        const QList<uint> baseCodes = base.toUcs4();
        // all_of() is true for an empty list, so the empty case is tested apart: a lone accent
        // then shows as "?" and does not vanish.
        const bool usable = !base.isEmpty()
                            && std::all_of(baseCodes.begin(), baseCodes.end(), [&](uint d) { return supports(d); });
        out.append(usable ? base : u"?"_s);
    }
    return out;
}

// Takes the map by value so the coroutine owns its copy. Nothing is awaited, so the whole page is
// built in one go on the calling thread, and an exception reaches the caller through the task.
QCoro::Task<QByteArray> BalanceSheetPdfService::createBalanceSheetPdf(QVariantMap input) const
{
    co_return build(input);
}

QByteArray BalanceSheetPdfService::build(const QVariantMap& map) const
{
    const Input in = readInput(map);
    // Asked for early so that a missing font fails before a PDF is begun.
    fontFamily();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the painter and then the writer, both of which still need the
        // buffer, before `bytes` is returned.
        QPdfWriter writer(&buffer);
        // Has to be set before painting begins. At 72 dots per inch one unit of the painter is one
        // point.
        writer.setResolution(72);
        writer.setTitle(u"Weight & Balance Report"_s);
        writer.setCreator(u"Skyvane"_s);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(kMargin, kMargin, kMargin, kMargin), QPageLayout::Point));
        // The painter's origin is the corner inside the margins, so only the size of the paint
        // area is taken. A4 turned on its side is about 842 x 595 points, which leaves 782 x 535.
        const QRectF content(QPointF(0, 0), writer.pageLayout().paintRect(QPageLayout::Point).size());

        QPainter painter;
        if (!painter.begin(&writer))
            throw AppException(u"Balance sheet: the PDF could not be started."_s);
        painter.setRenderHint(QPainter::Antialiasing);
        PageWriter page(painter, &writer);

        double y = 0;
        const double w = content.width();
        y += page.text(u"Weight & Balance Report"_s, page.font(24, true), kText, QRectF(0, y, w, 0), Qt::AlignLeft);
        y += 5;
        // Both texts go in with one arg() call, so a "%2" inside the aircraft type would be
        // printed and not replaced.
        y += page.text(u"Aircraft: %1 (%2)"_s.arg(in.aircraftType, in.registration), page.font(16, false), kDarkGrey,
                       QRectF(0, y, w, 0), Qt::AlignLeft);
        y += 5;
        y += page.text(u"Date: "_s + QDate::currentDate().toString(Qt::ISODate), page.font(12, false), kGrey,
                       QRectF(0, y, w, 0), Qt::AlignLeft);
        // The paragraph can take several lines. It pushes both columns down, and the chart shrinks
        // to the height that remains.
        if (!in.doubts.isEmpty()) {
            y += 5;
            y += page.paragraph(u"Check the marked load stations: "_s + in.doubts.join(u"; "_s), page.font(12, true),
                                kDoubtful, QRectF(0, y, w, 0));
        }
        y += page.divider(0, w, y, 20, 1.5, kDivider);
        y += 20;

        // With 782 points of width each column gets (782 - 20) / 2 = 381.
        const double columnWidth = (w - kColumnGap) / 2;
        leftColumn(page, in, 0, columnWidth, y);
        rightColumn(page, in, QRectF(columnWidth + kColumnGap, y, columnWidth, content.bottom() - y));
        // Ending the painter is what completes the document, so the bytes are no valid PDF before
        // this succeeds.
        if (!painter.end())
            throw AppException(u"Balance sheet: the PDF could not be finished."_s);
    }
    return bytes;
}
