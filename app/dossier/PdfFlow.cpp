/*
 * Places text, rules and banners from top to bottom on A4 pages of a PDF, opening pages as they
 * fill up. A section must be begun first, since it sets the content area and the decoration
 * repeated on its pages. The drawing calls then share m_y, the next free height, and m_pageEmpty,
 * which keeps a block too tall for a page from opening blank pages forever.
 */
#include "PdfFlow.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <memory>

PdfFlow::PdfFlow(QPdfWriter& writer, QPainter& painter) : m_writer(writer), m_painter(painter) {}

QRectF PdfFlow::pageRect()
{
    // The whole sheet in points, 595 by 842; the section's padding is what keeps content off the
    // edges.
    return QRectF(QPointF(0, 0), QPageSize(QPageSize::A4).size(QPageSize::Point));
}

void PdfFlow::beginSection(Section section)
{
    // Kept for the whole section, because newPage applies its decoration and padding again on
    // later pages.
    m_section = std::move(section);
    newPage();
}

void PdfFlow::newPage()
{
    // A PDF writer already has its first page when painting begins, so asking for one there would
    // leave a blank sheet in front.
    if (m_started)
        m_writer.newPage();
    m_started = true;
    const QRectF page = pageRect();
    if (m_section.decorate) {
        // Saved and restored so that pens, fonts or transforms set by the decoration do not leak
        // into the content.
        m_painter.save();
        m_section.decorate(m_painter, page);
        m_painter.restore();
    }
    m_content = page.marginsRemoved(m_section.padding);
    m_y = m_content.top();
    m_pageEmpty = true;
}

void PdfFlow::gap(double height)
{
    if (m_pageEmpty)
        return;  // a gap never opens a page
    m_y += height;
}

namespace {

// The spans laid out in lines of `width`.
std::unique_ptr<QTextLayout> laidOut(const QList<PdfFlow::Span>& spans, Qt::Alignment alignment, double width,
                                     QPaintDevice* device)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const PdfFlow::Span& span : spans) {
        QTextCharFormat format;
        format.setFont(span.font);
        format.setForeground(span.color);
        // The start is the text length before this span is added: "Vol " and "AF12" give ranges 0
        // to 3 and 4 to 7.
        formats.append({int(text.size()), int(span.text.size()), format});
        text += span.text;
    }
    // QTextLayout breaks lines at the separator character, not at a newline. The swap is one for
    // one, so the format ranges stay right.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    auto layout = std::make_unique<QTextLayout>(text, spans.isEmpty() ? QFont() : spans.first().font, device);
    layout->setFormats(formats);
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    double y = 0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

} // namespace

double PdfFlow::height(const QList<Span>& spans, double width, int lines) const
{
    const auto layout = laidOut(spans, Qt::AlignLeft, width > 0 ? width : m_content.width(), &m_writer);
    const int count = lines < 0 ? layout->lineCount() : std::min(lines, layout->lineCount());
    return count == 0 ? 0 : layout->lineAt(count - 1).y() + layout->lineAt(count - 1).height();
}

void PdfFlow::keepTogether(double height)
{
    // A block taller than a full page gets at most one fresh page and then flows on from there.
    if (!m_pageEmpty && remaining() < height)
        newPage();
}

void PdfFlow::paragraph(const QList<Span>& spans, Qt::Alignment alignment, double width, double indent,
                        const std::function<void()>& continued)
{
    if (width <= 0)
        width = m_content.width() - indent;
    const auto layout = laidOut(spans, alignment, width, &m_writer);
    // Where the repeated heading of a new page ends: nothing of the paragraph is on it yet.
    double headingEnd = -1;
    const auto breakPage = [&](int next) {
        newPage();
        // The heading is repeated only once some lines have been placed; a paragraph that moves
        // whole to the next page has nothing to continue.
        if (next > 0 && continued) {
            continued();
            headingEnd = m_y;
        }
    };

    const int count = layout->lineCount();
    int first = 0;
    while (first < count) {
        const double start = layout->lineAt(first).y();
        int last = first;
        // Heights are measured from the first line still to be placed. With five lines of 12 and
        // 30 left, two fit (24) and the third would need 36.
        while (last < count && layout->lineAt(last).y() + layout->lineAt(last).height() - start <= remaining())
            ++last;
        if (last == first) {
            // Breaks only if the page holds something besides the repeated heading. Otherwise a
            // new page would offer no more room and the loop would never end.
            if (!m_pageEmpty && m_y != headingEnd) {
                breakPage(first);
                continue;
            }
            last = first + 1;  // a line taller than the page still goes somewhere
        }
        const double end = layout->lineAt(last - 1).y() + layout->lineAt(last - 1).height();
        // Shifts the layout so that line `first` lands on m_y, wherever it stood in the whole
        // paragraph.
        const QPointF origin(m_content.left() + indent, m_y - start);
        // Only the lines of this page: a clip would still let the line before in.
        for (int i = first; i < last; ++i)
            layout->lineAt(i).draw(&m_painter, origin);
        m_y += end - start;
        m_pageEmpty = false;
        first = last;
        if (first < count)
            breakPage(first);
    }
}

void PdfFlow::rule(double thickness, const QColor& color, Qt::PenStyle style, double width)
{
    if (width <= 0)
        width = m_content.width();
    if (remaining() < thickness && !m_pageEmpty)
        newPage();
    QPen pen(color, thickness, style);
    // A flat cap ends the line exactly at `width`; the default square cap would add half the
    // thickness at both ends.
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    // A pen paints on both sides of its line, hence the half: at m_y 100 a rule of 2 is drawn at
    // 101 and covers 100 to 102.
    const double y = m_y + thickness / 2;
    m_painter.drawLine(QPointF(m_content.left(), y), QPointF(m_content.left() + width, y));
    m_y += thickness;
    m_pageEmpty = false;
}

void PdfFlow::banner(const Span& span, const QColor& band, double padX, double padY)
{
    const QFontMetricsF metrics(span.font, &m_writer);
    const double textWidth = metrics.horizontalAdvance(span.text);
    const double height = metrics.height() + 2 * padY;
    if (remaining() < height && !m_pageEmpty)
        newPage();
    // Centres the band on the content: with a width of 500, text of 100 and padX 10, it is 120
    // wide and starts 190 in. The text stays on one line.
    const QRectF rect(m_content.left() + (m_content.width() - textWidth - 2 * padX) / 2, m_y, textWidth + 2 * padX, height);
    m_painter.fillRect(rect, band);
    m_painter.setFont(span.font);
    m_painter.setPen(span.color);
    m_painter.drawText(rect, Qt::AlignCenter, span.text);
    m_y += height;
    m_pageEmpty = false;
}
