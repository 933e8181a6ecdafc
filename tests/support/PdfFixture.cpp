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
