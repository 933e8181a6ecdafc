// The dossier PDF: OPMET pages from a loopback CheckWX, chart pages from a loopback chart
// server, NOTAM pages and the attached PDFs, read back with poppler.
#include "AwaitTask.h"
#include "HttpFixtureServer.h"
#include "ImageBytes.h"
#include "LogCapture.h"
#include "PdfFixture.h"
#include "PdfText.h"
#include "TestMain.h"
#include "core/AppException.h"
#include "dossier/DossierService.h"
#include "dossier/PdfService.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QTemporaryFile>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>

using namespace Qt::StringLiterals;
using Response = HttpFixtureServer::Response;

namespace {

// Drives PdfService from the OPMET requests to the finished dossier file, with loopback servers
// standing for the weather and chart services. The usual path is to set routes with report() or
// image bytes, fetch the OPMET result, place it in a DossierRequest together with options, charts,
// NOTAMs and attachments, generate the PDF, and read its text, boxes, images and colours back
// through PdfText. Fetching and generating are separate calls, so many tests fill request.opmet by
// hand or leave it empty. init() empties the dossier folder before each test, which lets a test
// check that nothing was written.
QByteArray report(const QByteArray& raw)
{
    return R"({"results":1,"data":[{"icao":"X","raw_text":")" + raw + R"("}]})";
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The title doubles as the id, and the location is GMMN even where the text speaks of another
// airport; the tests find a NOTAM by its title.
Notam notam(const QString& title, const QString& text)
{
    Notam n;
    n.id = title;
    n.title = title;
    n.text = text;
    n.icaoLocation = u"GMMN"_s;
    return n;
}

// The option labels that switch the sections on, in the order the sections take in the dossier.
// They are matched as text, so spelling and capitals count.
const QStringList kAll{u"METAR / TAF / SIGMET"_s, u"Carte TEMSI"_s, u"Carte WINTEM"_s, u"NOTAMs"_s,
                       u"LOG de Navigation"_s, u"Plan de Vol"_s, u"Masse et Centrage"_s};

// Each part is in the text, after the one before it.
void verifyInOrder(const QString& text, const QStringList& parts)
{
    // The search goes on behind the last match, so a part listed twice, such as GMMN under METAR
    // and again under TAF, has to occur twice.
    qsizetype from = 0;
    for (const QString& part : parts) {
        const qsizetype at = text.indexOf(part, from);
        // In a helper a failing QVERIFY2 leaves only the helper: the test is marked as failed, but
        // its caller carries on.
        QVERIFY2(at >= 0, qPrintable(u"missing, or out of order: \""_s + part + u"\" in\n"_s + text));
        from = at + part.size();
    }
}

// A4 in points of 1/72 inch: 210 mm / 25.4 x 72 = 595.28, and 297 mm gives 841.89. In the same way
// 20 mm gives 56.69.
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;
constexpr double kTwoCm = 56.69;

} // namespace

class TestDossierPdf : public QObject {
    Q_OBJECT

    HttpFixtureServer checkwx;
    HttpFixtureServer charts;
    // Has to arrive unchanged in the X-API-Key header of each request.
    const QString key = u"0123456789abcdef0123456789abcdef"_s;

    // A new service on each call, pointed at the loopback server. A test that calls setLimits()
    // must keep the object, since the limits belong to it.
    PdfService service() { return PdfService(key, checkwx.url(u"/"_s).toString()); }

private slots:
    void init()
    {
        // The server is shared by the tests, and one of them counts its requests exactly.
        checkwx.clearRequests();
        QDir(DossierService::dossiersFolder()).removeRecursively();
    }

    void opmetRequestsCarryTheKeyAndReadRawText()
    {
        // The base address ends in a slash, and the service adds metar/<code>/decoded or
        // taf/<code>/decoded to it. The report is then read from raw_text of the first data entry.
        checkwx.addRoute("GET", u"/metar/GMMN/decoded"_s, Response().withBody(report("METAR GMMN 011200Z 24010KT")));
        checkwx.addRoute("GET", u"/taf/GMMN/decoded"_s, Response().withBody(report("TAF GMMN 011100Z 0112/0218")));
        const OpmetResult result = awaitTask(service().fetchOpmetsForDebug({u"GMMN"_s}));
        QCOMPARE(result.data.value(u"GMMN"_s).value(u"METAR"_s), u"METAR GMMN 011200Z 24010KT"_s);
        QCOMPARE(result.data.value(u"GMMN"_s).value(u"TAF"_s), u"TAF GMMN 011100Z 0112/0218"_s);
        QVERIFY(!result.error);
        // One METAR and one TAF request for the single airport, with no repeats.
        QCOMPARE(checkwx.requests().size(), 2);
        for (const auto& request : checkwx.requests())
            QCOMPARE(request.header("X-API-Key"), key.toUtf8());
    }

