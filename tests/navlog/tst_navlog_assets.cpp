// The catalogue of pre-filled navigation logs and the assets behind it: every log at its path,
// each naming its destination and direction; the Excel template a real workbook with the
// columns of a navigation log.
#include "AwaitTask.h"
#include "navlog/NavLogCatalogue.h"
#include "navlog/NavLogScreenState.h"
#include "PdfFixture.h"
#include "platform/AppAssets.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QSet>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

// The entries of a zip archive whose members are stored uncompressed: name → content. Empty
// when the archive is not such a zip.
QHash<QString, QByteArray> storedZipEntries(const QByteArray& zip)
{
    // Walks the archive from its front, one local header after another, without using the
    // directory at its end. Bytes that do not begin with such a header skip the loop and give an
    // empty result.
    QHash<QString, QByteArray> entries;
    qsizetype at = 0;
    // Both readers count from the current value of `at`, so they move along with the loop; the
    // loop condition must hold before either is called.
    const auto u16 = [&](qsizetype offset) { return qFromLittleEndian<quint16>(zip.constData() + at + offset); };
    const auto u32 = [&](qsizetype offset) { return qFromLittleEndian<quint32>(zip.constData() + at + offset); };
    // The size is tested before the signature is read. The 30 bytes cover the fixed part of a
    // header, and the farthest read below, two bytes at offset 28, ends exactly there. The central
    // directory has another signature and so ends the walk.
    while (at + 30 <= zip.size() && u32(0) == 0x04034b50) {
        const quint16 method = u16(8);
        const quint32 size = u32(18);
        const quint16 nameLength = u16(26);
        const quint16 extraLength = u16(28);
        // Name and extra field lie between the fixed header and the content. An entry at 0 named
        // `[Content_Types].xml` (19 bytes) with no extra field has its content at 49.
        const qsizetype data = at + 30 + nameLength + extraLength;
        // One compressed or truncated entry discards the whole result, not just that entry.
        if (method != 0 || data + size > zip.size())
            return {};
        entries.insert(QString::fromUtf8(zip.mid(at + 30, nameLength)), zip.mid(data, size));
        at = data + size;
    }
    return entries;
}

} // namespace

class NavLogAssetsTest : public QObject {
    Q_OBJECT

private slots:
    void catalogue()
    {
        // destination / direction → models, in catalogue order.
        const QList<std::pair<QString, QStringList>> expected{
            {u"GMFF/ALLER"_s, {u"assets/Logs/GMFF/ALLER/LOG.pdf"_s}},
            {u"GMFF/RETOUR"_s, {u"assets/Logs/GMFF/RETOUR/LOG.pdf"_s}},
            {u"GMMD/ALLER"_s,
             {u"assets/Logs/GMMD/ALLER/KHATOUAT OZ.pdf"_s, u"assets/Logs/GMMD/ALLER/KHOURIBGA.pdf"_s,
              u"assets/Logs/GMMD/ALLER/MRIZIG KHATOUAT.pdf"_s}},
            {u"GMMD/RETOUR"_s,
             {u"assets/Logs/GMMD/RETOUR/KHOURIBGA.pdf"_s, u"assets/Logs/GMMD/RETOUR/MRIZIG KHATOUAT.pdf"_s,
              u"assets/Logs/GMMD/RETOUR/OZ KHATOUAT.pdf"_s}},
            {u"GMME/STANDARD"_s, {u"assets/Logs/GMME/LOG.pdf"_s}},
            {u"GMMX/ALLER"_s, {u"assets/Logs/GMMX/ALLER/LOG O. VIREL.pdf"_s, u"assets/Logs/GMMX/ALLER/LOG.pdf"_s}},
            {u"GMMX/RETOUR"_s, {u"assets/Logs/GMMX/RETOUR/LOG.pdf"_s}},
            {u"GMTT/ALLER"_s, {u"assets/Logs/GMTT/RETOUR/LOG.pdf"_s}},
        };
        // Flattened to one pair per destination and direction, so a single comparison covers
        // names, models and their order. GMMD gives two pairs of three models each.
        QList<std::pair<QString, QStringList>> actual;
        for (const NavLogDestination& destination : NavLogCatalogue::predefinedLogs())
            for (const NavLogDirection& direction : destination.directions)
                actual.append({destination.name + u'/' + direction.name, direction.models});
        QCOMPARE(actual, expected);
    }

