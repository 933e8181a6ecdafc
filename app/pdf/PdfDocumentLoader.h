#pragma once
#include <QBuffer>
#include <QByteArray>
#include <QCoroTask>
#include <QLoggingCategory>
#include <QPdfDocument>
#include <QUrl>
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
    // Page sizes in points, read once when the document is opened.
    const QList<QSizeF>& pageSizes() const { return m_pageSizes; }
    qsizetype byteCount() const { return m_bytes.size(); }

private:
    explicit PdfLoadedDocument(QByteArray bytes);

    QByteArray m_bytes;
    QBuffer m_buffer;
    QPdfDocument m_document;
    int m_pageCount = 0;
    QList<QSizeF> m_pageSizes;
};

namespace PdfDocumentLoader {

// A document larger than this is refused rather than held in memory.
inline constexpr qint64 kMaxBytes = 200LL * 1024 * 1024;

// The whole document at this address, without extra headers or credentials. Throws
// AppException for a refused address, a network failure, an error status or a document past
// kMaxBytes.
QCoro::Task<QByteArray> fetch(QUrl url);

} // namespace PdfDocumentLoader