    // Each row gives the two answers for one airport, the beginnings of the failure lines
    // expected, and whether a METAR is kept. A bad status gives one line for its report; a bad
    // body, a stall or an overlong report gives an "OPMET ... error" line for the airport.
    void opmetFailures_data()
    {
        QTest::addColumn<Response>("metar");
        QTest::addColumn<Response>("taf");
        QTest::addColumn<QStringList>("failures");
        QTest::addColumn<bool>("hasMetar");
        QTest::newRow("both 500") << Response().withStatus(500) << Response().withStatus(503)
                                  << QStringList{u"METAR for GMFF: 500"_s, u"TAF for GMFF: 503"_s} << false;
        // An empty body is not JSON. Only the start of the message is given, because the parser's
        // own wording follows it.
        QTest::newRow("empty body") << Response().withBody("") << Response().withBody(report("TAF"))
                                    << QStringList{u"OPMET GMFF error: FormatException: "_s} << false;
        // An empty data list is an answer without a report and not a failure: the one line comes
        // from the TAF.
        QTest::newRow("no data") << Response().withBody(R"({"data":[]})") << Response().withStatus(404)
                                 << QStringList{u"TAF for GMFF: 404"_s} << false;
        // The METAR survives a failing TAF, so the result as a whole carries no error.
        QTest::newRow("TAF fails alone") << Response().withBody(report("METAR GMFF")) << Response().withStatus(401)
                                         << QStringList{u"TAF for GMFF: 401"_s} << true;
        QTest::newRow("stall past the limit") << Response().hanging() << Response().withBody(report("TAF"))
                                              << QStringList{u"OPMET GMFF error: The service did not answer in time."_s} << false;
        // A report a page lays out at once: 20,000 characters.
        QTest::newRow("METAR at the bound") << Response().withBody(report(QByteArray(20000, 'W'))) << Response().withBody(report("TAF"))
                                            << QStringList{} << true;
        // One character over the bound is refused, and the refusal names both numbers.
        QTest::newRow("METAR over the bound")
            << Response().withBody(report(QByteArray(20001, 'W'))) << Response().withBody(report("TAF"))
            << QStringList{u"OPMET GMFF error: The report is 20001 characters long, over the 20000 it may hold."_s} << false;
        // The TAF is refused on its length, but the METAR stays in the result.
        QTest::newRow("TAF of a megabyte")
            << Response().withBody(report("METAR GMFF")) << Response().withBody(report(QByteArray(1000 * 1000, 'W')))
            << QStringList{u"OPMET GMFF error: The report is 1000000 characters long, over the 20000 it may hold."_s} << true;
    }
    void opmetFailures()
    {
        QFETCH(Response, metar);
        QFETCH(Response, taf);
        QFETCH(QStringList, failures);
        QFETCH(bool, hasMetar);
        checkwx.addRoute("GET", u"/metar/GMFF/decoded"_s, metar);
        checkwx.addRoute("GET", u"/taf/GMFF/decoded"_s, taf);
        PdfService pdf = service();
        // Short limits let the stalled row end in a fraction of a second.
        pdf.setLimits(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        const OpmetResult result = awaitTask(pdf.fetchOpmetsForDebug({u"GMFF"_s}));
        const QStringList got = result.failures.value(u"GMFF"_s);
        // The sizes are compared first, so the loop below cannot index past the expected list.
        QCOMPARE(got.size(), failures.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            QVERIFY2(got.at(i).startsWith(failures.at(i)), qPrintable(got.at(i)));
        QCOMPARE(result.data.value(u"GMFF"_s).contains(u"METAR"_s), hasMetar);
        // error means that nothing usable came back. "both 500" has failures and no METAR, so it
        // is set; "TAF fails alone" has a failure but also a METAR, so it is not.
        QCOMPARE(bool(result.error), !hasMetar && !failures.isEmpty());
    }

    // The failure page reads a sentence for a service that cannot be reached or does not
    // answer; its address stays in the log.
    void unreachableOpmetIsASentence_data()
    {
        QTest::addColumn<bool>("closed");  // no server at the address; else one that never answers
        QTest::addColumn<QString>("failure");
        QTest::newRow("connection refused") << true << u"OPMET GMFF error: The service cannot be reached. Check your connection."_s;
        QTest::newRow("time-out") << false << u"OPMET GMFF error: The service did not answer in time."_s;
    }
    void unreachableOpmetIsASentence()
    {
        QFETCH(bool, closed);
        QFETCH(QString, failure);
        QString base = checkwx.url(u"/"_s).toString();
        if (closed) {
            // Listening picks a free port. The server closes at the end of this block, so nothing
            // answers at the address by the time the service connects.
            QTcpServer unused;
            QVERIFY(unused.listen(QHostAddress::LocalHost));
            base = u"http://127.0.0.1:%1/"_s.arg(unused.serverPort());
        } else {
            checkwx.addRoute("GET", u"/metar/GMFF/decoded"_s, Response().hanging());
            checkwx.addRoute("GET", u"/taf/GMFF/decoded"_s, Response().hanging());
        }
        PdfService pdf(key, base);
        pdf.setLimits(std::chrono::milliseconds(300), std::chrono::milliseconds(300));
        // Has to exist before the fetch, whose log lines it collects.
        LogCapture log;
        const OpmetResult result = awaitTask(pdf.fetchOpmetsForDebug({u"GMFF"_s}));
        // The whole text is compared, so the address cannot be in it. In the stalled row both
        // reports hang, yet the airport gets one sentence and not two.
        QCOMPARE(result.error, std::optional<QString>(failure));
        QVERIFY2(log.lines().join(u'\n').contains(u"127.0.0.1"_s), qPrintable(log.lines().join(u'\n')));
    }

    // Codes are trimmed, put in capitals and listed once, at the place where they first occur.
    void normalizedCodes_data()
    {
        QTest::addColumn<QString>("csv");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("repeat") << u"GMMN,GMME,GMMN"_s << QStringList{u"GMMN"_s, u"GMME"_s};
        QTest::newRow("lower case") << u"gmmn, gmme"_s << QStringList{u"GMMN"_s, u"GMME"_s};
        // These words are four letters long like a real code, so length alone would not keep them
        // out.
        QTest::newRow("dropped words") << u"TAFS,META,GMFF,METR"_s << QStringList{u"GMFF"_s};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void normalizedCodes()
    {
        QFETCH(QString, csv);
        QFETCH(QStringList, codes);
        QCOMPARE(PdfService::normalizeIcaos(csv), codes);
    }

    // An item is a capital letter with a closing bracket. Each one starts a new line, and blanks
    // at both ends of the text are removed.
    void notamItemsStartTheirLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("body");
        QTest::newRow("items on one line") << u"  Q) GMMM A) GMMN B) 2601 C) 2602 E) RWY CLSD "_s
                                           << u"Q) GMMM\nA) GMMN\nB) 2601\nC) 2602\nE) RWY CLSD"_s;
        // Small letters with a bracket are ordinary text and do not break the line.
        QTest::newRow("lower case stays") << u"see a) and b)"_s << u"see a) and b)"_s;
        // An item already at the start of a line gets no second break.
        QTest::newRow("after a line break") << u"x\nA) GMMN"_s << u"x\nA) GMMN"_s;
    }
    void notamItemsStartTheirLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, body);
        QCOMPARE(PdfService::notamBody(text), body);
    }

