#include "PdfTextSearcher.h"

#include "PdfDocumentLoader.h"
#include "PdfViewerController.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QPdfSelection>
#include <QPromise>
#include <QtConcurrent>
#include <atomic>

const QColor PdfTextSearcher::kMatchColor(255, 235, 59, 0x80);
const QColor PdfTextSearcher::kCurrentMatchColor(255, 152, 0, 0x99);

namespace {

// Pages are published in slices of this much time, so the window keeps answering.
constexpr int kSliceMs = 8;
// QtPdf takes one process-wide lock around every call into pdfium: more workers only contend
// for it (a 300-page search took twice as long with four as with one).
constexpr int kMaxWorkers = 1;

// One search shared by its workers: each takes the next page not yet taken.
struct SearchRun {
    QByteArray bytes;
    QString pattern;
    int pageCount = 0;
    std::atomic<int> nextPage{0};
    std::atomic<int> working{0};
    QPromise<PdfPageMatches> promise;
};

void searchPages(const std::shared_ptr<SearchRun>& run)
{
    QByteArray bytes = run->bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() == QPdfDocument::Status::Ready) {
        for (int page = run->nextPage++; page < run->pageCount && !run->promise.isCanceled(); page = run->nextPage++)
            run->promise.addResult(PdfPageMatches{page, PdfTextSearcher::findAll(document.getAllText(page).text(), run->pattern)},
                                   page);
    }
    // A page left unread for want of a document would hold the search up: the last worker to
    // leave fills the gaps with empty pages.
    if (--run->working == 0) {
        for (int page = 0; page < run->pageCount && !run->promise.isCanceled(); ++page)
            if (!run->promise.future().isResultReadyAt(page))
                run->promise.addResult(PdfPageMatches{page, {}}, page);
        run->promise.finish();
    }
}

} // namespace

PdfTextSearcher::PdfTextSearcher(QObject* parent) : PdfTextSearcher(nullptr, parent) {}

PdfTextSearcher::PdfTextSearcher(PdfViewerController* controller, QObject* parent) : PdfPagePainter(parent)
{
    m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), kMaxWorkers));
    m_step.setInterval(0);
    m_step.setSingleShot(true);
    connect(&m_step, &QTimer::timeout, this, &PdfTextSearcher::publishPages);
    connect(&m_pages, &QFutureWatcherBase::resultsReadyAt, this, [this] {
        if (!m_step.isActive())
            publishPages();
    });
    setController(controller);
}

PdfTextSearcher::~PdfTextSearcher()
{
    m_pages.cancel();
    m_pages.setFuture({});
    m_pool.waitForDone();
}

