#pragma once
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QThreadPool>
#include <memory>

class PdfLoadedDocument;

// One rendered piece of a page: the whole page, or one square tile of it, at a scale.
struct PdfTileKey {
    int generation = 0;  // which document
    int page = 0;
    int scale = 0;       // device pixels per point, times 1000
    int column = -1;     // -1: the whole page
    int row = -1;

    bool isWholePage() const { return column < 0; }
    double scaleFactor() const { return scale / 1000.0; }
    friend bool operator==(const PdfTileKey&, const PdfTileKey&) = default;
};
size_t qHash(const PdfTileKey& key, size_t seed = 0);

// Renders page images on a worker thread, one at a time, the most wanted first, and keeps a
// few of them. What is no longer wanted when its turn comes is never rendered.
class PdfRenderQueue : public QObject {
    Q_OBJECT
public:
    static constexpr int kTileSize = 1024;                       // device pixels
    static constexpr qint64 kWholePagePixels = 4 * 1024 * 1024;  // above: render in tiles
    static constexpr qint64 kCacheBytes = 160LL * 1024 * 1024;

    explicit PdfRenderQueue(QObject* parent = nullptr);
    ~PdfRenderQueue() override;

    void setDocument(std::shared_ptr<PdfLoadedDocument> document);
    int generation() const { return m_generation; }

    // The images wanted now, most urgent first. Replaces the previous wish list.
    void want(QList<PdfTileKey> keys);
    const QImage* image(const PdfTileKey& key);
    // Drops the images of these pages: their size has changed.
    void forgetPages(const QList<int>& pages);
    bool contains(const PdfTileKey& key) const { return m_cache.contains(key); }
    // The cached whole-page image of this page with the scale closest to `scale`.
    std::optional<PdfTileKey> bestWholePage(int page, int scale) const;

    // The page area of a tile, in device pixels of the page at the tile's scale.
    static QRect tileRect(const PdfTileKey& key, QSizeF pagePoints);

signals:
    void tileReady(int page);

private:
    struct Entry {
        QImage image;
        quint64 lastUse = 0;
    };

    void pump();
    void insert(const PdfTileKey& key, QImage image);
    void evict();

    QThreadPool m_pool;
    std::shared_ptr<PdfLoadedDocument> m_document;
    int m_generation = 0;
    QList<PdfTileKey> m_wanted;
    QHash<PdfTileKey, Entry> m_cache;
    qint64 m_bytes = 0;
    quint64 m_useClock = 0;
    bool m_busy = false;
};
