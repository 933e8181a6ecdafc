/*
 * Searches a document's text page by page and publishes the matches in page order while reading
 * goes on. startTextSearch() hands the pages without kept text to a few workers sharing one
 * SearchRun; publishPages() collects their results on the searcher's own thread, in short slices
 * driven by a timer and by arriving results. The text read stays for later searches of the same
 * document, whereas matches last only until clear(). clear() also raises m_generation, by which a
 * running publishPages() notices that a listener has replaced the search. preparePages() has to
 * come before marks(), which only reports boxes already located.
 */
#include "PdfTextSearcher.h"

#include "PdfDocumentLoader.h"
#include "PdfViewerController.h"

#include <QElapsedTimer>
#include <QPromise>
#include <atomic>

const QColor PdfTextSearcher::kMatchColor(255, 235, 59, 0x80);
const QColor PdfTextSearcher::kCurrentMatchColor(255, 152, 0, 0x99);

namespace {

// Pages are published in slices of this much time, so the window keeps answering.
constexpr int kSliceMs = 8;
// Poppler's readers work apart from each other, each with a document of its own.
constexpr int kMaxWorkers = 4;

// One reading of the pages not kept yet, shared by its workers: each takes the next page not
// yet taken. The results are indexed by page.
struct SearchRun {
    std::shared_ptr<const PdfTextSource> source;
    QByteArray bytes;
    QList<int> pages;
    std::atomic<int> next{0};
    std::atomic<int> working{0};
    QPromise<PdfPageText> promise;
};

// Runs on a pool thread. With pages 4, 7 and 9 and two workers, one takes position 0, the other
// position 1, and whoever is done first takes position 2; the next increments give 3 or more and
// end both loops. Results are stored under the page number, not the position in the list.
void readPages(const std::shared_ptr<SearchRun>& run)
{
    if (std::unique_ptr<PdfTextReader> reader = run->source->open(run->bytes)) {
        for (int i = run->next++; i < run->pages.size() && !run->promise.isCanceled(); i = run->next++)
            run->promise.addResult(reader->read(run->pages.at(i)), run->pages.at(i));
    }
    // A page left unread for want of a reader would hold the search up: the last worker to
    // leave fills the gaps with empty pages.
    if (--run->working == 0) {
        for (int page : std::as_const(run->pages)) {
            if (run->promise.isCanceled())
                break;
            if (!run->promise.future().isResultReadyAt(page))
                run->promise.addResult(PdfPageText(), page);
        }
        run->promise.finish();
    }
}

} // namespace

PdfTextSearcher::PdfTextSearcher(QObject* parent) : PdfTextSearcher(nullptr, parent) {}

PdfTextSearcher::PdfTextSearcher(PdfViewerController* controller, QObject* parent) : PdfPagePainter(parent)
{
    m_source = PdfTextSource::poppler();
    m_pool.setMaxThreadCount(qBound(1, QThread::idealThreadCount(), kMaxWorkers));
    // An interval of zero fires on the next turn of the event loop, which lets other events in
    // between slices.
    m_step.setInterval(0);
    m_step.setSingleShot(true);
    connect(&m_step, &QTimer::timeout, this, &PdfTextSearcher::publishPages);
    connect(&m_pages, &QFutureWatcherBase::resultsReadyAt, this, [this] {
        // While the timer is pending, it will pick up these results too.
        if (!m_step.isActive())
            publishPages();
    });
    setController(controller);
}

PdfTextSearcher::~PdfTextSearcher()
{
    // Cancelling makes each worker stop after the page it is reading, which keeps the wait below
    // short.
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
            // Matches and text of another document mean nothing here.
            const std::shared_ptr<PdfLoadedDocument> document = m_controller->document();
            // The text is judged apart from the search: it can belong to the current document even
            // when no search is in force and m_document is null.
            if (!document || document != m_textOf.lock())
                keepTextOf(nullptr);
            if (document != m_document)
                resetTextSearch();
        });
    keepTextOf(nullptr);
    resetTextSearch();
    emit controllerChanged();
}

void PdfTextSearcher::setTextSource(std::shared_ptr<const PdfTextSource> source)
{
    resetTextSearch();
    m_source = std::move(source);
    // The kept text came from the previous source, so it must be read anew.
    keepTextOf(nullptr);
}

void PdfTextSearcher::keepTextOf(const std::shared_ptr<PdfLoadedDocument>& document)
{
    if (document && document == m_textOf.lock())
        return;
    // Held weakly, so kept text does not keep a closed document alive. Each page starts with an
    // empty slot, filled once publishPages() reaches it.
    m_textOf = document;
    m_text.clear();
    if (document)
        m_text.resize(document->pageCount());
}

const PdfPageText* PdfTextSearcher::pageText(int page) const
{
    // Null for a page out of range or not read yet.
    return page >= 0 && page < m_text.size() && m_text.at(page) ? &*m_text.at(page) : nullptr;
}

QList<std::pair<int, int>> PdfTextSearcher::findAll(const QString& text, const QString& pattern)
{
    return PdfPageText(text, {}).find(PdfPageText::lowered(pattern));
}

void PdfTextSearcher::clear()
{
    // m_text is left alone here, so another search of the same document need not read those pages
    // again.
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
    // Taken before clear() wipes the evidence; resetting an idle searcher sends no signals.
    const bool hadSomething = !m_pattern.isEmpty() || !m_matches.isEmpty() || m_searching;
    clear();
    if (hadSomething) {
        emit changed();
        emit marksChanged();
    }
}

