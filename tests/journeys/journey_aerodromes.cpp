// A pilot looks up an aerodrome of Morocco from the documents hub: the list and its search, the
// charts of one aerodrome, and a chart in the PDF viewer, zoomed in and out, searched for a
// word, its page shown by the page badge. The document repository is a loopback fixture.
#include "HttpFixtureServer.h"
#include "JourneyProgram.h"
#include "PdfFixture.h"

#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A value of the PDF view, read from the page shown (a QML expression over the view).
QJsonValue viewValue(JourneyProgram& program, const QString& expression)
{
    return program.eval(
        uR"((function find(item) {
                if (item.objectName === "pdfPageView") return item;
                for (let i = 0; i < item.children.length; ++i) { const found = find(item.children[i]); if (found) return found; }
                return null;
            })(root).%1)"_s.arg(expression));
}

double zoomOf(JourneyProgram& program)
{
    return viewValue(program, u"controller.currentZoom"_s).toDouble();
}

bool waitZoom(JourneyProgram& program, const std::function<bool(double)>& wanted)
{
    if (QTest::qWaitFor([&] { return wanted(zoomOf(program)); }, 30000))
        return true;
    qWarning("the zoom stays at %f", zoomOf(program));
    return false;
}

// The page badge shows for a moment whenever the view moves. Once the view has come to rest
// (a wheel turn would stop its animation), the wheel nudges it by a pixel, up and down in
// turn, until the badge is seen to read `wanted`.
bool badgeReads(JourneyProgram& program, const QString& wanted)
{
    if (program.waitFor(wanted, false, 5000))
        return true;
    for (int nudge = 0; nudge < 20; ++nudge) {
        if (!program.scroll(u"Document"_s, nudge % 2 == 0 ? -1 : 1))
            return false;
        if (program.waitFor(wanted, false, 3000))
            return true;
    }
    return false;
}

} // namespace