    // The file name is Dossier_, the route label, an underscore and the time stamp, with .pdf at
    // the end.
    void fileNamesStayInTheFolder_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("name");
        QTest::newRow("two codes") << u"GMMN,GMME"_s << u"Dossier_GMMN,GMME_S.pdf"_s;
        QTest::newRow("one code") << u"GMMN,"_s << u"Dossier_GMMN,_S.pdf"_s;
        // Each slash becomes an underscore and the dots stay: ../../etc turns into .._.._etc,
        // which is a plain name and no longer a path.
        QTest::newRow("separators") << u"../../etc,x"_s << u"Dossier_.._.._etc,x_S.pdf"_s;
    }
    void fileNamesStayInTheFolder()
    {
        QFETCH(QString, label);
        QFETCH(QString, name);
        QCOMPARE(PdfService::dossierFileName(label, u"S"_s), name);
    }

    // Every section in order, the failing airport and chart named, the attachments' pages
    // last, each background image embedded once.
    void theWholeDossier()
    {
        checkwx.addRoute("GET", u"/metar/GMMN/decoded"_s, Response().withBody(report("METAR GMMN 011200Z 24010KT CAVOK")));
        checkwx.addRoute("GET", u"/taf/GMMN/decoded"_s, Response().withBody(report("TAF GMMN 011100Z 0112/0218 VRB03KT")));
        checkwx.addRoute("GET", u"/metar/GMME/decoded"_s, Response().withStatus(500));
        checkwx.addRoute("GET", u"/taf/GMME/decoded"_s, Response().withStatus(500));
        // The two charts have different sizes, so one can be picked out by its pixels among the
        // images read back.
        charts.addRoute("GET", u"/temsi.png"_s, Response().withBody(imageBytes(QSize(400, 300), Qt::blue)));
        charts.addRoute("GET", u"/wintem.png"_s, Response().withBody(imageBytes(QSize(300, 400), Qt::green)));
        // An answer that succeeds but holds no image; the page has to report it like a failed
        // download.
        charts.addRoute("GET", u"/empty.png"_s, Response().withBody(""));

        PdfService pdf = service();
        DossierRequest request;
        request.airportsCsv = u"GMMN,GMME,GMFF"_s;
        request.selectedOptions = kAll;
        // GMFF is in the airport list but is not asked for, as it is en route only; it still shows
        // in the heading through enRouteText.
        request.opmet = awaitTask(pdf.fetchOpmetsForDebug({u"GMMN"_s, u"GMME"_s}));
        // No route is set for /missing.png, so the second chart fails to load and its page must
        // say so.
        request.temsiCharts = {{u"Europe"_s, u"12:00"_s, charts.url(u"/temsi.png"_s).toString()},
                               {u"Afrique"_s, u"12:00"_s, charts.url(u"/missing.png"_s).toString()}};
        request.wintemCharts = {{std::nullopt, u"FL 100"_s, u"06:00"_s, charts.url(u"/wintem.png"_s).toString()},
                                {std::nullopt, u"FL 050"_s, u"06:00"_s, charts.url(u"/empty.png"_s).toString()}};
        request.notams = {notam(u"A1234/26"_s, u"A) GMMN B) 2601010000 E) RWY 17/35 CLSD"_s),
                          notam(u"A1235/26"_s, u"A) GMME E) TWY B CLSD"_s)};
        request.navLogBytes = PdfFixture::numbered(2, {{u"NAVLOG"_s}});
        request.flightPlanBytes = PdfFixture::build({{u"FLIGHTPLAN"_s}});
        request.balanceSheetBytes = PdfFixture::build({{u"BALANCESHEET"_s}});
        request.routeLabel = u"GMMN,GMME"_s;
        request.productionDateText = u"dimanche 01 mars 2026 à 09:05"_s;
        request.enRouteText = u"GMFF"_s;

        const QString path = awaitTask(pdf.generateDossierPdf(request));
        // Just the start is compared, because a time stamp follows the route.
        QVERIFY(path.startsWith(DossierService::dossiersFolder() + u"/Dossier_GMMN,GMME_"_s));
        // The dossier is the user's alone.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                             | QFileDevice::WriteOther),
                 QFile::Permissions());
        const QByteArray bytes = fileBytes(path);
        const QStringList pages = PdfText::pages(bytes);
        // OPMET, 2 TEMSI, 2 WINTEM, NOTAMs, 2 + 1 + 1 attached.
        QCOMPARE(PdfText::pageCount(bytes), 10);
        QCOMPARE(pages.size(), 10);