void PdfTextSearcher::startTextSearch(const QString& pattern)
{
    const QString needle = PdfPageText::lowered(pattern);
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

    keepTextOf(document);
    // If an earlier search of a 10-page document was stopped after publishing 6 pages, only pages
    // 6 to 9 are read now. With all pages kept, no worker starts.
    QList<int> unread;
    for (int page = 0; page < m_text.size(); ++page)
        if (!m_text.at(page))
            unread.append(page);
    if (!unread.isEmpty()) {
        auto run = std::make_shared<SearchRun>();
        run->source = m_source;
        run->bytes = document->bytes();
        run->pages = std::move(unread);
        run->promise.start();
        m_pages.setFuture(run->promise.future());
        const int workers = qMin(m_pool.maxThreadCount(), int(run->pages.size()));
        // Set in full before the first start: a quick worker could otherwise bring the count to
        // zero and finish the promise while others are still to come.
        run->working = workers;
        for (int i = 0; i < workers; ++i)
            m_pool.start([run] { readPages(run); });
    }
    emit changed();
    emit marksChanged();
    // The pages kept are published on the next turn, the others as they are read.
    m_step.start();
}

void PdfTextSearcher::publishPages()
{
    if (!m_document || !m_searching)
        return;
    QElapsedTimer slice;
    slice.start();
    const int generation = m_generation;
    const QFuture<PdfPageText> future = m_pages.future();
    while (m_nextPage < m_text.size()) {
        const int page = m_nextPage;
        // Pages are taken strictly in order: if page 3 is ready before page 2, the loop stops at 2
        // and resumes when more results arrive.
        if (!m_text.at(page)) {
            if (!future.isResultReadyAt(page))
                break;
            m_text[page] = future.resultAt(page);
        }
        ++m_nextPage;
        const QList<std::pair<int, int>> found = m_text.at(page)->find(m_pattern);
        // Recorded before the page's matches are added, also for pages without any. Pages with 2,
        // 0 and 3 matches give 0, 2, 2: page 1 has the empty range 2 to 2, and page 2 runs from 2
        // to the end at 5.
        m_firstMatchOfPage.append(int(m_matches.size()));
        for (const auto& [start, length] : found)
            m_matches.append(PdfTextMatch{page, start, length, false, {}, {}});
        // The matches so far, after each page.
        emit changed();
        if (generation != m_generation)
            return;  // a listener started another search, or reset this one
        if (!found.isEmpty())
            emit marksChanged();
        if (generation != m_generation)
            return;
        // Checked after a page is done, so each slice gets at least one page further however long
        // that page takes.
        if (slice.elapsed() >= kSliceMs) {
            m_step.start();
            return;
        }
    }
    // The loop also ends at a page not read yet; the search is over only when every page has been
    // published.
    if (m_nextPage >= m_text.size()) {
        m_searching = false;
        m_pages.setFuture({});
        emit changed();
        emit finished();
    }
}

// Where a match sits, from the boxes of its page's text: done only for matches drawn or gone
// to, not for every match of the search.
void PdfTextSearcher::locate(PdfTextMatch& match)
{
    if (match.located || !m_document)
        return;
    // Set even when no boxes turn up, so the lookup is not repeated.
    match.located = true;
    if (const PdfPageText* text = pageText(match.pageIndex)) {
        match.rects = text->lines(match.start, match.length);
        for (const QRectF& line : std::as_const(match.rects))
            match.bounds = match.bounds.united(line);
    }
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
        // The last published page has no successor in the list, so its range ends with the matches
        // themselves.
        const int to = page + 1 < m_firstMatchOfPage.size() ? m_firstMatchOfPage.at(page + 1) : int(m_matches.size());
        for (int i = m_firstMatchOfPage.at(page); i < to; ++i)
            locate(m_matches[i]);
    }
}

void PdfTextSearcher::goTo(int index)
{
    m_current = index;
    const PdfTextMatch& match = locatedMatch(index);
    // ensureVisible() is given pages counted from 1, while pageIndex counts from 0.
    if (m_controller)
        m_controller->ensureVisible(match.pageIndex + 1, match.bounds);
    emit changed();
    emit marksChanged();
}

void PdfTextSearcher::goToNextMatch()
{
    if (m_matches.isEmpty())
        return;
    // Wraps around the matches found so far: with 5 of them, 4 is followed by 0.
    goTo(m_current < 0 ? 0 : (m_current + 1) % int(m_matches.size()));
}

void PdfTextSearcher::goToPrevMatch()
{
    if (m_matches.isEmpty())
        return;
    const int n = int(m_matches.size());
    // Adding n keeps the remainder from going negative: from 0 with 5 matches, (0 - 1 + 5) % 5
    // gives 4.
    goTo(m_current < 0 ? n - 1 : (m_current - 1 + n) % n);
}

QList<PdfPageMark> PdfTextSearcher::marks(int pageIndex) const
{
    QList<PdfPageMark> out;
    if (pageIndex < 0 || pageIndex >= m_firstMatchOfPage.size())
        return out;
    const int from = m_firstMatchOfPage.at(pageIndex);
    const int to = pageIndex + 1 < m_firstMatchOfPage.size() ? m_firstMatchOfPage.at(pageIndex + 1) : int(m_matches.size());
    // One mark for each box, so a match broken over two lines gets two, each grown by 1 on every
    // side.
    for (int i = from; i < to; ++i)
        for (const QRectF& rect : m_matches.at(i).rects)  // empty until located
            out.append({rect.adjusted(-1, -1, 1, 1), i == m_current ? kCurrentMatchColor : kMatchColor});
    return out;
}
