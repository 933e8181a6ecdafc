// Poppler's first readers of a process, started together as a first search starts them: each
// reads its own page whole. Meant to run under ThreadSanitizer too (scripts/sanitize), where a
// first page layout racing another's is reported. Every case needs a process where no page has
// been laid out yet, so this file holds only this one.
#include "pdf/PdfPageText.h"
#include "PdfFixture.h"
#include "TestMain.h"

#include <latch>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

class PdfTextReadersTest : public QObject {
    Q_OBJECT

private slots:
    void firstReadersStartTogether()
    {
        constexpr int kReaders = 4;
        const QByteArray pdf = PdfFixture::numbered(kReaders);
        const std::shared_ptr<const PdfTextSource> source = PdfTextSource::poppler();
        std::latch start(kReaders);
        std::vector<QString> texts(kReaders);
        std::vector<std::thread> readers;
        for (int i = 0; i < kReaders; ++i)
            readers.emplace_back([&, i] {
                start.arrive_and_wait();
                if (const std::unique_ptr<PdfTextReader> reader = source->open(pdf))
                    texts[i] = reader->read(i).text();
            });
        for (std::thread& reader : readers)
            reader.join();
        for (int i = 0; i < kReaders; ++i)
            QVERIFY2(texts[i].startsWith(u"Page %1\n"_s.arg(i + 1)), qPrintable(u"page %1 reads: "_s.arg(i + 1) + texts[i]));
    }
};

SKYVANE_TEST_MAIN(PdfTextReadersTest)
#include "tst_pdf_text_readers.moc"
