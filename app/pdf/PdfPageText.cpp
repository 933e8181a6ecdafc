/*
 * Reads the text of PDF pages through Poppler and finds words in it regardless of case. The source
 * opens a reader for each caller, and the reader joins a page's words into one string with a
 * rectangle for each code unit. PdfPageText searches a lowered copy of that string, maps each hit
 * back to the original text, and lines turns such a range into rectangles on the page. Text and
 * rectangles must stay equally long, as one index serves both.
 */
#include "PdfPageText.h"

#include "PdfDocumentLoader.h"

#include <mutex>
#include <poppler/qt6/poppler-qt6.h>

PdfPageText::PdfPageText(QString text, QList<QRectF> boxes) : m_text(std::move(text)), m_boxes(std::move(boxes))
{
    QList<int> origins, ends;
    m_lowered = lowered(m_text, &origins, &ends);
    // Equal length alone does not prove that positions match, so each unit is compared. A
    // surrogate pair breaks the match too, because both its halves map to the start of the pair.
    // In the common case both maps are thrown away and find uses its positions as they are.
    bool aligned = m_lowered.size() == m_text.size();
    for (qsizetype i = 0; aligned && i < origins.size(); ++i)
        aligned = origins.at(i) == i && ends.at(i) == i + 1;
    if (!aligned) {
        m_origins = std::move(origins);
        m_ends = std::move(ends);
    }
}

QString PdfPageText::lowered(const QString& text, QList<int>* origins, QList<int>* ends)
{
    QString out;
    out.reserve(text.size());
    if (origins)
        origins->reserve(text.size());
    if (ends)
        ends->reserve(text.size());
    for (int i = 0; i < text.size();) {
        const char16_t c = text.at(i).unicode();
        const qsizetype before = out.size();
        int length = 1;
        // ASCII is lowered by adding 0x20, 'A' 0x41 becoming 'a' 0x61, which spares a temporary
        // string for most letters of a Latin text.
        if (c < 0x80) {
            out += QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c);
        } else {
            // A surrogate without its partner is taken as one unit, so the loop moves on even in
            // malformed text.
            length = (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
            out += text.mid(i, length).toLower();
        }
        // One code point can become several units, and each of them gets the whole code point's
        // range. "İA" lowers to three units with origins 0, 0, 1 and ends 1, 1, 2.
        for (qsizetype k = before; k < out.size(); ++k) {
            if (origins)
                origins->append(i);
            if (ends)
                ends->append(i + length);
        }
        i += length;
    }
    return out;
}

QList<std::pair<int, int>> PdfPageText::find(const QString& needle) const
{
    QList<std::pair<int, int>> found;
    if (needle.isEmpty())
        return found;
    const bool aligned = m_origins.isEmpty();
    qsizetype at = m_lowered.indexOf(needle, 0, Qt::CaseSensitive);
    while (at >= 0) {
        // The start comes from the hit's first unit and the end from its last, so a hit on part of
        // an expanded letter covers the whole original letter. In "İA" the needle "a" is found at
        // 2 and gives start 1, length 1.
        const qsizetype last = at + needle.size() - 1;
        const int start = aligned ? int(at) : m_origins.at(at);
        const int end = aligned ? int(last + 1) : m_ends.at(last);
        found.append({start, end - start});
        // The search goes on behind the hit: "aa" is found once in "aaa".
        at = m_lowered.indexOf(needle, at + needle.size(), Qt::CaseSensitive);
    }
    return found;
}