    // The "dot inside" row shows that only the last suffix is cut: cutting at the first dot would
    // leave "LOG O".
    void modelNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("label");
        QTest::newRow("plain") << u"assets/Logs/GMME/LOG.pdf"_s << u"LOG.pdf"_s << u"LOG"_s;
        QTest::newRow("blanks") << u"assets/Logs/GMMD/ALLER/KHATOUAT OZ.pdf"_s << u"KHATOUAT OZ.pdf"_s << u"KHATOUAT OZ"_s;
        QTest::newRow("dot inside") << u"assets/Logs/GMMX/ALLER/LOG O. VIREL.pdf"_s << u"LOG O. VIREL.pdf"_s
                                    << u"LOG O. VIREL"_s;
    }

    void modelNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, fileName);
        QFETCH(QString, label);
        QCOMPARE(NavLogCatalogue::fileName(path), fileName);
        QCOMPARE(NavLogCatalogue::modelLabel(path), label);
    }

    // Rows come from the catalogue itself, so a log added there is tested without a change here;
    // each row is named after its path.
    void everyLogNamesItsRoute_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("direction");
        for (const NavLogDestination& destination : NavLogCatalogue::predefinedLogs())
            for (const NavLogDirection& direction : destination.directions)
                for (const QString& model : direction.models)
                    QTest::newRow(qPrintable(model)) << model << destination.name << direction.name;
    }

    // Each log says which destination, direction and model it is, and a route that ends at the
    // destination on the way out and starts there on the way back.
    void everyLogNamesItsRoute()
    {
        QFETCH(QString, path);
        QFETCH(QString, destination);
        QFETCH(QString, direction);
        const QString text = PdfFixture::text(awaitTask(AppAssets::read(path)));
        QVERIFY2(!text.isEmpty(), qPrintable(path));
        QVERIFY(text.contains(u"LOG DE NAVIGATION"_s));
        // The direction is the one the catalogue gives, not the folder's name: the GMTT log lies
        // under RETOUR but must say "GMTT - ALLER".
        QVERIFY2(text.contains(destination + u" - "_s + direction), qPrintable(text));
        QVERIFY2(text.contains(u"Modèle : "_s + NavLogCatalogue::modelLabel(path)), qPrintable(text));
        // Takes what follows the first label up to the end of its line. Without the label this is
        // empty, and the next check fails.
        const QString route = text.section(u"Route : "_s, 1).section(u'\n', 0, 0).trimmed();
        // ALLER and STANDARD both count as the way out; only RETOUR must start at the destination.
        QVERIFY2(direction == u"RETOUR"_s ? route.startsWith(destination) : route.endsWith(destination), qPrintable(route));
        // A model named after turning points passes them.
        const QStringList points = NavLogCatalogue::modelLabel(path).split(u' ');
        // "KHATOUAT OZ" asks for both KHATOUAT and OZ, in whatever order, while the word LOG names
        // no point.
        for (const QString& point : points)
            if (point != u"LOG"_s)
                QVERIFY2(route.contains(point), qPrintable(route + u" lacks "_s + point));
    }

    // The catalogue and the logs shipped are the same set.
    void noLogOutsideTheCatalogue()
    {
        QSet<QString> listed;
        for (const NavLogDestination& destination : NavLogCatalogue::predefinedLogs())
            for (const NavLogDirection& direction : destination.directions)
                for (const QString& model : direction.models)
                    listed.insert(model);
        QSet<QString> shipped;
        // The iterator gives paths such as ":/assets/Logs/GMME/LOG.pdf"; dropping two characters
        // leaves the form the catalogue uses.
        QDirIterator it(u":/assets/Logs"_s, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            shipped.insert(it.next().mid(2));
        QCOMPARE(shipped, listed);
    }

    void templateIsAWorkbook()
    {
        const QByteArray xlsx = awaitTask(AppAssets::read(QString::fromLatin1(NavLogScreenState::kTemplateAsset)));
        // The template must stay stored uncompressed: zipped again with compression, it gives no
        // entries here and the first part looked for is reported missing.
        const QHash<QString, QByteArray> parts = storedZipEntries(xlsx);
        for (const QString& part : {u"[Content_Types].xml"_s, u"_rels/.rels"_s, u"xl/workbook.xml"_s,
                                    u"xl/_rels/workbook.xml.rels"_s, u"xl/styles.xml"_s, u"xl/sharedStrings.xml"_s,
                                    u"xl/worksheets/sheet1.xml"_s})
            QVERIFY2(parts.contains(part), qPrintable(part));
        QVERIFY(parts.value(u"[Content_Types].xml"_s).contains("spreadsheetml.sheet.main+xml"));
        QVERIFY(parts.value(u"xl/workbook.xml"_s).contains(R"(<sheet name="Nav LOG")"));
        // Decoded as UTF-8 for the accented titles. The tags on both sides make each title match a
        // whole text element, not a piece of a longer one.
        const QString strings = QString::fromUtf8(parts.value(u"xl/sharedStrings.xml"_s));
        for (const QString& column : {u"Point tournant"_s, u"Altitude / FL"_s, u"Route vraie (Rv)"_s,
                                      u"Cap magnétique (Cm)"_s, u"Distance (NM)"_s, u"Vs (kt)"_s,
                                      u"Temps estimé (EET, min)"_s, u"Heure réelle (ATA)"_s, u"Carburant restant (L)"_s})
            QVERIFY2(strings.contains(u"<t>"_s + column + u"</t>"_s), qPrintable(column));
        // Each leg's time follows from its distance and ground speed; the totals add them up.
        const QByteArray sheet = parts.value(u"xl/worksheets/sheet1.xml"_s);
        // The formula stands in the XML with its ">" escaped. 30 NM at 90 kt gives 30/90*60 = 20
        // minutes; a leg without a positive distance and speed stays blank instead of dividing by
        // zero.
        QVERIFY(sheet.contains(R"(<c r="L7" s="3"><f>IF(AND(N(I7)&gt;0,N(K7)&gt;0),ROUND(I7/K7*60,0),"")</f></c>)"));
        // The distance total spans rows 7 to 21, fifteen legs, so adding or removing leg rows in
        // the template changes this range.
        QVERIFY(sheet.contains("<f>SUM(I7:I21)</f>"));
    }
};

SKYVANE_TEST_MAIN(NavLogAssetsTest)
#include "tst_navlog_assets.moc"