        // Runs of blanks and line breaks become single blanks, so the place where a line wraps
        // does not matter to the search.
        const QString opmet = pages.at(0).simplified();
        verifyInOrder(opmet, {u"Dossier de vol : GMMN,GMME via : (GMFF)"_s, u"Catégorie : NATIONAL"_s,
                              u"Date de production : dimanche 01 mars 2026 à 09:05"_s, u"MESSAGES OPMETS"_s,
                              u"Message METAR(+SPECI)"_s, u"GMMN"_s, u"METAR GMMN 011200Z 24010KT CAVOK"_s,
                              u"Message TAF LONG"_s, u"GMMN"_s, u"TAF GMMN 011100Z 0112/0218 VRB03KT"_s});
        // The failing airport keeps its place in the report table, with the failure text where its
        // report would stand.
        QVERIFY2(opmet.contains(u"GMME METAR for GMME: 500"_s), qPrintable(opmet));
        QVERIFY(opmet.contains(u"TAF for GMME: 500"_s));
        // That sentence is for a dossier without a single METAR; here GMMN has one.
        QVERIFY(!opmet.contains(u"No METAR data available"_s));

        QVERIFY(!pages.at(1).contains(u"Failed"_s));
        // A chart that fails keeps its page and its position, so the pages after it do not move
        // up.
        QVERIFY(pages.at(2).contains(u"Failed to load TEMSI image"_s));
        QVERIFY(!pages.at(3).contains(u"Failed"_s));
        QVERIFY(pages.at(4).contains(u"Failed to load WINTEM image"_s));

        const QString notams = pages.at(5);
        verifyInOrder(notams.simplified(), {u"A1234/26"_s, u"A) GMMN"_s, u"E) RWY 17/35 CLSD"_s, u"A1235/26"_s,
                                            u"A) GMME"_s, u"E) TWY B CLSD"_s,
                                            u"PDF generated by Federal NOTAM Systems on: "_s});
        // Searched in the raw text and not the simplified one, because the line break before the
        // item is what is being checked.
        QVERIFY(QRegularExpression(u"\\n\\s*E\\) RWY 17/35 CLSD"_s).match(notams).hasMatch());

        QVERIFY(pages.at(6).contains(u"Page 1"_s) && pages.at(6).contains(u"NAVLOG"_s));
        QVERIFY(pages.at(7).contains(u"Page 2"_s));
        QVERIFY(pages.at(8).contains(u"FLIGHTPLAN"_s));
        QVERIFY(pages.at(9).contains(u"BALANCESHEET"_s));

