/*
 * Downloads a PDF, opens it from memory and measures its pages in the background. fetch turns
 * transport errors and bad statuses into sentences for the user, and open builds an object that
 * owns the bytes, the buffer over them and the QPdfDocument reading that buffer. Opening measures
 * the first page and lets it stand in for the rest. readPageSizes then opens a second document
 * from the same bytes on a pool thread and hands back runs of sizes, which setPageSizes takes in
 * page order.
 */
#include "PdfDocumentLoader.h"

#include "core/AppException.h"
#include "platform/Http.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThread>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPdf, "skyvane.pdf")

namespace {

// Pages per run of sizes handed back.
constexpr int kSizesPerRun = 64;

QString openError(QPdfDocument::Error error)
{
    // Without a default label the compiler can warn about an enumerator that is not listed; those
    // without a sentence of their own break out to the general one below.
    switch (error) {
    case QPdfDocument::Error::InvalidFileFormat:
    case QPdfDocument::Error::DataNotYetAvailable:
        return u"The file is not a valid PDF document."_s;
    case QPdfDocument::Error::IncorrectPassword:
        return u"The document is protected by a password."_s;
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return u"The document uses an unsupported security scheme."_s;
    case QPdfDocument::Error::FileNotFound:
    case QPdfDocument::Error::Unknown:
    case QPdfDocument::Error::None:
        break;
    }
    return u"The document could not be opened."_s;
}

} // namespace

PdfLoadedDocument::PdfLoadedDocument(QByteArray bytes) : m_bytes(std::move(bytes))
{
    // The buffer points at the member, not at the moved-from parameter. The declaration order in
    // the class matters: members are destroyed in reverse, so the document goes before its buffer
    // and the buffer before the bytes.
    m_buffer.setBuffer(&m_bytes);
    m_buffer.open(QIODevice::ReadOnly);
}

std::shared_ptr<PdfLoadedDocument> PdfLoadedDocument::open(QByteArray bytes)
{
    if (bytes.isEmpty())
        throw AppException(u"The document is empty."_s);
    // Deleted on the thread that owns its objects, whoever drops the last reference.
    std::shared_ptr<PdfLoadedDocument> loaded(new PdfLoadedDocument(std::move(bytes)), [](PdfLoadedDocument* d) {
        QCoreApplication* app = QCoreApplication::instance();
        // The queued delete runs on the application object's thread, so open has to be called
        // there for that to be the document's thread too. Without an application no event loop
        // would run the call, and the object is deleted on the spot.
        if (app && QThread::currentThread() != d->m_document.thread())
            QMetaObject::invokeMethod(app, [d] { delete d; }, Qt::QueuedConnection);
        else
            delete d;
    });
    // A random-access device is read synchronously: the status is final on return.
    loaded->m_document.load(&loaded->m_buffer);
    if (loaded->m_document.status() != QPdfDocument::Status::Ready)
        throw AppException(openError(loaded->m_document.error()));
    loaded->m_pageCount = loaded->m_document.pageCount();
    if (loaded->m_pageCount < 1)
        throw AppException(u"The document has no pages."_s);
    // Reading every page's size takes long in a large document: the others come later.
    loaded->m_pageSizes.append(readPageSize(loaded->m_document, 0));
    // Equals the length of m_pageSizes from here on. At least one entry is there once open has
    // returned, which pageSize needs for its fallback on first().
    loaded->m_knownSizes = 1;
    return loaded;
}

QSizeF PdfLoadedDocument::readPageSize(QPdfDocument& document, int page)
{
    // The negated test also catches a NaN width or height, which every comparison answers with
    // false. Callers divide by the area, so neither side may be zero.
    const QSizeF size = document.pagePointSize(page);
    if (!(size.width() > 0 && size.height() > 0))
        return QSizeF(612, 792);  // a page without a usable size box: US Letter
    return size;
}

QSizeF PdfLoadedDocument::pageSize(int page) const
{
    return page >= 0 && page < m_pageSizes.size() ? m_pageSizes.at(page) : m_pageSizes.first();
}

QList<int> PdfLoadedDocument::setPageSizes(int from, const QList<QSizeF>& sizes)
{
    // Runs may overlap what is known but not leave a gap. With page 0 known, a run of 64 from page
    // 1 makes 65 sizes; the next may start at 65, while one from 129 is refused.
    QList<int> changed;
    if (from < 0 || from > m_pageSizes.size())
        return changed;  // only in reading order
    for (int i = 0; i < sizes.size() && from + i < m_pageCount; ++i) {
        const int page = from + i;
        // Compared before the new size is stored. For a page not read yet, pageSize gives the
        // first page's size, so a 792 x 612 page after a 612 x 792 first page is reported as
        // changed.
        if (sizes.at(i) != pageSize(page))
            changed.append(page);
        if (page < m_pageSizes.size())
            m_pageSizes[page] = sizes.at(i);
        else
            m_pageSizes.append(sizes.at(i));
    }
    m_knownSizes = int(m_pageSizes.size());
    return changed;
}

namespace PdfDocumentLoader {

QCoro::Task<QByteArray> fetch(QUrl url)
{
    Http::Options options;
    options.maxBytes = kMaxBytes;
    // Large documents over slow links: a generous limit on the whole exchange.
    options.timeout = std::chrono::minutes(3);
    options.silenceLimit = kSilenceLimit;
    // The document as anyone would get it: no cookies, no remembered credentials.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    Http::Response response;
    try {
        response = co_await Http::get(std::move(request), options);
    } catch (const Http::Error& e) {
        // The page says what went wrong in a sentence; the log has the transport's words.
        qCWarning(lcPdf).noquote() << "[PDF]" << e.message();
        // A network error leaves the switch for the general sentence at the end; the other kinds
        // throw their own.
        switch (e.kind()) {
        case Http::Error::Kind::TooLarge:
            throw AppException(u"The document is larger than %1 MB."_s.arg(kMaxBytes / (1024 * 1024)));
        case Http::Error::Kind::Timeout:
            throw AppException(u"The document could not be fetched: the server did not answer in time."_s);
        case Http::Error::Kind::Refused:
            throw AppException(u"The document's address is refused: only https reaches the network."_s);
        case Http::Error::Kind::Network:
            break;
        }
        throw AppException(u"The document server cannot be reached. Check the connection."_s);
    }
    // An error status arrives as an ordinary response, not as Http::Error, so it is tested apart.
    if (!response.ok())
        throw AppException(u"The document could not be downloaded (HTTP %1)."_s.arg(response.status));
    co_return response.body;
}

QFuture<PdfPageSizes> readPageSizes(QThreadPool* pool, QByteArray bytes, int from)
{
    return QtConcurrent::run(pool, [](QPromise<PdfPageSizes>& promise, QByteArray bytes, int from) {
        // The buffer reads the task's own copy of the bytes, and it is declared before the
        // document so that it outlives it.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        // The future then ends without results, and the pages keep the size assumed for them.
        if (document.status() != QPdfDocument::Status::Ready)
            return;
        const int count = document.pageCount();
        // The inner loop advances the page. For 150 pages from page 1 the runs start at 1, 65 and
        // 129 and hold 64, 64 and 21 sizes. Cancelling is noticed between runs, so a run already
        // begun is still read.
        for (int page = from; page < count && !promise.isCanceled();) {
            PdfPageSizes run{page, {}};
            for (; page < count && run.sizes.size() < kSizesPerRun; ++page)
                run.sizes.append(PdfLoadedDocument::readPageSize(document, page));
            promise.addResult(std::move(run));
        }
    }, std::move(bytes), from);
}

} // namespace PdfDocumentLoader
