/*
 * Makes small PDFs in memory and reads their text back. build() draws lines through a QPdfWriter,
 * and numbered() composes its pages and hands them to it, while withFormField() assembles the
 * file's objects and cross-reference table by hand. text() loads such bytes with QPdfDocument and
 * runs the event loop while it waits.
 */
#include "PdfFixture.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace PdfFixture {

namespace {
constexpr double kLeft = 72;
constexpr double kTop = 72;
constexpr double kLineHeight = 20;
} // namespace

QByteArray withFormField(const QByteArray& field, const QByteArray& value)
{
    // An object's number is its position here plus one, and references such as "4 0 R" rely on
    // that, so reordering the entries means renumbering them.
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /NeedAppearances true >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Annots [4 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + field + ") /V (" + value
            + ") /Rect [100 700 300 720] /P 3 0 R /F 4 >>"};
    QByteArray pdf = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at its "obj" line: the first is 9, the
        // length of the header.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 is the free-list head, so four objects give a size of 5. Each entry must be exactly
    // 20 bytes, hence the padding and the space before the line break.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

double lineTop(int line)
{
    return kTop + line * kLineHeight;
}

QByteArray build(const QList<QStringList>& pages, const QPageSize& size)
{
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    {
        // The block destroys the painter, then the writer, so the PDF is finished before bytes is
        // returned.
        QPdfWriter writer(&out);
        writer.setPageSize(size);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);  // one device pixel per point
        writer.setCreator(u"PdfFixture"_s);
        QPainter painter(&writer);
        QFont font(u"Lato"_s);
        font.setPixelSize(14);
        // No ligatures: "ti" or "fi" drawn as one glyph would not read back as two letters.
        font.setStyleStrategy(QFont::PreferNoShaping);
        painter.setFont(font);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            // The writer starts on its first page, so an empty list still gives one blank page.
            if (p > 0)
                writer.newPage();
            const QStringList& lines = pages.at(p);
            for (qsizetype l = 0; l < lines.size(); ++l)
                painter.drawText(QRectF(kLeft, lineTop(int(l)), 10000, kLineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                                 lines.at(l));
        }
    }
    return bytes;
}

QByteArray numbered(int count, const QList<QStringList>& extra)
{
    QList<QStringList> pages;
    for (int i = 1; i <= count; ++i) {
        QStringList lines{u"Page %1"_s.arg(i)};
        // Pages past the end of extra get only the heading and filler.
        if (i - 1 < extra.size())
            lines += extra.at(i - 1);
        for (int l = 0; l < 6; ++l)
            lines << u"Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor."_s;
        pages.append(lines);
    }
    return build(pages);
}

QString text(const QByteArray& pdf)
{
    QByteArray copy = pdf;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&in);
    QElapsedTimer clock;
    clock.start();
    // Loading may finish asynchronously; a document still loading after 5 s counts as failed and
    // gives an empty string.
    while (document.status() == QPdfDocument::Status::Loading && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (document.status() != QPdfDocument::Status::Ready)
        return {};
    QStringList pages;
    for (int page = 0; page < document.pageCount(); ++page)
        pages.append(document.getAllText(page).text());
    return pages.join(u'\n');
}

} // namespace PdfFixture
