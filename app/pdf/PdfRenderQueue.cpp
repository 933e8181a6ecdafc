/*
 * Draws page images one at a time on a single worker thread and keeps them in a cache bounded by
 * bytes. want() replaces the wish list and pump() starts the first entry not cached yet; when the
 * job ends, its continuation stores the image, announces it and pumps again. The worker only uses
 * values captured for it, while cache, wish list and busy flag are touched on the queue's own
 * thread. The generation in each key ties an image to the document it was drawn from.
 */
#include "PdfRenderQueue.h"

#include "PdfDocumentLoader.h"

#include <QFuture>
#include <QPainter>
#include <QtConcurrent>
#include <cmath>

size_t qHash(const PdfTileKey& key, size_t seed)
{
    return qHashMulti(seed, key.generation, key.page, key.scale, key.column, key.row);
}

PdfRenderQueue::PdfRenderQueue(QObject* parent) : QObject(parent)
{
    m_pool.setMaxThreadCount(1);
}

PdfRenderQueue::~PdfRenderQueue()
{
    // A job under way cannot be interrupted, so this blocks until it returns.
    m_wanted.clear();
    m_pool.waitForDone();
}

void PdfRenderQueue::setDocument(std::shared_ptr<PdfLoadedDocument> document)
{
    // A job still drawing the previous document runs to its end; its result then carries an older
    // generation and is dropped.
    m_document = std::move(document);
    ++m_generation;
    m_wanted.clear();
    m_cache.clear();
    m_bytes = 0;
    pump();
}

QRect PdfRenderQueue::tileRect(const PdfTileKey& key, QSizeF pagePoints)
{
    // A page of 612 x 792 points at scale 1500 is 918 x 1188 pixels; its tile at column 0, row 1
    // is cut from 1024 x 1024 to 918 x 164.
    const double s = key.scaleFactor();
    const QRect page(0, 0, qMax(1, int(std::ceil(pagePoints.width() * s))), qMax(1, int(std::ceil(pagePoints.height() * s))));
    if (key.isWholePage())
        return page;
    return QRect(key.column * kTileSize, key.row * kTileSize, kTileSize, kTileSize) & page;
}

void PdfRenderQueue::want(QList<PdfTileKey> keys)
{
    m_wanted = std::move(keys);
    for (const PdfTileKey& key : std::as_const(m_wanted)) {
        auto it = m_cache.find(key);
        if (it != m_cache.end())
            it->lastUse = ++m_useClock;
    }
    pump();
}

const QImage* PdfRenderQueue::image(const PdfTileKey& key)
{
    auto it = m_cache.find(key);
    if (it == m_cache.end())
        return nullptr;
    // The pointer leads into the cache, so it holds only until an image is added or dropped.
    return &it->image;
}

void PdfRenderQueue::forgetPages(const QList<int>& pages)
{
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (pages.contains(it.key().page)) {
            m_bytes -= it->image.sizeInBytes();
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
}

std::optional<PdfTileKey> PdfRenderQueue::bestWholePage(int page, int scale) const
{
    std::optional<PdfTileKey> best;
    for (auto it = m_cache.cbegin(); it != m_cache.cend(); ++it) {
        const PdfTileKey& key = it.key();
        if (key.page != page || !key.isWholePage() || key.generation != m_generation)
            continue;
        // With 1000 and 1800 cached and 1500 asked for, the distances are 500 and 300, so 1800
        // wins.
        if (!best || std::abs(key.scale - scale) < std::abs(best->scale - scale))
            best = key;
    }
    return best;
}

void PdfRenderQueue::pump()
{
    if (m_busy || !m_document)
        return;
    for (const PdfTileKey& key : std::as_const(m_wanted)) {
        if (m_cache.contains(key) || key.generation != m_generation || key.page < 0
            || key.page >= m_document->pageCount())
            continue;
        m_busy = true;
        const QSizeF points = m_document->pageSize(key.page);
        QFuture<QImage> job = QtConcurrent::run(&m_pool, [document = m_document, key, points]() {
            const QRect area = tileRect(key, points);
            const QRect page = tileRect(PdfTileKey{key.generation, key.page, key.scale}, points);
            QPdfDocumentRenderOptions options;
            if (!key.isWholePage()) {
                options.setScaledSize(page.size());
                options.setScaledClipRect(area);
            }
            const QImage drawn = document->document().render(key.page, area.size(), options);
            if (drawn.isNull())
                return drawn;
            // Pages come on a transparent ground: put them on paper, so that a sharp tile
            // hides the coarser image below it.
            QImage paper(drawn.size(), QImage::Format_RGB32);
            paper.fill(Qt::white);
            QPainter painter(&paper);
            painter.drawImage(0, 0, drawn);
            painter.end();
            return paper;
        });
        job.then(this, [this, key, points](QImage image) {
            // Cleared before the signal, since a listener may call want() and start the next job
            // from there.
            m_busy = false;
            // Drawn at a size the page no longer has: drawn again when still wanted.
            if (key.generation == m_generation && !image.isNull() && points == m_document->pageSize(key.page)) {
                insert(key, std::move(image));
                emit tileReady(key.page);
            }
            pump();
        });
        return;
    }
}

void PdfRenderQueue::insert(const PdfTileKey& key, QImage image)
{
    // pump() skips cached keys, so no entry is replaced here and the sum stays exact.
    m_bytes += image.sizeInBytes();
    m_cache.insert(key, Entry{std::move(image), ++m_useClock});
    evict();
}

void PdfRenderQueue::evict()
{
    // A full tile takes 4 MiB at four bytes a pixel, so 40 of them fit. Wanted images stay even
    // above the limit.
    while (m_bytes > kCacheBytes) {
        auto oldest = m_cache.end();
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
            if (m_wanted.contains(it.key()))
                continue;
            if (oldest == m_cache.end() || it->lastUse < oldest->lastUse)
                oldest = it;
        }
        if (oldest == m_cache.end())
            return;  // everything left is on screen
        m_bytes -= oldest->image.sizeInBytes();
        m_cache.erase(oldest);
    }
}