QList<QRectF> PdfPageText::lines(int start, int length) const
{
    QList<QRectF> out;
    // A negative start is clipped while the end stays at start + length, so just the part inside
    // the text counts.
    for (int i = qMax(0, start); i < start + length && i < m_boxes.size(); ++i) {
        const QRectF& box = m_boxes.at(i);
        if (box.isEmpty())
            continue;
        // One rectangle per line: boxes side by side on a line are joined.
        if (!out.isEmpty()) {
            QRectF& line = out.last();
            const double shared = qMin(line.bottom(), box.bottom()) - qMax(line.top(), box.top());
            // Boxes share a line when they overlap by more than half of the lower one's height.
            // With boxes 10 high and tops at 100 and 102 the overlap is 8, and they are joined;
            // with tops at 100 and 106 it is 4, and a new line starts.
            if (shared > 0.5 * qMin(line.height(), box.height())) {
                line = line.united(box);
                continue;
            }
        }
        out.append(box);
    }
    return out;
}

namespace {

void popplerMessage(const QString& message, const QVariant&)
{
    qCDebug(lcPdf).noquote() << "[PDF] poppler:" << message;
}

class PopplerTextReader : public PdfTextReader {
public:
    explicit PopplerTextReader(std::unique_ptr<Poppler::Document> document) : m_document(std::move(document)) {}

    PdfPageText read(int page) override
    {
        const std::unique_ptr<Poppler::Page> pdfPage = m_document->page(page);
        if (!pdfPage)
            return {};
        QString text;
        QList<QRectF> boxes;
        for (const std::unique_ptr<Poppler::TextBox>& word : pdfPage->textList()) {
            const QString letters = word->text();
            // Poppler's boxes are counted per character, the string in UTF-16 units, hence two
            // counters.
            int letter = 0;
            for (qsizetype i = 0; i < letters.size(); ++letter) {
                const qsizetype units =
                    (letters.at(i).isHighSurrogate() && i + 1 < letters.size() && letters.at(i + 1).isLowSurrogate()) ? 2 : 1;
                QRectF box = word->charBoundingBox(letter);
                // A letter without a box of its own takes the whole word's, so it can still be
                // marked.
                if (box.isEmpty())
                    box = word->boundingBox();
                // A surrogate pair gets its box twice, which keeps one box per code unit; the
                // separators below add an empty box for the same reason.
                for (qsizetype k = 0; k < units; ++k)
                    boxes.append(box);
                i += units;
            }
            text += letters;
            // The last word of a line has no next word.
            if (!word->nextWord()) {
                text += u'\n';
                boxes.append(QRectF());
            } else if (word->hasSpaceAfter()) {
                text += u' ';
                boxes.append(QRectF());
            }
        }
        return PdfPageText(std::move(text), std::move(boxes));
    }

private:
    std::unique_ptr<Poppler::Document> m_document;
};

class PopplerTextSource : public PdfTextSource {
public:
    std::unique_ptr<PdfTextReader> open(const QByteArray& bytes) const override
    {
        static std::once_flag quiet;
        // Poppler's complaints about a damaged file go to the PDF category's debug output.
        std::call_once(quiet, [] { Poppler::setDebugErrorFunction(popplerMessage, QVariant()); });
        std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
        // A document that still needs a password counts as one that does not open.
        if (!document || document->isLocked())
            return nullptr;
        layOutFirstPage(*document);
        return std::make_unique<PopplerTextReader>(std::move(document));
    }

private:
    // Poppler makes its process-wide colour profiles (a static shared by every page's graphics
    // state) the first time a page is laid out, without a lock: two readers doing that at once
    // release one profile while the other uses it. So the first page laid out in the process is
    // laid out here, one reader at a time, before any reader is handed out.
    static void layOutFirstPage(Poppler::Document& document)
    {
        static std::mutex mutex;
        static bool done = false;
        const std::lock_guard lock(mutex);
        if (done)
            return;
        // The flag is set after a layout has really happened. If page 0 cannot be had, the next
        // document opened tries again.
        if (const std::unique_ptr<Poppler::Page> page = document.page(0)) {
            (void)page->textList();
            done = true;
        }
    }
};

} // namespace

std::shared_ptr<const PdfTextSource> PdfTextSource::poppler()
{
    // The source holds no state, so one instance serves all callers; C++ makes the initialisation
    // of a local static thread-safe.
    static const auto source = std::make_shared<const PopplerTextSource>();
    return source;
}
