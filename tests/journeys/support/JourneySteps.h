#pragma once
// Steps that several journeys take as a user takes them: a new account to reach the hub, and
// the Qt Quick file dialog, walked by the names it shows. Each fails the test as JOURNEY does;
// the caller stops when QTest::currentTestFailed().
#include "JourneyProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QtTest>

namespace JourneySteps {

// Signs a new pilot up and waits for the home hub.
inline void signUp(JourneyProgram& program, const QString& name, const QString& email, const QString& password)
{
    using namespace Qt::StringLiterals;
    JOURNEY(program, program.waitFor(u"Content de vous revoir"_s));
    JOURNEY(program, program.click(u"Pas de compte ? S'inscrire"_s));
    JOURNEY(program, program.waitFor(u"Créer un compte"_s));
    JOURNEY(program, program.fill(u"Nom"_s, name));
    JOURNEY(program, program.fill(u"Email"_s, email));
    JOURNEY(program, program.fill(u"Mot de passe"_s, password));
    JOURNEY(program, program.fill(u"Confirmez le mot de passe"_s, password));
    JOURNEY(program, program.clickRole(u"S'inscrire"_s, u"button"_s));
    JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));
}

// The file dialog is open: its Cancel button and the list of the folder it shows.
inline bool fileDialogShown(JourneyProgram& program)
{
    using namespace Qt::StringLiterals;
    return !program.control(u"Cancel"_s, u"button"_s).isEmpty();
}

inline void waitForFileDialog(JourneyProgram& program)
{
    using namespace Qt::StringLiterals;
    JOURNEY(program, QTest::qWaitFor([&] { return fileDialogShown(program) || !program.isRunning(); }, 60000)
                         && program.isRunning() && program.waitFor(u"Filter"_s));
}

inline void waitForFileDialogGone(JourneyProgram& program)
{
    JOURNEY(program, QTest::qWaitFor([&] { return !fileDialogShown(program) || !program.isRunning(); }, 60000)
                         && program.isRunning());
}

// Opens the folders of `path` (below `home`) one after the other from the dialog's list, by
// double clicks on their names, from where the dialog shows: from a folder of `path` that the
// folder bar shows, else from `home` by its button in the folder bar when the list does not
// show the first folder (a file dialog opens where it likes).
inline void openFolders(JourneyProgram& program, const QString& home, const QStringList& path)
{
    using namespace Qt::StringLiterals;
    qsizetype from = 0;
    for (qsizetype i = path.size() - 1; i >= 0 && from == 0; --i)
        if (!program.control(path.at(i), u"button"_s).isEmpty())
            from = i + 1;
    if (from == 0 && !program.has(path.value(0))) {
        JOURNEY(program, program.clickRole(QFileInfo(home).fileName(), u"button"_s));
        JOURNEY(program, program.waitFor(path.value(0)));
    }
    for (qsizetype i = from; i < path.size(); ++i) {
        const QString& folder = path.at(i);
        JOURNEY(program, program.waitFor(folder));
        JOURNEY(program, program.doubleClick(folder, u"text"_s));
        // Inside it, the folder bar shows its name as a button.
        JOURNEY(program, QTest::qWaitFor([&] { return !program.control(folder, u"button"_s).isEmpty(); }, 30000));
    }
}

// Chooses `file` in the folder shown: a click on its name, then Open (or Save).
inline void chooseFile(JourneyProgram& program, const QString& file, const QString& accept = QStringLiteral("Open"))
{
    using namespace Qt::StringLiterals;
    JOURNEY(program, program.clickRole(file, u"text"_s));
    JOURNEY(program, QTest::qWaitFor([&] { return program.control(accept, u"button"_s).value(u"enabled"_s).toBool(); }, 30000));
    JOURNEY(program, program.clickRole(accept, u"button"_s));
    waitForFileDialogGone(program);
}

// The file dialog opens; through the folders `path` below `home`, `file` is opened.
inline void openThroughDialog(JourneyProgram& program, const QString& home, const QStringList& path, const QString& file)
{
    waitForFileDialog(program);
    if (QTest::currentTestFailed())
        return;
    openFolders(program, home, path);
    if (QTest::currentTestFailed())
        return;
    chooseFile(program, file);
}

inline void cancelFileDialog(JourneyProgram& program)
{
    using namespace Qt::StringLiterals;
    JOURNEY(program, program.clickRole(u"Cancel"_s, u"button"_s));
    waitForFileDialogGone(program);
}

// Where an item is shown, in the window's pixels.
inline QRect rectOf(const QJsonObject& item)
{
    using namespace Qt::StringLiterals;
    return {item[u"x"_s].toInt(), item[u"y"_s].toInt(), item[u"w"_s].toInt(), item[u"h"_s].toInt()};
}

// The pixels of a screenshot's rectangle dark enough to be printed text.
inline int darkPixels(const QString& png, const QRect& area)
{
    const QImage image(png);
    int n = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            n += image.pixelColor(x, y).lightness() < 80 ? 1 : 0;
    return n;
}

// The PDF preview of a wizard step shows the page: its text is drawn. Each look leaves a
// screenshot named `step`.
inline bool previewDrawn(JourneyProgram& program, const QString& step)
{
    using namespace Qt::StringLiterals;
    return QTest::qWaitFor(
        [&] {
            const QJsonObject preview = program.item(u"PDF preview"_s);
            return !preview.isEmpty() && darkPixels(program.snap(step), rectOf(preview)) > 100;
        },
        30000);
}

} // namespace JourneySteps