void PdfTextSearcher::setController(PdfViewerController* controller)
{
    if (controller == m_controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    if (m_controller)
        connect(m_controller, &PdfViewerController::documentChanged, this, [this] {
            // Matches of another document mean nothing here.
            if (m_controller->document() != m_document)
                resetTextSearch();
        });
    resetTextSearch();
    emit controllerChanged();
}

QString PdfTextSearcher::lowered(const QString& text, QList<int>* origins, QList<int>* ends)
{
    QString out;
    out.reserve(text.size());
    if (origins)
        origins->reserve(text.size());
    if (ends)
        ends->reserve(text.size());
    for (int i = 0; i < text.size();) {
        const int length = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
        const QString piece = text.mid(i, length).toLower();
        out += piece;
        for (qsizetype k = 0; k < piece.size(); ++k) {
            if (origins)
                origins->append(i);
            if (ends)
                ends->append(i + length);
        }
        i += length;
    }
    return out;
}

QList<std::pair<int, int>> PdfTextSearcher::findAll(const QString& text, const QString& pattern)
{
    QList<std::pair<int, int>> found;
    const QString needle = lowered(pattern);
    if (needle.isEmpty())
        return found;
    QList<int> origins, ends;
    const QString haystack = lowered(text, &origins, &ends);
    qsizetype at = haystack.indexOf(needle, 0, Qt::CaseSensitive);
    while (at >= 0) {
        const qsizetype last = at + needle.size() - 1;
        const int start = origins.at(at);
        const int end = ends.at(last);
        found.append({start, end - start});
        at = haystack.indexOf(needle, at + needle.size(), Qt::CaseSensitive);
    }
    return found;
}

void PdfTextSearcher::clear()
{
    ++m_generation;
    m_step.stop();
    m_pages.cancel();
    m_pages.setFuture({});
    m_searching = false;
    m_document.reset();
    m_pattern.clear();
    m_matches.clear();
    m_firstMatchOfPage.clear();
    m_current = -1;
    m_nextPage = 0;
}

void PdfTextSearcher::resetTextSearch()
{
    const bool hadSomething = !m_pattern.isEmpty() || !m_matches.isEmpty() || m_searching;
    clear();
    if (hadSomething) {
        emit changed();
        emit marksChanged();
    }
}

void PdfTextSearcher::startTextSearch(const QString& pattern)
{
    const QString needle = lowered(pattern);
    if (needle.isEmpty()) {
        resetTextSearch();
        return;
    }
    const std::shared_ptr<PdfLoadedDocument> document = m_controller ? m_controller->document() : nullptr;
    if (!document)
        return;
    if (needle == m_pattern && document == m_document)
        return;  // these results are already in force
    clear();
    m_document = document;
    m_pattern = needle;
    m_searching = true;

    auto run = std::make_shared<SearchRun>();
    run->bytes = document->bytes();
    run->pattern = needle;
    run->pageCount = document->pageCount();
    run->promise.start();
    m_pages.setFuture(run->promise.future());
    const int workers = qMin(m_pool.maxThreadCount(), run->pageCount);
    run->working = workers;
    for (int i = 0; i < workers; ++i)
        m_pool.start([run] { searchPages(run); });
    emit changed();
    emit marksChanged();
}

void PdfTextSearcher::publishPages()
{
    if (!m_document || !m_searching)
        return;
    QElapsedTimer slice;
    slice.start();
    const int generation = m_generation;
    const QFuture<PdfPageMatches> future = m_pages.future();
    while (m_nextPage < m_document->pageCount() && future.isResultReadyAt(m_nextPage)) {
        const PdfPageMatches page = future.resultAt(m_nextPage++);
        m_firstMatchOfPage.append(int(m_matches.size()));
        for (const auto& [start, length] : page.found)
            m_matches.append(PdfTextMatch{page.pageIndex, start, length, false, {}, {}});
        // The matches so far, after each page.
        const bool found = !page.found.isEmpty();
        emit changed();
        if (generation != m_generation)
            return;  // a listener started another search, or reset this one
        if (found)
            emit marksChanged();
        if (generation != m_generation)
            return;
        if (slice.elapsed() >= kSliceMs) {
            m_step.start();
            return;
        }
    }
    if (m_nextPage >= m_document->pageCount()) {
        m_searching = false;
        m_pages.setFuture({});
        emit changed();
        emit finished();
    }
}

// Where a match sits: a second look at its page, so it is done only for matches drawn or
// gone to, not for every match of the search.
void PdfTextSearcher::locate(PdfTextMatch& match)
{
    if (match.located || !m_document)
        return;
    match.located = true;
    const QPdfSelection selection = m_document->document().getSelectionAtIndex(match.pageIndex, match.start, match.length);
    // One rectangle per line: the characters' boxes overlap, and would show darker.
    for (const QPolygonF& polygon : selection.bounds()) {
        const QRectF box = polygon.boundingRect();
        if (!match.rects.isEmpty()) {
            QRectF& line = match.rects.last();
            const double shared = qMin(line.bottom(), box.bottom()) - qMax(line.top(), box.top());
            if (shared > 0.5 * qMin(line.height(), box.height())) {
                line = line.united(box);
                continue;
            }
        }
        match.rects.append(box);
    }
    match.bounds = selection.boundingRectangle();
}

const PdfTextMatch& PdfTextSearcher::locatedMatch(int index)
{
    locate(m_matches[index]);
    return m_matches.at(index);
}

void PdfTextSearcher::preparePages(const QList<int>& pageIndexes)
{
    for (int page : pageIndexes) {
        if (page < 0 || page >= m_firstMatchOfPage.size())
            continue;
        const int to = page + 1 < m_firstMatchOfPage.size() ? m_firstMatchOfPage.at(page + 1) : int(m_matches.size());
        for (int i = m_firstMatchOfPage.at(page); i < to; ++i)
            locate(m_matches[i]);
    }
}

void PdfTextSearcher::goTo(int index)
{
    m_current = index;
    const PdfTextMatch& match = locatedMatch(index);
    if (m_controller)
        m_controller->ensureVisible(match.pageIndex + 1, match.bounds);
    emit changed();
    emit marksChanged();
}

void PdfTextSearcher::goToNextMatch()
{
    if (m_matches.isEmpty())
        return;
    goTo(m_current < 0 ? 0 : (m_current + 1) % int(m_matches.size()));
}

void PdfTextSearcher::goToPrevMatch()
{
    if (m_matches.isEmpty())
        return;
    const int n = int(m_matches.size());
    goTo(m_current < 0 ? n - 1 : (m_current - 1 + n) % n);
}

QList<PdfPageMark> PdfTextSearcher::marks(int pageIndex) const
{
    QList<PdfPageMark> out;
    if (pageIndex < 0 || pageIndex >= m_firstMatchOfPage.size())
        return out;
    const int from = m_firstMatchOfPage.at(pageIndex);
    const int to = pageIndex + 1 < m_firstMatchOfPage.size() ? m_firstMatchOfPage.at(pageIndex + 1) : int(m_matches.size());
    for (int i = from; i < to; ++i)
        for (const QRectF& rect : m_matches.at(i).rects)  // empty until located
            out.append({rect.adjusted(-1, -1, 1, 1), i == m_current ? kCurrentMatchColor : kMatchColor});
    return out;
}
