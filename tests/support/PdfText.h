#pragma once
// Reads a PDF back with poppler's command-line tools: its text, page count and images.
#include <QByteArray>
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

} // namespace PdfText
