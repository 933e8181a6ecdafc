#pragma once
// Reads a PDF back with poppler's command-line tools: its text, page count, images and the
// place of each word; with qpdf, the fill colours its pages use.
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QRectF>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace PdfText {

inline QString run(const QString& tool, QStringList arguments, const QByteArray& pdf)
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf);
    file.flush();
    arguments.replaceInStrings(QStringLiteral("%FILE%"), file.fileName());
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The whole text, pages separated by form feeds.
inline QString text(const QByteArray& pdf)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("%FILE%"), QStringLiteral("-")}, pdf);
}

inline QStringList pages(const QByteArray& pdf)
{
    QStringList all = text(pdf).split(QChar(u'\f'));
    if (!all.isEmpty() && all.last().trimmed().isEmpty())
        all.removeLast();
    return all;
}

inline int pageCount(const QByteArray& pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("%FILE%")}, pdf);
    for (const QString& line : info.split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// One row per image drawn: page, object number, width and height.
struct Image {
    int page;
    int object;
    int width;
    int height;
};
inline QList<Image> images(const QByteArray& pdf)
{
    QList<Image> list;
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("%FILE%")}, pdf).split(u'\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList cells = lines.at(i).simplified().split(u' ');
        if (cells.size() > 11)
            list.append({cells.at(0).toInt(), cells.at(10).toInt(), cells.at(3).toInt(), cells.at(4).toInt()});
    }
    return list;
}

// One page's size and its words, in points from the page's top left corner.
struct Word {
    QString text;
    QRectF box;
};
struct Page {
    QSizeF size;
    QList<Word> words;

    // The first word with this text; an empty box when there is none.
    QRectF box(const QString& word) const
    {
        for (const Word& w : words)
            if (w.text == word)
                return w.box;
        return {};
    }
};
inline QList<Page> layout(const QByteArray& pdf)
{
    QList<Page> pages;
    QXmlStreamReader xml(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("%FILE%"), QStringLiteral("-")}, pdf));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        const auto number = [&a](const char* name) { return a.value(QLatin1StringView(name)).toDouble(); };
        if (xml.name() == QLatin1StringView("page")) {
            pages.append({QSizeF(number("width"), number("height")), {}});
        } else if (xml.name() == QLatin1StringView("word") && !pages.isEmpty()) {
            const QRectF box(QPointF(number("xMin"), number("yMin")), QPointF(number("xMax"), number("yMax")));
            pages.last().words.append({xml.readElementText(), box});
        }
    }
    // pdftotext rounds the page sizes; pdfinfo gives them in full.
    const QString info = run(QStringLiteral("pdfinfo"),
                             {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                              QString::number(pages.size()), QStringLiteral("%FILE%")}, pdf);
    static const QRegularExpression size(QStringLiteral("^Page +(\\d+) size: +([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& m : size.globalMatch(info))
        if (const int page = m.captured(1).toInt(); page >= 1 && page <= pages.size())
            pages[page - 1].size = QSizeF(m.captured(2).toDouble(), m.captured(3).toDouble());
    return pages;
}

// The colours each page's content sets for filling, as "#rrggbb", one set per page.
inline QList<QSet<QString>> fillColours(const QByteArray& pdf)
{
    QTemporaryFile in;
    if (!in.open())
        return {};
    in.write(pdf);
    in.flush();
    const QString out = in.fileName() + QStringLiteral(".qdf");
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), in.fileName(), out});
    qpdf.waitForFinished(30000);
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromLatin1(file.readAll());
    file.remove();
    // qpdf's QDF form marks each page's content stream with a comment.
    static const QRegularExpression contents(QStringLiteral("%% Contents for page (\\d+)"));
    static const QRegularExpression fill(QStringLiteral("([\\d.]+) ([\\d.]+) ([\\d.]+) (?:rg|scn)\\b"));
    QList<QSet<QString>> pages;
    QList<QRegularExpressionMatch> marks;
    for (const QRegularExpressionMatch& m : contents.globalMatch(text))
        marks.append(m);
    for (qsizetype i = 0; i < marks.size(); ++i) {
        const qsizetype end = i + 1 < marks.size() ? marks.at(i + 1).capturedStart() : text.size();
        QSet<QString> colours;
        for (const QRegularExpressionMatch& m : fill.globalMatch(text.mid(marks.at(i).capturedEnd(), end - marks.at(i).capturedEnd())))
            colours.insert(QColor::fromRgbF(m.captured(1).toFloat(), m.captured(2).toFloat(), m.captured(3).toFloat()).name());
        pages.append(colours);
    }
    return pages;
}

} // namespace PdfText
