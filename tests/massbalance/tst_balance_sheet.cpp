// The balance-sheet report, read back with QtPdf: one A4 landscape page, its texts in order,
// the chart's picture, the status colours, letters the face lacks, and every way its input can
// be refused.
#include "AwaitTask.h"
#include "core/AppException.h"
#include "ImageBytes.h"
#include "massbalance/BalanceSheetPdfService.h"
#include "TestMain.h"

#include <QDate>
#include <QImage>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRawFont>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {

// Masses are in kg and the CG in millimetres. The page turns the CG into metres with three
// decimals and rounds masses to two, so 2468.755 is read back as "2.469 m" and 1195.623642 as
// "1195.62 kg". A nose baggage figure is left out on purpose: this type is accepted without one.
QVariantMap da40Results()
{
    return {{u"frontSeatsWeight"_s, 150.0},  {u"rearSeatsWeight"_s, 0.0},         {u"baggageWeight"_s, 10.0},
            {u"takeoffWeight"_s, 1195.623642}, {u"takeoffCg"_s, 2468.755},        {u"takeoffStatus"_s, u"Within Limits"_s},
            {u"landingWeight"_s, 1164.961821}, {u"landingCg"_s, 2464.511},        {u"landingStatus"_s, u"Within Limits"_s}};
}

// The corners follow the outline, x as CG in millimetres and y as mass in kg: up the forward
// limit, along the slant to 1310, across the top and down the aft limit. The first corner is not
// repeated at the end.
QVariantList envelopeMaps()
{
    return {QVariantMap{{u"x"_s, 2400.0}, {u"y"_s, 940.0}}, QVariantMap{{u"x"_s, 2400.0}, {u"y"_s, 1080.0}},
            QVariantMap{{u"x"_s, 2469.0}, {u"y"_s, 1310.0}}, QVariantMap{{u"x"_s, 2530.0}, {u"y"_s, 1310.0}},
            QVariantMap{{u"x"_s, 2530.0}, {u"y"_s, 940.0}}};
}

// A chart picture of one colour, 4:3, that the page's other colours cannot be taken for.
const QColor kChartColour(0xFF, 0x00, 0xFF);

// Holds the keys the service insists on and leaves out the optional "doubts". The refusal rows
// start from a fresh copy of this map and spoil one thing in it, so it has to stay acceptable as a
// whole; otherwise those rows would be refused for the wrong reason.
QVariantMap da40Input()
{
    return {{u"aircraftType"_s, u"DA40 NG"_s},
            {u"registration"_s, u"QX-TBK"_s},
            {u"results"_s, da40Results()},
            {u"cgEnvelope"_s, envelopeMaps()},
            {u"chartImage"_s, imageBytes(QSize(400, 300), kChartColour)},
            {u"emptyWeight"_s, 974.3}};
}

// Starts from the DA40 NG's input and replaces what differs. The envelope and the picture stay
// those of the DA40 NG, which does no harm as long as the tests using this input look just at
// texts and status colours.
QVariantMap da42Input()
{
    // The statuses are plain texts handed to the service, which prints them as given, so they can
    // be picked here to cover both kinds of refusal by the limits: overweight at take-off, CG
    // outside at landing.
    QVariantMap results = {{u"frontSeatsWeight"_s, 155.0},    {u"rearSeatsWeight"_s, 0.0},
                           {u"noseBaggageWeight"_s, 10.0},    {u"baggageWeight"_s, 25.0},
                           {u"takeoffWeight"_s, 2050.0},      {u"takeoffCg"_s, 2470.0},
                           {u"takeoffStatus"_s, u"OVERWEIGHT"_s}, {u"landingWeight"_s, 1707.323642},
                           {u"landingCg"_s, 2340.0},          {u"landingStatus"_s, u"CG OUT OF LIMITS"_s}};
    QVariantMap input = da40Input();
    input[u"aircraftType"_s] = u"DA42 VI"_s;
    input[u"registration"_s] = u"QX-TKB"_s;
    input[u"results"_s] = results;
    input[u"emptyWeight"_s] = 1456.0;
    return input;
}

