// A pilot runs the Q/R flash cards of one category from the CPL hub: each card's answer
// revealed (by the button, the space bar or the round button on the card), known or not yet,
// to the final score; then back to the selection and out. A card bookmarked with a note is
// still in "Favoris", and in the cloud, after the program is killed and started again.
#include "JourneyProgram.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kCategory = u"METEOROLOGIE"_s;

// The cards of one heading of the bank: question to answer, as the bank file writes them.
QHash<QString, QString> bankCards(const QString& heading)
{
    QFile file(QStringLiteral(SKYVANE_SOURCE_DIR "/assets/qr_data.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression numbered(uR"(^\d+\.\s*(.*\?)$)"_s);
    static const QRegularExpression headingLine(uR"(^[A-Z][A-Z ]+$)"_s);
    QHash<QString, QString> cards;
    QString section;
    QString question;
    QStringList answer;
    const auto close = [&] {
        if (section == heading && !question.isEmpty())
            cards.insert(question, answer.join(u'\n'));
        question.clear();
        answer.clear();
    };
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (headingLine.match(line).hasMatch()) {
            close();
            section = line;
        } else if (const QRegularExpressionMatch m = numbered.match(line); m.hasMatch()) {
            close();
            question = m.captured(1);
        } else if (!question.isEmpty()) {
            answer << line;
        }
    }
    close();
    return cards;
}

// The ids of the documents of users/*/<collection> in the program's embedded cloud.
QStringList cloudIds(const QString& database, const QString& collection)
{
    QStringList ids;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"journey"_s);
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(u"SELECT path FROM documents WHERE path LIKE ?"_s);
            q.addBindValue(u"users/%/"_s + collection + u"/%"_s);
            if (q.exec())
                while (q.next())
                    ids << q.value(0).toString().section(u'/', 3);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"journey"_s);
    return ids;
}

} // namespace

class JourneyFlashcards : public QObject {
    Q_OBJECT

    // The page showing `arrived` has come and the one showing `left` is gone: the move between
    // them is over, so nothing slides under the pointer any more.
    static bool moved(JourneyProgram& program, const QString& arrived, const QString& left)
    {
        return program.waitFor(arrived) && program.waitGone(left);
    }


