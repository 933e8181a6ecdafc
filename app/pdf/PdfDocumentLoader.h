#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QLoggingCategory>
#include <QPdfDocument>
#include <QUrl>
#include <chrono>
#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcPdf)

// A PDF document opened from bytes held in memory. The render worker uses it too, so it is
// shared; whichever thread lets go of it last, it is deleted on the UI thread.
class PdfLoadedDocument {
public:
    // Throws AppException when the bytes are not a PDF that can be opened.
    static std::shared_ptr<PdfLoadedDocument> open(QByteArray bytes);

    QPdfDocument& document() { return m_document; }
    int pageCount() const { return m_pageCount; }
    // A page's size in points. Opening reads only the first page's: a page whose size has not
    // been read yet (see setPageSizes) is taken to be as large as the first.
    QSizeF pageSize(int page) const;
    bool allSizesKnown() const { return m_knownSizes >= m_pageCount; }
    // The sizes of pages `from` onwards, read elsewhere (readPageSizes); on the UI thread. Returns
    // the pages whose size differs from the one taken so far.
    QList<int> setPageSizes(int from, const QList<QSizeF>& sizes);
    qsizetype byteCount() const { return m_bytes.size(); }
    // The document's bytes, for a worker that opens a document of its own.
    QByteArray bytes() const { return m_bytes; }

    // A page's size as the document gives it; a page without a usable size box is US Letter.
    static QSizeF readPageSize(QPdfDocument& document, int page);

private:
    explicit PdfLoadedDocument(QByteArray bytes);

    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
    int m_pageCount = 0;
    int m_knownSizes = 0;
    QList<QSizeF> m_pageSizes;  // the first m_knownSizes are read
};

// The sizes of a run of pages, from page `from` (0-based) on.
struct PdfPageSizes {
    int from = 0;
    QList<QSizeF> sizes;
};

class QThreadPool;

namespace PdfDocumentLoader {

// A document larger than this is refused rather than held in memory.
inline constexpr qint64 kMaxBytes = 200LL * 1024 * 1024;
// A server that sends nothing for this long has not got the document for us.
inline constexpr std::chrono::seconds kSilenceLimit{30};

// The whole document at this address, without extra headers or credentials. Throws
// AppException for a refused address, a network failure, an error status, a server silent for
// kSilenceLimit or a document past kMaxBytes.
QCoro::Task<QByteArray> fetch(QUrl url);

// Reads the sizes of pages `from` to the last on `pool`, with a document of its own opened from
// `bytes`: the future's results are runs of pages in order. Stops when the future is canceled.
QFuture<PdfPageSizes> readPageSizes(QThreadPool* pool, QByteArray bytes, int from);

} // namespace PdfDocumentLoader