// A report read back.
class Report {
public:
    // Puts the bytes in a temporary file and loads that by name. If the file cannot be opened or
    // the PDF cannot be parsed, `loaded` stays false and nothing is thrown, so a test has to check
    // it before trusting what the other methods return.
    explicit Report(const QByteArray& bytes)
    {
        file.setFileTemplate(QDir::tempPath() + u"/report-XXXXXX.pdf"_s);
        if (file.open()) {
            file.write(bytes);
            // The document opens the file a second time by its name; bytes still held in this
            // object's write buffer would be missing from what it reads.
            file.flush();
            loaded = document.load(file.fileName()) == QPdfDocument::Error::None;
        }
    }

    QString text() { return document.getAllText(0).text(); }

    // Where the first occurrence of `needle` sits on the page, in points.
    QRectF boundsOf(const QString& needle)
    {
        // The position found here is used as the character index for the selection below, which
        // works because both count in the same page text. A text that occurs twice, such as
        // "Within Limits", gives the take-off one, as that comes first.
        const qsizetype at = text().indexOf(needle);
        if (at < 0)
            return {};
        QRectF box;
        // A selection may come back as several polygons, so their bounding boxes are joined into
        // one.
        for (const QPolygonF& polygon : document.getSelectionAtIndex(0, int(at), int(needle.size())).bounds())
            box = box.united(polygon.boundingRect());
        return box;
    }

    // The page drawn at 2 pixels per point.
    QImage image()
    {
        // An A4 landscape page of 841.89 x 595.28 points becomes 1684 x 1191 pixels. Tests that
        // compare `boundsOf` with this image must therefore double the points.
        const QSizeF points = document.pagePointSize(0);
        return document.render(0, (points * 2).toSize()).convertToFormat(QImage::Format_RGB32);
    }

    // Declared before the document, so it is destroyed after it: the document lets go of the file
    // before the temporary file is removed.
    QTemporaryFile file;
    QPdfDocument document;
    bool loaded = false;
};

// The strongest colour in a box of the page's image: how far its most saturated pixel leans to
// red and to green.
QColor strongestIn(const QImage& image, QRectF pointsBox)
{
    // Points are doubled to match the image's scale, then the box is cut to the image, since a
    // pixel outside it has no colour to read. An empty box leaves the loops without a pixel, and
    // the answer is white.
    const QRect box = QRectF(pointsBox.topLeft() * 2, pointsBox.size() * 2).toAlignedRect() & image.rect();
    QColor best = Qt::white;
    // Grey, black and white have saturation 0, so starting at -1 lets the first pixel win even in
    // a box without any colour.
    int bestSaturation = -1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The edges of letters are blended with the paper and come out paler than the ink. The
            // most saturated pixel is the one nearest to the colour the text was really drawn in.
            if (c.hsvSaturation() > bestSaturation) {
                bestSaturation = c.hsvSaturation();
                best = c;
            }
        }
    return best;
}

} // namespace

// One service is shared by the test functions; each builds its report from a new input map, so no
// test depends on what another left behind.
class BalanceSheetTest : public QObject {
    Q_OBJECT
    BalanceSheetPdfService service;

private slots:
    void onePageInLandscape()
    {
        Report report(service.build(da40Input()));
        QVERIFY(report.loaded);
        QCOMPARE(report.document.pageCount(), 1);
        const QSizeF size = report.document.pagePointSize(0);
        // A4 is 297 x 210 mm, and 297 / 25.4 * 72 gives 841.89 points. A difference below one
        // point is let through, as the page size may be rounded.
        QVERIFY2(std::abs(size.width() - 841.89) < 1 && std::abs(size.height() - 595.28) < 1,
                 qPrintable(u"%1 x %2"_s.arg(size.width()).arg(size.height())));
    }