    // Waits until the named control can be pressed, then presses it.
    static bool press(JourneyProgram& program, const QString& name)
    {
        return QTest::qWaitFor([&] { return program.item(name).value(u"enabled"_s).toBool(); }, 30000)
               && program.clickRole(name, u"button"_s);
    }

private slots:
    void bookmarkWithANoteSurvivesARestart()
    {
        const QHash<QString, QString> cards = bankCards(kCategory);
        const QString note = u"Revoir l'atmosphère type"_s;
        JourneyProgram program;
        JOURNEY(program, program.start());
        JOURNEY(program, program.signUp(u"Nadia Pilote"_s, u"nadia@example.com"_s, u"cirrus-31"_s));
        JOURNEY(program, program.waitGone(u"Créer un compte"_s));
        JOURNEY(program, program.click(u"CPL"_s));
        JOURNEY(program, moved(program, u"Licence de Pilote Commercial"_s, u"DOSSIER DE VOL"_s));
        JOURNEY(program, program.click(u"Q/R"_s));
        JOURNEY(program, moved(program, u"Sélectionnez des catégories"_s, u"Licence de Pilote Commercial"_s));
        JOURNEY(program, program.clickRole(kCategory, u"checkbox"_s));
        JOURNEY(program, press(program, u"Lancer le quiz"_s));
        JOURNEY(program, moved(program, u"1 / %1"_s.arg(qMin(10, int(cards.size()))), u"Sélectionnez des catégories"_s));

        // The first card, bookmarked with a note; its answer runs over several lines.
        QString question;
        QVERIFY(QTest::qWaitFor([&] {
            for (const QString& name : program.names())
                if (cards.contains(name))
                    question = name;
            return !question.isEmpty();
        }, 30000));
        QVERIFY2(cards.value(question).contains(u'\n'), qPrintable(question));
        JOURNEY(program, press(program, u"Ajouter aux favoris"_s));
        JOURNEY(program, program.waitFor(u"Retirer des favoris"_s));
        JOURNEY(program, press(program, u"Note personnelle"_s));
        JOURNEY(program, program.fill(u"Écrivez votre note ici... (facultatif)"_s, note));
        JOURNEY(program, program.clickRole(u"Enregistrer"_s, u"button"_s));
        JOURNEY(program, program.waitGone(u"Écrivez votre note ici... (facultatif)"_s));
        QVERIFY(program.has(u"Retirer des favoris"_s));
        program.kill();

        // Started again, still signed in: the bookmark and its note are in "Favoris".
        JOURNEY(program, program.start());
        JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));
        JOURNEY(program, program.click(u"CPL"_s));
        JOURNEY(program, moved(program, u"Licence de Pilote Commercial"_s, u"DOSSIER DE VOL"_s));
        JOURNEY(program, program.click(u"QCMs"_s));
        JOURNEY(program, moved(program, u"Sélectionnez des catégories"_s, u"Licence de Pilote Commercial"_s));
        JOURNEY(program, program.clickRole(u"Favoris"_s, u"button"_s));
        JOURNEY(program, program.waitFor(u"1 favoris enregistrés"_s));
        QVERIFY(program.has(question));
        QVERIFY(program.has(u"Note: "_s + note));
        program.snap(u"bookmark-after-restart"_s);
        // The cloud holds it, under the id that holds the card's answer.
        const QStringList ids = cloudIds(program.dataDir() + u"/cloud/cloud.db"_s, u"bookmarks"_s);
        QCOMPARE(ids.size(), 1);
        QVERIFY2(ids[0].startsWith(u"qr|"_s) && ids[0].contains(QString(question).replace(u'/', u'_')) && ids[0].contains(u'\n'), qPrintable(ids[0]));
        program.kill();
    }

    void runOfOneCategoryToItsScore()
    {
        const QHash<QString, QString> cards = bankCards(kCategory);
        QVERIFY(cards.size() >= 3);
        const int total = int(cards.size());
        // The count starts at 10 and is kept within the ticked cards.
        const int drawn = qMin(10, total);

        JourneyProgram program;
        JOURNEY(program, program.start());
        JOURNEY(program, program.signUp(u"Karim Pilote"_s, u"karim@example.com"_s, u"nimbus-23"_s));
        JOURNEY(program, program.waitGone(u"Créer un compte"_s));

        // The hub, the CPL entry, the Q/R selection with one category ticked.
        JOURNEY(program, program.click(u"CPL"_s));
        JOURNEY(program, moved(program, u"Licence de Pilote Commercial"_s, u"DOSSIER DE VOL"_s));
        JOURNEY(program, program.click(u"Q/R"_s));
        JOURNEY(program, moved(program, u"Sélectionnez des catégories"_s, u"Licence de Pilote Commercial"_s));
        JOURNEY(program, program.waitFor(kCategory));
        QVERIFY(!program.has(u"Nombre de questions"_s));
        QVERIFY(!program.item(u"Lancer le quiz"_s).value(u"enabled"_s).toBool());
        JOURNEY(program, program.clickRole(kCategory, u"checkbox"_s));
        JOURNEY(program, program.waitFor(u"Nombre de questions"_s));
        QVERIFY(program.has(u"max: %1"_s.arg(total)));
        QVERIFY(program.has(u"%1 questions"_s.arg(total)));
        program.snap(u"selection"_s);
        JOURNEY(program, press(program, u"Lancer le quiz"_s));
        JOURNEY(program, moved(program, u"1 / %1"_s.arg(drawn), u"Sélectionnez des catégories"_s));

        // Every card: its question, its answer once revealed, known on even cards.
        QSet<QString> seen;
        int known = 0;
        for (int i = 0; i < drawn; ++i) {
            JOURNEY(program, program.waitFor(u"%1 / %2"_s.arg(i + 1).arg(drawn)));
            QString question;
            QVERIFY(QTest::qWaitFor([&] {
                const QStringList shown = program.names();
                for (const QString& name : shown)
                    if (cards.contains(name))
                        question = name;
                return !question.isEmpty();
            }, 30000));
            QVERIFY2(!seen.contains(question), qPrintable(question));
            seen.insert(question);
            QVERIFY(!program.has(cards.value(question)));
            JOURNEY(program, program.waitGone(u"Je savais"_s));
            if (i == 1) {
                JOURNEY(program, program.key(Qt::Key_Space));
            } else if (i == 2) {
                JOURNEY(program, press(program, u"Afficher"_s));
            } else {
                JOURNEY(program, press(program, u"Afficher la réponse"_s));
            }
            JOURNEY(program, program.waitFor(cards.value(question)));
            if (i == 0)
                program.snap(u"revealed"_s);
            const bool knew = i % 2 == 0;
            known += knew ? 1 : 0;
            JOURNEY(program, press(program, knew ? u"Je savais"_s : u"Pas encore"_s));
        }
        QCOMPARE(seen.size(), drawn);

        // The final dialog with the score, and the share of cards known.
        JOURNEY(program, program.waitFor(u"Quiz Complete!"_s));
        JOURNEY(program, program.waitFor(u"Your final score is: %1 / %2"_s.arg(known).arg(drawn)));
        QVERIFY(program.has(u"%1%"_s.arg(qRound(100.0 * known / drawn))));
        program.snap(u"final"_s);
        JOURNEY(program, press(program, u"OK"_s));
        JOURNEY(program, program.waitGone(u"Quiz Complete!"_s));
        JOURNEY(program, moved(program, u"Sélectionnez des catégories"_s, u"%1 / %2"_s.arg(drawn).arg(drawn)));
        QVERIFY(program.has(u"max: %1"_s.arg(total)));

        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, moved(program, u"Licence de Pilote Commercial"_s, u"Sélectionnez des catégories"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, moved(program, u"QUITTER"_s, u"Licence de Pilote Commercial"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(JourneyFlashcards)
#include "journey_flashcards.moc"