class JourneyAerodromes : public QObject {
    Q_OBJECT
private slots:
    void chartOfAnAerodrome()
    {
        // Four pages; the word is on the first and the third.
        const QByteArray chart = PdfFixture::numbered(4, {{u"RUNWAY 35 in use"_s}, {}, {u"the runway 17 is closed"_s}, {}});
        HttpFixtureServer repository;
        repository.addRoute("GET", u"/repo/documents/aerodromes/AD2GMMN15.pdf"_s,
                            HttpFixtureServer::Response().withHeader("Content-Type", "application/pdf").withBody(chart));

        JourneyProgram program;
        program.setSetting(u"document_repository_base"_s, repository.url(u"/repo/"_s).toString());
        JOURNEY(program, program.start());
        JOURNEY(program, program.signUp(u"Karim Pilote"_s, u"karim@example.com"_s, u"nimbus-23"_s));

        // The documents hub, then the list of every aerodrome.
        JOURNEY(program, program.click(u"DOCUMENTS"_s));
        JOURNEY(program, program.click(u"AERODROMES"_s));
        JOURNEY(program, program.waitFor(u"Aérodromes"_s));
        JOURNEY(program, program.waitFor(u"AGADIR Al Massira"_s));
        for (const QString& shown : {u"GMAD"_s, u"GUELMIME"_s, u"GMAG"_s})
            QVERIFY2(program.has(shown), qPrintable(shown));
        program.snap(u"list"_s);

        // A search by a part of the name, in any case.
        JOURNEY(program, program.fill(u"Rechercher par nom ou code OACI..."_s, u"casa"_s));
        JOURNEY(program, program.waitGone(u"AGADIR Al Massira"_s));
        for (const QString& shown : {u"CASABLANCA/Mohammed V"_s, u"GMMN"_s, u"CASABLANCA/TIT MELLIL"_s, u"GMMT"_s})
            QVERIFY2(program.has(shown), qPrintable(shown));
        QVERIFY(!program.has(u"MARRAKECH/Ménara"_s));
        program.snap(u"search"_s);

        // The charts of CASABLANCA/Mohammed V, by category.
        JOURNEY(program, program.click(u"CASABLANCA/Mohammed V"_s));
        JOURNEY(program, program.waitFor(u"Carte d’aérodrome / Hélistation – OACI"_s));
        for (const QString& shown : {u"AD2GMMN15"_s, u"Carte de stationnement et d’accostage d’aéronef – OACI"_s,
                                     u"AD2GMMN17"_s})
            QVERIFY2(program.has(shown), qPrintable(shown));
        JOURNEY(program, program.waitGone(u"CASABLANCA/TIT MELLIL"_s));
        program.snap(u"charts"_s);

        // The chart in the viewer, fetched from the repository.
        JOURNEY(program, program.click(u"AD2GMMN15"_s));
        JOURNEY(program, program.waitFor(u"Document"_s));
        JOURNEY(program, program.waitGone(u"Carte d’aérodrome / Hélistation – OACI"_s));
        QVERIFY(program.has(u"AD2GMMN15"_s));
        QVERIFY(QTest::qWaitFor([&] { return viewValue(program, u"controller.pageCount"_s).toInt() == 4; }, 60000));
        QCOMPARE(repository.requests().last().path, u"/repo/documents/aerodromes/AD2GMMN15.pdf"_s);
        JOURNEY(program, badgeReads(program, u"1 / 4"_s));
        program.snap(u"viewer"_s);

        // Zoom in, then out again.
        const double fitted = zoomOf(program);
        QVERIFY(fitted > 0);
        JOURNEY(program, program.click(u"Zoom avant"_s));
        QVERIFY(waitZoom(program, [fitted](double zoom) { return zoom > fitted * 1.1; }));
        const double zoomed = zoomOf(program);
        program.snap(u"zoomed-in"_s);
        JOURNEY(program, program.click(u"Zoom arrière"_s));
        QVERIFY(waitZoom(program, [zoomed](double zoom) { return zoom < zoomed / 1.1; }));
        JOURNEY(program, program.click(u"Zoom arrière"_s));
        QVERIFY(waitZoom(program, [fitted](double zoom) { return zoom < fitted / 1.1; }));
        program.snap(u"zoomed-out"_s);

        // The word, whatever its case, on two pages. The first "next" goes to the first match,
        // the second brings the third page.
        JOURNEY(program, program.click(u"Rechercher"_s));
        JOURNEY(program, program.fill(u"Search..."_s, u"Runway"_s));
        JOURNEY(program, program.key(Qt::Key_Return));
        JOURNEY(program, program.waitFor(u"1 / 2"_s));
        JOURNEY(program, program.click(u"Occurrence suivante"_s));
        JOURNEY(program, program.click(u"Occurrence suivante"_s));
        JOURNEY(program, program.waitFor(u"2 / 2"_s));
        JOURNEY(program, badgeReads(program, u"3 / 4"_s));
        program.snap(u"match"_s);
        JOURNEY(program, program.click(u"Occurrence précédente"_s));
        JOURNEY(program, program.waitFor(u"1 / 2"_s));
        JOURNEY(program, badgeReads(program, u"1 / 4"_s));
        // A word that is not there: no match controls.
        JOURNEY(program, program.fill(u"Search..."_s, u"taxiway"_s));
        JOURNEY(program, program.key(Qt::Key_Return));
        JOURNEY(program, program.waitGone(u"Occurrence suivante"_s));
        JOURNEY(program, program.click(u"Fermer la recherche"_s));
        JOURNEY(program, program.waitGone(u"Search..."_s));

        // Back to the charts, the hub, and out.
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, program.waitFor(u"Carte d’aérodrome / Hélistation – OACI"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, program.waitFor(u"CASABLANCA/TIT MELLIL"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
    }
};

QTEST_MAIN(JourneyAerodromes)
#include "journey_aerodromes.moc"