    void textsInOrder_data()
    {
        QTest::addColumn<QVariantMap>("input");
        QTest::addColumn<QStringList>("texts");
        // Texts that may not occur anywhere on the page, in contrast to `texts`, which must occur
        // in the order listed.
        QTest::addColumn<QStringList>("absent");

        // The report carries the day it is built, so the expected text is worked out at run time.
        const QString date = u"Date: "_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s);
        QTest::newRow("DA40 NG") << da40Input()
                                 << QStringList{u"Weight & Balance Report"_s, u"Aircraft: DA40 NG (QX-TBK)"_s, date,
                                                u"Load Stations"_s, u"Empty Weight"_s, u"974.30"_s, u"kg"_s,
                                                u"Front Seats"_s, u"150.00"_s, u"Rear Seats"_s, u"0.00"_s,
                                                u"Baggage"_s, u"10.00"_s, u"Take-off Summary"_s, u"Total Weight:"_s,
                                                u"1195.62 kg"_s, u"Center of Gravity:"_s, u"2.469 m"_s, u"Status:"_s,
                                                u"Within Limits"_s, u"Landing Summary"_s, u"1164.96 kg"_s,
                                                u"2.465 m"_s, u"Within Limits"_s, u"Center of Gravity Envelope"_s,
                                                u"CG Envelope"_s, u"Takeoff Point"_s, u"Landing Point"_s}
                                 << QStringList{u"Nose Baggage"_s, u"Fuel"_s};
        // "Baggage" is looked for after "10.00", which lies behind "Nose Baggage", so the match
        // must be the separate baggage row with its 25.00.
        QTest::newRow("DA42 VI") << da42Input()
                                 << QStringList{u"Aircraft: DA42 VI (QX-TKB)"_s, u"Empty Weight"_s, u"1456.00"_s,
                                                u"Front Seats"_s, u"155.00"_s, u"Rear Seats"_s, u"Nose Baggage"_s,
                                                u"10.00"_s, u"Baggage"_s, u"25.00"_s, u"2050.00 kg"_s, u"2.470 m"_s,
                                                u"OVERWEIGHT"_s, u"1707.32 kg"_s, u"2.340 m"_s, u"CG OUT OF LIMITS"_s}
                                 << QStringList{u"Fuel"_s};
    }

    void textsInOrder()
    {
        QFETCH(QVariantMap, input);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, absent);
        Report report(service.build(input));
        QVERIFY(report.loaded);
        const QString text = report.text();
        qsizetype from = 0;
        for (const QString& expected : texts) {
            // Searching from the end of the previous match checks the order and also makes a
            // repeated text count twice: the second "Within Limits" has to be found after "Landing
            // Summary". Texts lying between two expected ones are passed over.
            const qsizetype at = text.indexOf(expected, from);
            QVERIFY2(at >= 0, qPrintable(u"\""_s + expected + u"\" not found after position "_s + QString::number(from)
                                         + u" in:\n"_s + text));
            from = at + expected.size();
        }
        for (const QString& missing : absent)
            QVERIFY2(!text.contains(missing), qPrintable(missing));
    }

    // The chart's picture is on the right half, as a 4:3 block as wide as the column allows.
    void chartPicture()
    {
        Report report(service.build(da40Input()));
        const QImage page = report.image();
        QRect found;
        // Grows a rectangle around the pixels in the picture's colour, which gives the picture's
        // place and size on the page without asking the PDF for its images.
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (closeTo(page.pixelColor(x, y)))
                    found = found.united(QRect(x, y, 1, 1));
        // Has to come before the proportions below, which divide by the height found.
        QVERIFY(!found.isEmpty());
        QVERIFY2(found.left() > page.width() / 2, qPrintable(QString::number(found.left())));
        // Column width: (841.89 - 60 - 20) / 2 points.
        const double columnWidth = (841.89 - 80) / 2 * 2;
        // The column is 380.945 points wide, so 761.89 pixels at two per point. Six pixels of
        // slack are three points on paper.
        QVERIFY2(std::abs(found.width() - columnWidth) < 6, qPrintable(QString::number(found.width())));
        QVERIFY2(std::abs(double(found.width()) / found.height() - 4.0 / 3) < 0.02,
                 qPrintable(u"%1 x %2"_s.arg(found.width()).arg(found.height())));
        // Above the legend, below the column's title.
        QVERIFY(found.top() > report.boundsOf(u"Center of Gravity Envelope"_s).bottom() * 2);
        // Y grows downwards in the image and in the text boxes alike, so a smaller value is higher
        // on the page.
        QVERIFY(found.bottom() < report.boundsOf(u"Takeoff Point"_s).top() * 2);
    }

    void statusColours()
    {
        Report report(service.build(da42Input()));
        const QImage page = report.image();
        const QColor overweight = strongestIn(page, report.boundsOf(u"OVERWEIGHT"_s));
        // Strong red needs both conditions: white also has a red above 200, and it is the low
        // green that tells them apart.
        QVERIFY2(overweight.red() > 200 && overweight.green() < 120, qPrintable(overweight.name()));
        const QColor outside = strongestIn(page, report.boundsOf(u"CG OUT OF LIMITS"_s));
        QVERIFY2(outside.red() > 200 && outside.green() < 120, qPrintable(outside.name()));

        Report within(service.build(da40Input()));
        const QColor green = strongestIn(within.image(), within.boundsOf(u"Within Limits"_s));
        QVERIFY2(green.green() > 150 && green.red() < 150, qPrintable(green.name()));
    }

    // A loading with doubtful entries names them under the header, and no status of it is a
    // clean green one.
    void doubtfulEntries()
    {
        QVariantMap input = da40Input();
        input[u"doubts"_s] = QStringList{u"Pilot: Not a number: counted as 0"_s,
                                         u"Fuel to be Consumed: More than the fuel on board"_s};
        Report report(service.build(input));
        QVERIFY(report.loaded);
        QCOMPARE(report.document.pageCount(), 1);
        // A long line may be wrapped on the page; simplifying turns the line breaks into single
        // spaces so that the sentence can be compared whole.
        const QString text = report.text().simplified();
        QVERIFY2(text.contains(u"Check the marked load stations: Pilot: Not a number: counted as 0; Fuel to be "
                               "Consumed: More than the fuel on board"_s),
                 qPrintable(text));
        QVERIFY(text.indexOf(u"Check the marked"_s) < text.indexOf(u"Load Stations"_s));
        // Two, because the take-off and the landing status must both carry the remark.
        QCOMPARE(text.count(u"Within Limits (unverified)"_s), 2);
        const QImage page = report.image();
        for (const QString& card : {u"Take-off Summary"_s, u"Landing Summary"_s}) {
            // `boundsOf` would find the take-off status both times, so the search starts at each
            // card's title. It runs on the raw text, because positions in the simplified one would
            // not fit the selection index.
            const qsizetype at = report.text().indexOf(u"Within Limits"_s, report.text().indexOf(card));
            QRectF box;
            // 13 is the length of "Within Limits", so the added remark stays out of the box.
            for (const QPolygonF& polygon : report.document.getSelectionAtIndex(0, int(at), 13).bounds())
                box = box.united(polygon.boundingRect());
            const QColor status = strongestIn(page, box);
            QVERIFY2(!(status.green() > 150 && status.red() < 150), qPrintable(card + u" "_s + status.name()));
        }

        // An empty list is accepted and has to give the same page as no list at all.
        input[u"doubts"_s] = QStringList();
        Report clean(service.build(input));
        QVERIFY(!clean.text().contains(u"Check the marked"_s));
        QVERIFY(!clean.text().contains(u"unverified"_s));
    }

    // Letters of a registration that the face lacks are shown, not lost.
    void lettersOutsideTheFace()
    {
        QFont font(BalanceSheetPdfService::fontFamily());
        // Without this Qt would borrow missing letters from other fonts, and the question here is
        // what this one face can show.
        font.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        const QString registration = u"QX-漢😀ŠÉ"_s;
        const QString shown = BalanceSheetPdfService::printable(registration, font);
        // Counted in code points, not in UTF-16 units: the emoji takes two units, yet must become
        // a single question mark. Both sides come to 7.
        QCOMPARE(shown.toUcs4().size(), registration.toUcs4().size());
        QVERIFY(shown.startsWith(u"QX-??"_s));
        for (const char32_t c : shown.toUcs4())
            QVERIFY2(raw.supportsCharacter(c), qPrintable(QString::fromUcs4(&c, 1)));
        // A letter with a mark the face lacks keeps its letter.
        QCOMPARE(BalanceSheetPdfService::printable(u"Ḱ"_s, font), raw.supportsCharacter(U'Ḱ') ? u"Ḱ"_s : u"K"_s);

        // The registration goes in unchanged, so the replacement has to happen inside the service.
        // The text is compared up to the second question mark, as the letters after it depend on
        // the face.
        QVariantMap input = da40Input();
        input[u"registration"_s] = registration;
        Report report(service.build(input));
        QVERIFY2(report.text().contains(u"Aircraft: DA40 NG (QX-??"_s), qPrintable(report.text()));
    }

    void refusedInput_data()
    {
        QTest::addColumn<QVariantMap>("input");

        const auto without = [](const QString& key) {
            QVariantMap input = da40Input();
            input.remove(key);
            return input;
        };
        const auto with = [](const QString& key, const QVariant& value) {
            QVariantMap input = da40Input();
            input[key] = value;
            return input;
        };
        const auto withResult = [](const QString& key, const QVariant& value) {
            QVariantMap input = da40Input();
            QVariantMap results = da40Results();
            // An invalid QVariant stands for "take the key out", so one helper serves both missing
            // figures and figures of a wrong type.
            if (value.isValid())
                results[key] = value;
            else
                results.remove(key);
            input[u"results"_s] = results;
            return input;
        };

        for (const QString& key : {u"aircraftType"_s, u"registration"_s, u"results"_s, u"cgEnvelope"_s,
                                   u"chartImage"_s, u"emptyWeight"_s})
            QTest::addRow("no %s", qPrintable(key)) << without(key);
        // QVariant would readily turn 40 into the text "40". Being refused shows that the stored
        // type counts, not what it could be converted to.
        QTest::newRow("aircraftType a number") << with(u"aircraftType"_s, 40);
        QTest::newRow("registration bytes") << with(u"registration"_s, QByteArray("QX-TBK"));
        // The key may be left out, but once given it has to be a list.
        QTest::newRow("doubts a text") << with(u"doubts"_s, u"Pilot"_s);
        QTest::newRow("results a list") << with(u"results"_s, QVariantList{1, 2});
        QTest::newRow("cgEnvelope a map") << with(u"cgEnvelope"_s, QVariantMap{{u"x"_s, 1}});
        QTest::newRow("cgEnvelope holding a text") << with(u"cgEnvelope"_s, QVariantList{QVariantMap{}, u"x"_s});
        QTest::newRow("chartImage a text") << with(u"chartImage"_s, u"iVBORw0KGgo="_s);
        QTest::newRow("emptyWeight a text") << with(u"emptyWeight"_s, u"974.3"_s);
        // The type is right here and the content is not, so the refusal must come from decoding
        // the picture.
        QTest::newRow("chartImage not an image") << with(u"chartImage"_s, QByteArray("not a picture"));
        QTest::newRow("chartImage empty") << with(u"chartImage"_s, QByteArray());
        QTest::newRow("results without takeoffCg") << withResult(u"takeoffCg"_s, QVariant());
        QTest::newRow("results without landingStatus") << withResult(u"landingStatus"_s, QVariant());
        QTest::newRow("a status that is a number") << withResult(u"takeoffStatus"_s, 1);
        QTest::newRow("a weight that is a text") << withResult(u"baggageWeight"_s, u"10"_s);
        QVariantMap da42 = da42Input();
        // This is a copy of the nested map; the removal takes effect when it is written back
        // below.
        QVariantMap results = da42.value(u"results"_s).toMap();
        results.remove(u"noseBaggageWeight"_s);
        da42[u"results"_s] = results;
        QTest::newRow("DA42 VI without noseBaggageWeight") << da42;
    }

    void refusedInput()
    {
        QFETCH(QVariantMap, input);
        QVERIFY_THROWS_EXCEPTION(AppException, service.build(input));
        // Stays false if nothing is thrown or if the message lacks the prefix, so either case
        // fails the test. The asynchronous way in has to report bad input just as `build` does,
        // through the awaited task.
        bool failed = false;
        try {
            awaitTask(service.createBalanceSheetPdf(input));
        } catch (const AppException& e) {
            failed = e.message().startsWith(u"Balance sheet: "_s);
        }
        QVERIFY(failed);
    }

    // The DA40 NG needs no nose baggage, whatever else it is given.
    void acceptedInput()
    {
        // Goes through the asynchronous call, so the accepted case covers the same way in as the
        // refused ones.
        QVariantMap input = da40Input();
        input[u"emptyWeight"_s] = 974;  // a whole number is a number
        const QByteArray bytes = awaitTask(service.createBalanceSheetPdf(input));
        QVERIFY(bytes.startsWith("%PDF"));
    }

private:
    // Pixels at the picture's rim that are mixed with white gain green quickly: a twentieth of
    // white adds about 13, which is already too much to count as the picture.
    static bool closeTo(const QColor& c)
    {
        return std::abs(c.red() - kChartColour.red()) < 10 && std::abs(c.green() - kChartColour.green()) < 10
               && std::abs(c.blue() - kChartColour.blue()) < 10;
    }
};

SKYVANE_TEST_MAIN(BalanceSheetTest)
#include "tst_balance_sheet.moc"
