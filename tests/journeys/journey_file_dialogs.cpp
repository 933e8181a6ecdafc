// Every file dialog of the program, as a pilot meets them: each opened under its title in the
// pilot's home (the avatar) or documents folder (the briefing's files), whatever folder the
// program was started in, and cancelled (the page stays as it was), then used once to choose a
// file (its effect shows): the avatar of the settings, the navigation log's template saved and
// a log imported for preview, the flight plan imported. The background image of the settings
// is chosen among the program's own pictures. The program lives on through all of it.
#include "JourneyProgram.h"
#include "JourneySteps.h"
#include "ImageBytes.h"
#include "PdfFixture.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The mean colour of a rectangle of a screenshot.
QColor meanColour(const QString& png, const QRect& area)
{
    const QImage image(png);
    if (image.isNull())
        return {};
    const QRect inside = area.intersected(image.rect());
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

// The mean colour of the bottom left corner of a screenshot, where only the background shows.
QColor cornerColour(const QString& png)
{
    const QSize size = QImage(png).size();
    return meanColour(png, QRect(20, size.height() - 120, 200, 80));
}

// The names shown, without the passing message of the message bar.
QStringList namesWithout(JourneyProgram& program, const QString& message)
{
    QStringList names = program.names();
    names.removeAll(message);
    return names;
}

} // namespace

class JourneyFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void everyFileDialog()
    {
        JourneyProgram program;
        const QString home = program.home();
        // What the pilot keeps on this machine.
        QVERIFY(writeFile(home + u"/Pictures/avatar-rouge.png"_s, imageBytes(QSize(240, 240), QColor(220, 20, 20))));
        QVERIFY(writeFile(home + u"/Pictures/notes.txt"_s, "not an image"));
        QVERIFY(writeFile(home + u"/Documents/LOGs/log-GMMB-GMFF.pdf"_s,
                          PdfFixture::build({{u"LOG DE NAVIGATION GMMB - GMFF"_s}})));
        QVERIFY(writeFile(home + u"/Documents/Plans de vol/plan-GMMB-GMFF.pdf"_s,
                          PdfFixture::build({{u"PLAN DE VOL GMMB - GMFF"_s}})));
        QVERIFY(QDir().mkpath(home + u"/Documents/Modeles"_s));
        // Started from a terminal in another folder: the choosers still open in the pilot's
        // own folders.
        QTemporaryDir elsewhere;
        QVERIFY(QDir().mkpath(elsewhere.filePath(u"Dossier de travail"_s)));
        program.setWorkingDirectory(elsewhere.path());
        // The chooser shows the folders of `shown` (and none of the working folder's), under
        // its title.
        const auto opensIn = [&](const QString& title, const QStringList& shown) {
            JOURNEY(program, program.waitFor(title));
            for (const QString& folder : shown)
                JOURNEY(program, program.waitFor(folder));
            QVERIFY(!program.has(u"Dossier de travail"_s));
        };

        JOURNEY(program, program.start());
        JourneySteps::signUp(program, u"Yasmine Pilote"_s, u"yasmine@example.com"_s, u"stratus-77"_s);
        if (QTest::currentTestFailed())
            return;

        // --- The avatar: the pencil on the picture of the settings.
        JOURNEY(program, program.click(u"MON COMPTE"_s));
        JOURNEY(program, program.clickRole(u"Paramètres"_s, u"button"_s));
        JOURNEY(program, program.waitFor(u"Changer la photo de profil"_s));
        JOURNEY(program, program.settle());
        QVERIFY(!program.has(u"Photo de profil"_s));
        const QStringList settingsShown = program.names();
        program.snap(u"settings"_s);

        JOURNEY(program, program.click(u"Changer la photo de profil"_s));
        JourneySteps::waitForFileDialog(program);
        if (QTest::currentTestFailed())
            return;
        opensIn(u"Choisir une photo de profil"_s, {u"Pictures"_s, u"Documents"_s});
        if (QTest::currentTestFailed())
            return;
        program.snap(u"avatar-dialog"_s);
        JourneySteps::cancelFileDialog(program);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(program.names(), settingsShown);
        QVERIFY(!program.has(u"Photo de profil"_s));

        JOURNEY(program, program.click(u"Changer la photo de profil"_s));
        JourneySteps::waitForFileDialog(program);
        if (QTest::currentTestFailed())
            return;
        JourneySteps::openFolders(program, home, {u"Pictures"_s});
        if (QTest::currentTestFailed())
            return;
        JOURNEY(program, program.waitFor(u"avatar-rouge.png"_s));
        // The images filter leaves other files out.
        QVERIFY(!program.has(u"notes.txt"_s));
        program.snap(u"avatar-folder"_s);
        JourneySteps::chooseFile(program, u"avatar-rouge.png"_s);
        if (QTest::currentTestFailed())
            return;
        JOURNEY(program, program.waitFor(u"Photo de profil"_s));
        // The picture is drawn: the middle of the circle is the red of the file.
        JOURNEY(program, QTest::qWaitFor([&] {
            const QColor seen = meanColour(program.snap(u"avatar-chosen"_s), JourneySteps::rectOf(program.item(u"Photo de profil"_s)).adjusted(30, 30, -30, -30));
            return seen.red() > 180 && seen.green() < 70 && seen.blue() < 70;
        }, 30000));

        // --- The background: one of the program's pictures, chosen from the strip.
        JOURNEY(program, program.waitFor(u"Arrière-plan Night cockpit"_s));
        QVERIFY(program.control(u"Arrière-plan background_desktop"_s).value(u"checked"_s).toBool());
        const QColor before = cornerColour(program.snap(u"background-before"_s));
        JOURNEY(program, program.click(u"Arrière-plan Night cockpit"_s));
        JOURNEY(program, QTest::qWaitFor([&] { return program.control(u"Arrière-plan Night cockpit"_s).value(u"checked"_s).toBool(); }, 30000));
        QVERIFY(!program.control(u"Arrière-plan background_desktop"_s).value(u"checked"_s).toBool());
        JOURNEY(program, QTest::qWaitFor([&] {
            // Drawn, not the black of the moment it changes.
            const QColor after = cornerColour(program.snap(u"background-after"_s));
            return std::abs(after.red() - before.red()) + std::abs(after.green() - before.green()) + std::abs(after.blue() - before.blue()) > 12
                   && after.red() + after.green() + after.blue() > 30;
        }, 30000));

        // --- The navigation log and the flight plan, the only sections of a dossier.
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, program.waitFor(u"Mon Profil"_s));
        program.snap(u"profile"_s);
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, program.click(u"DOSSIER DE VOL"_s));
        JOURNEY(program, program.waitFor(u"OPTIONS DU DOSSIER"_s));
        for (const QString& section : {u"METAR / TAF / SIGMET"_s, u"Carte TEMSI"_s, u"Carte WINTEM"_s, u"NOTAMs"_s,
                                       u"Masse et Centrage"_s}) {
            JOURNEY(program, program.click(section));
            JOURNEY(program, QTest::qWaitFor([&] { return !program.control(section).value(u"checked"_s).toBool(); }, 30000));
        }
        JOURNEY(program, program.click(u"Générer Dossier De VOL"_s));
        JOURNEY(program, program.waitFor(u"Download Excel LOG"_s));
        JOURNEY(program, program.waitFor(u"Import a PDF to preview it here."_s));
        JOURNEY(program, program.settle());
        const QStringList navLogShown = program.names();
        program.snap(u"navlog"_s);

        // The template: cancelled, nothing is written; saved, it lies where the pilot chose.
        JOURNEY(program, program.click(u"Download Excel LOG"_s));
        JourneySteps::waitForFileDialog(program);
        if (QTest::currentTestFailed())
            return;
        program.snap(u"template-dialog"_s);
        JourneySteps::cancelFileDialog(program);
        if (QTest::currentTestFailed())
            return;
        JOURNEY(program, program.waitFor(u"Download canceled."_s));
        QCOMPARE(namesWithout(program, u"Download canceled."_s), navLogShown);
        QVERIFY(QDir(home + u"/Documents"_s).entryList({u"*.xlsx"_s}, QDir::Files).isEmpty());

        JOURNEY(program, program.click(u"Download Excel LOG"_s));
        JourneySteps::waitForFileDialog(program);
        if (QTest::currentTestFailed())
            return;
        JourneySteps::openFolders(program, home, {u"Documents"_s, u"Modeles"_s});
        if (QTest::currentTestFailed())
            return;
        // The dialog offered the log's name; in another folder the pilot gives it again.
        JOURNEY(program, program.fill(u"File name"_s, u"Nav_LOG.xlsx"_s));
        JOURNEY(program, program.key(Qt::Key_Return));
        JOURNEY(program, QTest::qWaitFor([&] { return program.control(u"Save"_s, u"button"_s).value(u"enabled"_s).toBool(); }, 30000));
        program.snap(u"template-folder"_s);
        JOURNEY(program, program.clickRole(u"Save"_s, u"button"_s));
        JourneySteps::waitForFileDialogGone(program);
        if (QTest::currentTestFailed())
            return;
        JOURNEY(program, program.waitFor(u"Log downloaded successfully!"_s));
        const QByteArray saved = readFile(home + u"/Documents/Modeles/Nav_LOG.xlsx"_s);
        QVERIFY(!saved.isEmpty());
        QCOMPARE(saved, readFile(QStringLiteral(SKYVANE_SOURCE_DIR "/assets/templates/Nav LOG.xlsx")));
        QVERIFY(saved.startsWith("PK"));

        // A log imported for preview: cancelled, still the hint; chosen, its preview.
        JOURNEY(program, program.click(u"Import PDF for Preview"_s));
        JourneySteps::waitForFileDialog(program);
        if (QTest::currentTestFailed())
            return;
        opensIn(u"Import Navigation Log PDF"_s, {u"LOGs"_s, u"Plans de vol"_s, u"Modeles"_s});
        if (QTest::currentTestFailed())
            return;
        program.snap(u"navlog-import-dialog"_s);
        JourneySteps::cancelFileDialog(program);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(program.has(u"Import a PDF to preview it here."_s));
        JOURNEY(program, program.click(u"Import PDF for Preview"_s));
        JourneySteps::openThroughDialog(program, home, {u"Documents"_s, u"LOGs"_s}, u"log-GMMB-GMFF.pdf"_s);
        if (QTest::currentTestFailed())
            return;
        JOURNEY(program, program.waitGone(u"Import a PDF to preview it here."_s));
        JOURNEY(program, JourneySteps::previewDrawn(program, u"navlog-preview"_s));

        // --- The flight plan: cancelled, the two ways stay; chosen, its preview.
        JOURNEY(program, program.click(u"Continue"_s));
        JOURNEY(program, program.waitFor(u"Import My Own Flight Plan"_s));
        JOURNEY(program, program.settle());
        const QStringList planShown = program.names();
        JOURNEY(program, program.click(u"Import My Own Flight Plan"_s));
        JourneySteps::waitForFileDialog(program);
        if (QTest::currentTestFailed())
            return;
        opensIn(u"Import Flight Plan PDF"_s, {u"LOGs"_s, u"Plans de vol"_s});
        if (QTest::currentTestFailed())
            return;
        program.snap(u"plan-dialog"_s);
        JourneySteps::cancelFileDialog(program);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(program.names(), planShown);
        JOURNEY(program, program.click(u"Import My Own Flight Plan"_s));
        JourneySteps::openThroughDialog(program, home, {u"Documents"_s, u"Plans de vol"_s}, u"plan-GMMB-GMFF.pdf"_s);
        if (QTest::currentTestFailed())
            return;
        JOURNEY(program, program.waitFor(u"Clear Selection"_s));
        QVERIFY(!program.has(u"Import My Own Flight Plan"_s));
        JOURNEY(program, JourneySteps::previewDrawn(program, u"plan-preview"_s));

        // Back at the hub, the program ends as asked.
        JOURNEY(program, program.click(u"Quitter"_s));
        JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
    }
};

// A GUI application: the fixture PDFs are drawn with fonts.
QTEST_MAIN(JourneyFileDialogs)
#include "journey_file_dialogs.moc"