        // Two charts, and the two backgrounds each stored once though drawn on six pages.
        const QList<PdfText::Image> images = PdfText::images(bytes);
        QSet<int> objects;
        QSet<int> pagesWithImages;
        for (const PdfText::Image& image : images) {
            objects.insert(image.object);
            pagesWithImages.insert(image.page);
        }
        // Image pages count from 1, unlike pages.at(), which counts from 0. The six generated
        // pages hold images; the four attached ones, 7 to 10, hold none.
        QCOMPARE(pagesWithImages, (QSet<int>{1, 2, 3, 4, 5, 6}));
        // An image drawn on several pages keeps one object number, so the set counts stored
        // images: two loaded charts and two backgrounds.
        QCOMPARE(objects.size(), 4);
        QVERIFY(std::any_of(images.begin(), images.end(), [](const auto& i) { return i.width == 400 && i.height == 300; }));
    }

    // A JPEG chart enters the PDF as it came, byte for byte, and is drawn where it belongs;
    // a PNG is drawn as an image of its own.
    void jpegChartsGoInAsTheyCame()
    {
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(QColor(30, 90, 200));
        // A yellow line every 40 pixels, on a blue ground.
        for (int x = 0; x < 640; x += 40)
            for (int y = 0; y < 480; ++y)
                picture.setPixelColor(x, y, QColor(250, 250, 0));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "JPG", 80));
        const QByteArray grey = imageBytes(QSize(300, 500), QColor(90, 90, 90), "JPG");
        charts.addRoute("GET", u"/colour.jpg"_s, Response().withBody(jpeg));
        charts.addRoute("GET", u"/grey.jpg"_s, Response().withBody(grey));
        charts.addRoute("GET", u"/chart.png"_s, Response().withBody(imageBytes(QSize(200, 100), Qt::red)));

        DossierRequest request;
        request.selectedOptions = {u"Carte TEMSI"_s, u"Carte WINTEM"_s};
        request.temsiCharts = {{u"Europe"_s, u"12:00"_s, charts.url(u"/colour.jpg"_s).toString()},
                               {u"Afrique"_s, u"12:00"_s, charts.url(u"/chart.png"_s).toString()}};
        request.wintemCharts = {{std::nullopt, u"FL 100"_s, u"06:00"_s, charts.url(u"/grey.jpg"_s).toString()}};
        const QByteArray bytes = fileBytes(awaitTask(service().generateDossierPdf(request)));
        QCOMPARE(PdfText::pageCount(bytes), 3);
        // Finding the whole JPEG inside the file proves that it was not decoded and compressed
        // again, which would cost quality.
        QVERIFY(bytes.contains(jpeg));
        QVERIFY(bytes.contains(grey));

        const QList<PdfText::Image> images = PdfText::images(bytes);
        // Tells whether an image of that pixel size is on the page, counting pages from 1.
        const auto drawn = [&](int page, int width, int height) {
            return std::any_of(images.begin(), images.end(), [&](const PdfText::Image& i) {
                return i.page == page && i.width == width && i.height == height;
            });
        };
        QVERIFY(drawn(1, 640, 480));
        QVERIFY(drawn(2, 200, 100));
        QVERIFY(drawn(3, 300, 500));
        QVERIFY(std::none_of(images.begin(), images.end(), [](const PdfText::Image& i) { return i.width == 3; }));

        // Drawn in the middle of its page, fitted to the width.
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(bytes);
        // QPdfDocument reads the file by its name, so the bytes have to be on disk before load().
        file.flush();
        QPdfDocument document;
        QCOMPARE(document.load(file.fileName()), QPdfDocument::Error::None);
        // About one pixel per point, so pixel positions can be read as points on the page.
        const QImage page = document.render(0, QSize(595, 842));
        // A yellow line lies at x = 320, the middle of the 640-pixel chart; seven pixels to the
        // side the blue ground is met instead.
        const QColor middle = page.pixelColor(page.width() / 2 + 7, page.height() / 2);
        // JPEG compression and scaling shift the colours a little, hence the tolerance of 25 per
        // channel.
        QVERIFY2(std::abs(middle.red() - 30) < 25 && std::abs(middle.green() - 90) < 25 && std::abs(middle.blue() - 200) < 25,
                 qPrintable(middle.name()));
        // At most 595 wide, the 4:3 chart is at most 446 high and ends 223 above the middle. A
        // point 240 above it is outside and must not be the chart's blue.
        const QColor aboveChart = page.pixelColor(page.width() / 2 + 7, page.height() / 2 - 240);
        QVERIFY2(std::abs(aboveChart.blue() - 200) > 25 || std::abs(aboveChart.red() - 30) > 25, qPrintable(aboveChart.name()));
    }

    // The pages' format, margins, tops, widths and colours, read back from the file.
    void layoutAndColours()
    {
        checkwx.addRoute("GET", u"/metar/GMMN/decoded"_s, Response().withBody(report("METAR GMMN 011200Z 24010KT CAVOK")));
        checkwx.addRoute("GET", u"/taf/GMMN/decoded"_s, Response().withStatus(404));
        PdfService pdf = service();
        DossierRequest request;
        request.airportsCsv = u"GMMN"_s;
        request.routeLabel = u"GMMN,"_s;
        // TEMSI is selected without a chart, which gives the message page measured below.
        request.selectedOptions = {u"METAR / TAF / SIGMET"_s, u"Carte TEMSI"_s, u"NOTAMs"_s};
        request.opmet = awaitTask(pdf.fetchOpmetsForDebug({u"GMMN"_s}));
        // Enough words to fill several lines, so that the right edge of the text shows the width
        // of the block.
        request.notams = {notam(u"A1234/26"_s, u"A) GMMN E) "_s + QString(u"WORD "_s).repeated(120)),
                          notam(u"A1235/26"_s, u"A) GMMN E) RWY CLSD"_s)};
        const QByteArray bytes = fileBytes(awaitTask(pdf.generateDossierPdf(request)));
        const QList<PdfText::Page> pages = PdfText::layout(bytes);
        QCOMPARE(pages.size(), 3);
        // A4 portrait; the writer keeps page sizes in whole points.
        for (const PdfText::Page& page : pages)
            QVERIFY2(qAbs(page.size.width() - kA4Width) <= 0.5 && qAbs(page.size.height() - kA4Height) <= 0.5,
                     qPrintable(u"%1 x %2"_s.arg(page.size.width()).arg(page.size.height())));

        // OPMET: no margin, the content 30 pt from the left and 120 pt from the top.
        const QRectF dossier = pages.at(0).box(u"Dossier"_s);
        QVERIFY(!dossier.isEmpty());
        QCOMPARE(qRound(dossier.left()), 30);
        QVERIFY2(qAbs(dossier.top() - 120) < 2, qPrintable(QString::number(dossier.top())));
        // The banner is centred on the page.
        const QRectF banner = pages.at(0).box(u"MESSAGES"_s).united(pages.at(0).box(u"OPMETS"_s));
        QVERIFY2(qAbs(banner.center().x() - kA4Width / 2) < 1, qPrintable(QString::number(banner.center().x())));

        // A message page: the 2 cm margins, its text centred inside them.
        const QRectF none = pages.at(1).box(u"No"_s).united(pages.at(1).box(u"selected."_s));
        QVERIFY(qAbs(none.center().x() - kA4Width / 2) < 1);
        QVERIFY(qAbs(none.center().y() - kA4Height / 2) < 10);

        // NOTAMs: 40 pt margins, an 80 pt header, blocks 450 pt wide, the footer at the bottom margin.
        const PdfText::Page& notams = pages.at(2);
        const QRectF title = notams.box(u"A1234/26"_s);
        QCOMPARE(qRound(title.left()), 40);
        // The 40 pt margin and the 80 pt header together put the first title at 120.
        QVERIFY2(qAbs(title.top() - 120) < 2, qPrintable(QString::number(title.top())));
        double right = 0;
        for (const PdfText::Word& word : notams.words)
            if (word.text == u"WORD"_s)
                right = std::max(right, word.box.right());
        // The block ends at 40 + 450 = 490. The longest line must stay within it and come closer
        // than 40 pt to it, so a block that is too narrow fails as well.
        QVERIFY2(right <= 40 + 450 + 0.5 && right > 40 + 450 - 40, qPrintable(QString::number(right)));
        const QRectF footer = notams.box(u"Federal"_s);
        // The bottom margin lies at 841.89 - 40 = 801.89, and the footer line has to end within
        // the 15 pt above it.
        QVERIFY2(footer.bottom() <= kA4Height - 40 + 0.5 && footer.bottom() > kA4Height - 40 - 15,
                 qPrintable(QString::number(footer.bottom())));

        // The colours of each page.
        const QList<QSet<QString>> colours = PdfText::fillColours(bytes);
        QCOMPARE(colours.size(), 3);
        for (const QString& colour : {u"#1565c0"_s, u"#b3e5fc"_s, u"#e91e63"_s, u"#9e9e9e"_s, u"#000000"_s})
            QVERIFY2(colours.at(0).contains(colour), qPrintable(colour));
        QVERIFY(colours.at(2).contains(u"#000000"_s));
    }

    // The error page: red text inside the 2 cm margins and 40 pt of padding.
    void errorPageLayout()
    {
        DossierRequest request;
        request.selectedOptions = {u"METAR / TAF / SIGMET"_s};
        // Thirty repeats make the text wrap, so its lines reach both edges of the padded box.
        request.opmet.error = QString(u"METAR for GMMN: 500 "_s).repeated(30).trimmed();
        const QByteArray bytes = fileBytes(awaitTask(service().generateDossierPdf(request)));
        const QList<PdfText::Page> pages = PdfText::layout(bytes);
        QCOMPARE(pages.size(), 1);
        // Start values from the opposite sides, so the first word replaces both.
        double left = kA4Width, right = 0;
        for (const PdfText::Word& word : pages.at(0).words) {
            left = std::min(left, word.box.left());
            right = std::max(right, word.box.right());
        }
        // The inset is 56.69 + 40 = 96.69 on each side, so the words lie between about 96.2 and
        // 499.1.
        QVERIFY2(left >= kTwoCm + 40 - 0.5 && right <= kA4Width - kTwoCm - 40 + 0.5,
                 qPrintable(u"%1 %2"_s.arg(left).arg(right)));
        // The lines must also use the width: more than 595.28 - 193.38 - 60 = 341.9 pt from the
        // leftmost to the rightmost word.
        QVERIFY2(right - left > kA4Width - 2 * (kTwoCm + 40) - 60, qPrintable(u"%1 %2"_s.arg(left).arg(right)));
        // value(0) gives an empty set if no page was read, and the check then fails without an
        // index error.
        QVERIFY(PdfText::fillColours(bytes).value(0).contains(u"#f44336"_s));
    }

    void anErrorPageWhenNoAirportAnswers()
    {
        DossierRequest request;
        request.selectedOptions = {u"METAR / TAF / SIGMET"_s};
        // The line break between the two failures becomes a blank in the simplified text compared
        // below.
        request.opmet.error = u"METAR for GMMN: 500\nTAF for GMMN: 500"_s;
        const QString text = PdfText::text(fileBytes(awaitTask(service().generateDossierPdf(request)))).simplified();
        QVERIFY(text.contains(u"Failed to load OPMET data: METAR for GMMN: 500 TAF for GMMN: 500"_s));
    }

    // A section that is selected but has no data still gets its page, with a sentence that says
    // so.
    void emptySectionsSayWhatIsMissing()
    {
        DossierRequest request;
        request.selectedOptions = {u"METAR / TAF / SIGMET"_s, u"Carte TEMSI"_s, u"Carte WINTEM"_s, u"NOTAMs"_s};
        request.routeLabel = u"GMMN,GMME"_s;
        const QByteArray bytes = fileBytes(awaitTask(service().generateDossierPdf(request)));
        const QStringList pages = PdfText::pages(bytes);
        QCOMPARE(pages.size(), 4);
        QVERIFY(pages.at(0).contains(u"No METAR data available for the selected airports."_s));
        QVERIFY(pages.at(0).contains(u"No TAF data available for the selected airports."_s));
        // Without en-route airports the heading keeps its empty brackets.
        QVERIFY(pages.at(0).contains(u"via : ()"_s));
        QVERIFY(pages.at(1).contains(u"No TEMSI charts selected."_s));
        QVERIFY(pages.at(2).contains(u"No WINTEM charts selected."_s));
        QVERIFY(pages.at(3).contains(u"No NOTAMs available for the selected airports."_s));
    }

    // Thirty NOTAMs flow over several pages, each with its header space and footer.
    void longNotamSectionsFlowOntoMorePages()
    {
        DossierRequest request;
        request.selectedOptions = {u"NOTAMs"_s};
        for (int i = 0; i < 30; ++i)
            request.notams.append(notam(u"A%1/26"_s.arg(1000 + i),
                                        u"A) GMMN B) 2601010000 C) 2601312359 E) "_s + QString(u"TEXT "_s).repeated(40)));
        const QStringList pages = PdfText::pages(fileBytes(awaitTask(service().generateDossierPdf(request))));
        QVERIFY(pages.size() > 3);
        for (const QString& page : pages)
            QVERIFY(page.contains(u"PDF generated by Federal NOTAM Systems on: "_s));
        const QString all = pages.join(u'\n');
        // Starts at -1, which is also what indexOf() gives for a missing title: a lost title fails
        // the same check as one out of order.
        int last = -1;
        for (int i = 0; i < 30; ++i) {
            const int at = int(all.indexOf(u"A%1/26"_s.arg(1000 + i)));
            QVERIFY(at > last);
            last = at;
        }
    }

    // A page break never parts a NOTAM's title from its first lines, and a NOTAM that goes on
    // over a break has its title again at the top of the next page.
    void notamTitlesKeepTheirText()
    {
        DossierRequest request;
        request.selectedOptions = {u"NOTAMs"_s};
        for (int i = 0; i < 40; ++i)
            request.notams.append(notam(u"B%1/26"_s.arg(2000 + i),
                                        u"A) GMMN E) "_s + QString(u"WORD "_s).repeated(10 + (i * 37) % 90)));
        const QStringList pages = PdfText::pages(fileBytes(awaitTask(service().generateDossierPdf(request))));
        QVERIFY(pages.size() > 3);
        // Matches a line that is a title and nothing else.
        const QRegularExpression title(u"^B2\\d{3}/26$"_s);
        int continued = 0;
        QString lastTitle;
        for (qsizetype p = 0; p < pages.size(); ++p) {
            QStringList lines;
            // The footer and blank lines are left out, so the first line kept is the first NOTAM
            // line of the page.
            for (const QString& line : pages[p].split(u'\n'))
                if (!line.trimmed().isEmpty() && !line.contains(u"PDF generated by"_s))
                    lines.append(line.trimmed());
            QVERIFY(lines.size() > 2);
            QVERIFY2(title.match(lines.first()).hasMatch(), qPrintable(u"page %1 starts with: "_s.arg(p + 1) + lines.first()));
            // The same title as the last one on the page before means a repeated heading. This has
            // to be asked before the loop below moves lastTitle on.
            if (lines.first() == lastTitle)
                ++continued;
            for (qsizetype k = 0; k < lines.size(); ++k)
                if (title.match(lines[k]).hasMatch()) {
                    // The title, then at least two lines of its text on the same page.
                    QVERIFY2(k + 2 < lines.size() && !title.match(lines[k + 1]).hasMatch()
                                 && !title.match(lines[k + 2]).hasMatch(),
                             qPrintable(u"page %1: "_s.arg(p + 1) + lines[k]));
                    lastTitle = lines[k];
                }
        }
        // Guards the test itself: without a NOTAM running over a break, the checks on repeated
        // titles would have proved nothing.
        QVERIFY2(continued > 0, "no NOTAM went on over a page break");
        // No line is printed twice across a break.
        qsizetype words = 0;
        for (int i = 0; i < 40; ++i)
            words += 10 + (i * 37) % 90;
        // The words printed must equal the words put in. A line repeated after a break would raise
        // the count, and a lost one would lower it.
        QCOMPARE(pages.join(u'\n').count(u"WORD"_s), words);
    }

    // A page break never parts an airport's code from the first lines of its report.
    void opmetCodesKeepTheirReports()
    {
        DossierRequest request;
        request.selectedOptions = {u"METAR / TAF / SIGMET"_s};
        QStringList codes;
        for (int i = 0; i < 26; ++i) {
            // The third letter runs from A to Z, so the 26 codes all differ: GMAA, GMBH, GMCO and
            // so on.
            const QString code = u"GM"_s + QChar(u'A' + i) + QChar(u'A' + (i * 7) % 26);
            codes.append(code);
            // The reports go straight into the request, so no server is asked. Their lengths vary
            // from airport to airport to move the page breaks around.
            request.opmet.data[code][u"METAR"_s] = u"METAR "_s + code + u" "_s + QString(u"24010KT "_s).repeated(30 + (i * 13) % 40);
            request.opmet.data[code][u"TAF"_s] = u"TAF "_s + code + u" "_s + QString(u"BECMG "_s).repeated(35 + (i * 11) % 50);
        }
        request.airportsCsv = codes.join(u',');
        const QStringList pages = PdfText::pages(fileBytes(awaitTask(service().generateDossierPdf(request))));
        QVERIFY(pages.size() > 3);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            QStringList lines;
            for (const QString& line : pages[p].split(u'\n'))
                if (!line.trimmed().isEmpty())
                    lines.append(line.trimmed());
            for (qsizetype k = 0; k < lines.size(); ++k) {
                // A part's title, then its first code and report line.
                if (lines[k].startsWith(u"Message "_s))
                    QVERIFY2(k + 2 < lines.size() && codes.contains(lines[k + 1]),
                             qPrintable(u"page %1: "_s.arg(p + 1) + lines[k]));
                // A code, then at least two lines of its report.
                if (codes.contains(lines[k]))
                    QVERIFY2(k + 2 < lines.size() && !codes.contains(lines[k + 1]) && !codes.contains(lines[k + 2]),
                             qPrintable(u"page %1: "_s.arg(p + 1) + lines[k]));
            }
        }
    }

    // With a single attachment and no generated page there is nothing to merge: the file must be
    // the attachment byte for byte.
    void oneAttachmentAloneIsTheDossier()
    {
        DossierRequest request;
        request.selectedOptions = {u"LOG de Navigation"_s};
        request.navLogBytes = PdfFixture::numbered(3);
        QCOMPARE(fileBytes(awaitTask(service().generateDossierPdf(request))), *request.navLogBytes);
    }

    // The flight plan is selected but no bytes are given, so its section drops out. The dossier is
    // still written, with one sentence in place of content.
    void nothingToPrint()
    {
        DossierRequest request;
        request.selectedOptions = {u"Plan de Vol"_s};
        request.routeLabel = u","_s;
        const QString path = awaitTask(service().generateDossierPdf(request));
        // An empty route leaves just its comma in the file name.
        QVERIFY(QFileInfo(path).fileName().startsWith(u"Dossier_,_"_s));
        QVERIFY(PdfText::text(fileBytes(path)).contains(u"Aucun contenu sélèctionné."_s));
    }

    // An attached flight plan's form fields survive the merge, and the dossier has a title.
    void mergingKeepsFormsAndTitles()
    {
        DossierRequest request;
        request.selectedOptions = {u"LOG de Navigation"_s, u"Plan de Vol"_s};
        request.navLogBytes = PdfFixture::numbered(1);
        request.flightPlanBytes = PdfFixture::withFormField("pilot", "Jane Doe");
        QCOMPARE(PdfText::pageCount(*request.flightPlanBytes), 1);
        const QByteArray bytes = fileBytes(awaitTask(service().generateDossierPdf(request)));
        QCOMPARE(PdfText::pageCount(bytes), 2);
        // pdfinfo reports on the document as a whole, so it shows whether the form and the title
        // belong to the merged file and not just to its pages.
        const QString info = PdfText::run(u"pdfinfo"_s, {u"%FILE%"_s}, bytes);
        QVERIFY2(QRegularExpression(u"(^|\\n)Form:\\s+AcroForm\\n"_s).match(info).hasMatch(), qPrintable(info));
        QVERIFY2(QRegularExpression(u"(^|\\n)Title:\\s+Dossier de vol\\n"_s).match(info).hasMatch(), qPrintable(info));
        // The field's name and its value are both looked for, as a merge could keep the one and
        // lose the other.
        QVERIFY(bytes.contains("(pilot)"));
        QVERIFY(bytes.contains("(Jane Doe)"));
    }

    void aFailedMergeWritesNothing()
    {
        DossierRequest request;
        request.selectedOptions = {u"LOG de Navigation"_s, u"Plan de Vol"_s};
        request.navLogBytes = PdfFixture::numbered(1);
        // The first attachment is sound and the second is not, so the failure comes from the merge
        // and not from a lack of content.
        request.flightPlanBytes = QByteArray("not a pdf at all");
        try {
            awaitTask(service().generateDossierPdf(request));
            // Reached only if no exception came; QFAIL records the failure and returns.
            QFAIL("the merge succeeded");
        } catch (const AppException& e) {
            QVERIFY2(e.message().startsWith(u"Failed to merge PDFs: "_s), qPrintable(e.message()));
        }
        // init() emptied the folder, so a PDF found here could only be a half-made dossier.
        QVERIFY(QDir(DossierService::dossiersFolder()).entryList({u"*.pdf"_s}, QDir::Files).isEmpty());
        // The working folder of the merge has to go on the failing path too, or copies of the
        // user's documents would stay in the temporary directory.
        QVERIFY(QDir::temp().entryList({u"skyvane-merge-*"_s}, QDir::Dirs).isEmpty());
    }
};

SKYVANE_TEST_MAIN(TestDossierPdf)
#include "tst_dossier_pdf.moc"
