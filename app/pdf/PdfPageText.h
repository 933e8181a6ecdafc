#pragma once
#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <utility>

// The text of one page as the search keeps it: the words in reading order, a space where the
// page has one between two words, a line break after each line; where each code unit sits on
// the page; and the text in lower case for the search, with the way back to the original.
class PdfPageText {
public:
    PdfPageText() = default;
    // `boxes` holds one rectangle per code unit of `text`, in the page's points (an empty one
    // for a space or a line break).
    PdfPageText(QString text, QList<QRectF> boxes);

    const QString& text() const { return m_text; }
    const QList<QRectF>& boxes() const { return m_boxes; }

    // Where `needle` (already lowered) occurs, compared in lower case, without overlaps: pairs
    // of start and length in text().
    QList<std::pair<int, int>> find(const QString& needle) const;
    // The rectangles the text from `start` (`length` code units) covers: one per line.
    QList<QRectF> lines(int start, int length) const;

    // Lower case code point by code point, so that positions can be traced back: `origins` and
    // `ends` get, per code unit of the result, where its code point starts and ends in `text`.
    static QString lowered(const QString& text, QList<int>* origins = nullptr, QList<int>* ends = nullptr);

private:
    QString m_text;
    QList<QRectF> m_boxes;
    QString m_lowered;
    // Per code unit of m_lowered; both empty while m_lowered lines up with m_text unit by unit.
    QList<int> m_origins;
    QList<int> m_ends;
};

// Reads the text of a document's pages. Each worker opens a reader of its own.
class PdfTextReader {
public:
    virtual ~PdfTextReader() = default;
    // The text of page `page` (0-based); empty when it cannot be read.
    virtual PdfPageText read(int page) = 0;
};

class PdfTextSource {
public:
    virtual ~PdfTextSource() = default;
    // A reader of the document in `bytes`, for one thread; null when the bytes do not open.
    virtual std::unique_ptr<PdfTextReader> open(const QByteArray& bytes) const = 0;

    // Poppler's: it reads without QtPdf's process-wide lock, so several readers read at once,
    // each on its own thread. That holds once poppler has laid out one page in the process
    // (the first layout makes its process-wide colour profiles, with no lock), which open()
    // makes sure of under a lock before it hands out the first reader.
    static std::shared_ptr<const PdfTextSource> poppler();
};
