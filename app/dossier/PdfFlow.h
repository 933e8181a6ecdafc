#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QPdfWriter;

// A small flowing layout over a PDF writer at 72 dpi (one unit is one point): blocks are
// measured with Qt's text layout and placed top to bottom; a block that does not fit goes on
// to a new page, breaking between its lines. Every page gets its section's decoration first.
class PdfFlow {
public:
    struct Span {
        QString text;
        QFont font;
        QColor color = Qt::black;
    };
    struct Section {
        QMarginsF padding;                                     // the content area inside the page
        std::function<void(QPainter&, const QRectF&)> decorate;  // background, header, footer (page rect)
    };

    PdfFlow(QPdfWriter& writer, QPainter& painter);

    static QRectF pageRect();
    // Starts a section on a new page (the document's first page when nothing is drawn yet).
    void beginSection(Section section);
    void newPage();

    double width() const { return m_content.width(); }
    double left() const { return m_content.left(); }
    double remaining() const { return m_content.bottom() - m_y; }

    void gap(double height);
    // Wrapped text at `width` (the content width when 0), `indent` from the content's left.
    // When it goes on over a page break, `continued` runs at the top of the new page first.
    void paragraph(const QList<Span>& spans, Qt::Alignment alignment = Qt::AlignLeft, double width = 0, double indent = 0,
                   const std::function<void()>& continued = {});
    // The height of the first `lines` lines of such a paragraph (all of them when negative).
    double height(const QList<Span>& spans, double width = 0, int lines = -1) const;
    // Opens a new page unless `height` still fits on this one: what follows stays together.
    void keepTogether(double height);
    void rule(double thickness, const QColor& color, Qt::PenStyle style = Qt::SolidLine, double width = 0);
    // One line of text centred on a band of colour, kept whole.
    void banner(const Span& span, const QColor& band, double padX, double padY);

private:
    QPdfWriter& m_writer;
    QPainter& m_painter;
    Section m_section;
    QRectF m_content;
    double m_y = 0;
    bool m_started = false;
    bool m_pageEmpty = true;
};
