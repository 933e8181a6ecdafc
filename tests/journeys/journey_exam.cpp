// A pilot studies a QCM category, bookmarks a question with a note and finds it in "Favoris";
// then sits a timed exam, the program is killed half-way and started again, the exam goes on
// from "Mes examens" with its answers and its time, is submitted, and its results, history
// entry and review show the answers given on both sides of the crash. An exam of one account
// left by a crash never shows for, nor reaches the cloud space of, the next account.
#include "JourneyProgram.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kCategory = u"Météorologie"_s;
const QString kNote = u"Revoir le QNH"_s;

struct BankQuestion {
    QString caption;
    QStringList options;
    int correct = 0;
};

// The category's questions as the bank holds them, by the text the screen shows.
QHash<QString, BankQuestion> bankCategory(const QString& category)
{
    QFile file(QStringLiteral(SKYVANE_SOURCE_DIR "/assets/qcm_data.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, BankQuestion> out;
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).object().value(category).toArray();
    for (const QJsonValue& v : list) {
        BankQuestion q;
        q.caption = v[u"question"_s].toString().section(u"IMG:::"_s, 0, 0).trimmed();
        for (const QJsonValue& o : v[u"options"_s].toArray())
            q.options << o.toString();
        q.correct = v[u"correctOptionIndex"_s].toInt();
        out.insert(q.caption, q);
    }
    return out;
}

QString optionName(const BankQuestion& q, int index)
{
    return QString(QChar(u'A' + index)) + u" - "_s + q.options.at(index);
}

// A wrong option of the question.
int wrongOf(const BankQuestion& q)
{
    return q.correct == 0 ? 1 : 0;
}

// "mm:ss" as seconds, or -1.
int seconds(const QString& text)
{
    static const QRegularExpression clock(uR"((\d{2,3}):(\d{2}))"_s);
    const QRegularExpressionMatch m = clock.match(text);
    return m.hasMatch() ? m.captured(1).toInt() * 60 + m.captured(2).toInt() : -1;
}

// The values of the first column of `sql` over the program's embedded cloud.
QStringList cloudColumn(const QString& database, const QString& sql, const QVariantList& values)
{
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"journey"_s);
        db.setDatabaseName(database);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            if (q.exec())
                while (q.next())
                    out << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"journey"_s);
    return out;
}

} // namespace

class JourneyExam : public QObject {
    Q_OBJECT

    QHash<QString, BankQuestion> bank;
    // An exam holds every question of its categories.
    int total = 0;

    // The bank question the run shows.
    QString shownQuestion(JourneyProgram& program)
    {
        const QStringList shown = program.names();
        for (const QString& name : shown)
            if (bank.contains(name))
                return name;
        return {};
    }

    // What the exam clock shows, in seconds.
    int clock(JourneyProgram& program)
    {
        static const QRegularExpression pattern(uR"(^\d{2,3}:\d{2}$)"_s);
        const QStringList shown = program.names();
        for (const QString& name : shown)
            if (pattern.match(name).hasMatch())
                return seconds(name);
        return -1;
    }

    // The name of the first item shown whose name starts so.
    static QString startingWith(JourneyProgram& program, const QString& prefix)
    {
        const QStringList shown = program.names();
        for (const QString& name : shown)
            if (name.startsWith(prefix))
                return name;
        return {};
    }

    // Answers the exam question shown, right or wrong, and waits for the next one unless told
    // not to; returns the question, or an empty text when a step failed.
    QString answerExam(JourneyProgram& program, int number, bool right, QHash<QString, int>& given, bool waitNext = true)
    {
        if (!program.waitFor(u"Question %1 / %2"_s.arg(number).arg(total)))
            return {};
        QString caption;
        if (!QTest::qWaitFor([&] { return !(caption = shownQuestion(program)).isEmpty(); }, 30000))
            return {};
        const BankQuestion& q = bank.value(caption);
        const int choice = right ? q.correct : wrongOf(q);
        if (!program.clickRole(optionName(q, choice), u"button"_s))
            return {};
        given.insert(caption, choice);
        if (!waitNext)
            return caption;
        return program.waitFor(number < total ? u"Question %1 / %2"_s.arg(number + 1).arg(total) : u"Your Score"_s) ? caption
                                                                                                          : QString();
    }

    // A score of the exam as a whole percentage.
    int percent(int right) const { return qRound(100.0 * right / total); }

    // Turns the wheel over the review's list until an item whose name starts so is made.
    static bool scrollUntil(JourneyProgram& program, const QString& name)
    {
        for (int turn = 0; turn < 30; ++turn) {
            if (QTest::qWaitFor([&] { return !startingWith(program, name).isEmpty(); }, turn == 0 ? 100 : 3000))
                return true;
            QString over;
            const QJsonArray items = program.items();
            for (const QJsonValue& item : items)
                if (item[u"shown"_s].toBool() && item[u"name"_s].toString().startsWith(u"Réponse correcte: "_s))
                    over = item[u"name"_s].toString();
            if (over.isEmpty() || !program.scroll(over, -240))
                return false;
        }
        return !startingWith(program, name).isEmpty();
    }

    // The page showing `arrived` has come and the one showing `left` is gone: the move between
    // them is over, so nothing slides under the pointer any more.
    static bool moved(JourneyProgram& program, const QString& arrived, const QString& left)
    {
        return program.waitFor(arrived) && program.waitGone(left);
    }


    // From the hub to the QCM category choice.
    static bool openQcm(JourneyProgram& program)
    {
        return program.click(u"CPL"_s) && moved(program, u"Licence de Pilote Commercial"_s, u"DOSSIER DE VOL"_s)
               && program.click(u"QCMs"_s) && moved(program, u"Sélectionnez des catégories"_s, u"Licence de Pilote Commercial"_s);
    }

    static bool tickCategory(JourneyProgram& program)
    {
        return program.clickRole(kCategory, u"checkbox"_s) && program.waitFor(u"Commencer"_s);
    }

private slots:
    void initTestCase()
    {
        bank = bankCategory(kCategory);
        total = int(bank.size());
        // Eight answers, then a submission with questions left.
        QVERIFY(total >= 10);
    }

    void killedExamStaysWithItsAccount()
    {
        JourneyProgram program;
        JOURNEY(program, program.start());
        JOURNEY(program, program.signUp(u"Amine Pilote"_s, u"amine@example.com"_s, u"alto-42"_s));
        JOURNEY(program, program.waitGone(u"Créer un compte"_s));
        JOURNEY(program, openQcm(program));
        JOURNEY(program, tickCategory(program));
        JOURNEY(program, program.click(u"Examen"_s));
        JOURNEY(program, program.waitFor(u"Durée d'examen"_s));
        JOURNEY(program, program.click(u"Commencer"_s));
        JOURNEY(program, moved(program, u"Question 1 / %1"_s.arg(total), u"Sélectionnez des catégories"_s));
        QHash<QString, int> given;
        JOURNEY(program, !answerExam(program, 1, true, given).isEmpty());
        // Two beats of the clock after the answer: its snapshot is on disk.
        QVERIFY(QTest::qWaitFor([&] { return clock(program) > 0; }, 30000));
        const int at = clock(program);
        QVERIFY(QTest::qWaitFor([&] { return clock(program) > 0 && clock(program) <= at - 2; }, 30000));
        program.kill();

        // Started again as A, then signed out; B signs up on the same machine.
        JOURNEY(program, program.start());
        JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));
        JOURNEY(program, program.click(u"MON COMPTE"_s));
        JOURNEY(program, program.click(u"DÉCONNEXION"_s));
        JOURNEY(program, program.waitFor(u"Content de vous revoir"_s));
        JOURNEY(program, program.signUp(u"Brahim Pilote"_s, u"brahim@example.com"_s, u"nimbo-77"_s));
        JOURNEY(program, program.waitGone(u"Créer un compte"_s));
        JOURNEY(program, openQcm(program));
        JOURNEY(program, program.click(u"Mes examens"_s));
        JOURNEY(program, moved(program, u"Aucun examen enregistré"_s, u"Sélectionnez des catégories"_s));
        QVERIFY(!program.has(u"In progress"_s));
        program.snap(u"history-of-b"_s);
        const QString database = program.dataDir() + u"/cloud/cloud.db"_s;
        const QStringList b = cloudColumn(database, u"SELECT uid FROM accounts WHERE email = ?"_s, {u"brahim@example.com"_s});
        QCOMPARE(b.size(), 1);
        QCOMPARE(cloudColumn(database, u"SELECT path FROM documents WHERE path LIKE ?"_s, {u"users/"_s + b[0] + u"/exams/%"_s}),
                 QStringList());

        // A, signed in again, finds the exam where it was left.
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, moved(program, u"Sélectionnez des catégories"_s, u"Aucun examen enregistré"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, moved(program, u"Licence de Pilote Commercial"_s, u"Sélectionnez des catégories"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, moved(program, u"DOSSIER DE VOL"_s, u"Licence de Pilote Commercial"_s));
        JOURNEY(program, program.click(u"MON COMPTE"_s));
        JOURNEY(program, program.click(u"DÉCONNEXION"_s));
        JOURNEY(program, program.waitFor(u"Content de vous revoir"_s));
        JOURNEY(program, program.signIn(u"amine@example.com"_s, u"alto-42"_s));
        JOURNEY(program, openQcm(program));
        JOURNEY(program, program.click(u"Mes examens"_s));
        JOURNEY(program, moved(program, u"In progress"_s, u"Sélectionnez des catégories"_s));
        QVERIFY(program.has(u"1/%1 (%2%)"_s.arg(total).arg(percent(1))));
        program.kill();
    }

    void studyBookmarkThenExamAcrossAKill()
    {
        JourneyProgram program;
        JOURNEY(program, program.start());
        JOURNEY(program, program.signUp(u"Yasmine Pilote"_s, u"yasmine@example.com"_s, u"stratus-17"_s));
        JOURNEY(program, program.waitGone(u"Créer un compte"_s));

        // A study run: an answer with its verdict, a bookmark with a note.
        JOURNEY(program, openQcm(program));
        JOURNEY(program, tickCategory(program));
        JOURNEY(program, program.click(u"Étude"_s));
        QVERIFY(program.has(u"max: %1"_s.arg(total)));
        JOURNEY(program, program.click(u"Plus"_s));
        program.snap(u"category"_s);
        JOURNEY(program, program.click(u"Commencer"_s));
        JOURNEY(program, moved(program, u"Question 1 / 2"_s, u"Sélectionnez des catégories"_s));
        QString studied;
        QVERIFY(QTest::qWaitFor([&] { return !(studied = shownQuestion(program)).isEmpty(); }, 30000));
        const BankQuestion& first = bank.value(studied);
        JOURNEY(program, program.clickRole(optionName(first, first.correct), u"button"_s));
        JOURNEY(program, program.waitFor(u"Bonne réponse"_s));
        QVERIFY(program.has(u"Réponse correcte: "_s + optionName(first, first.correct)));
        JOURNEY(program, program.click(u"Ajouter aux favoris"_s));
        JOURNEY(program, program.waitFor(u"Retirer des favoris"_s));
        JOURNEY(program, program.click(u"Ajouter/éditer une note"_s));
        JOURNEY(program, program.waitFor(u"Note personnelle"_s));
        JOURNEY(program, program.fill(u"Écrivez votre note ici…"_s, kNote));
        JOURNEY(program, program.waitFor(u"%1 caractères"_s.arg(kNote.size())));
        program.snap(u"note"_s);
        JOURNEY(program, program.click(u"Enregistrer"_s));
        JOURNEY(program, program.waitGone(u"Note personnelle"_s));
        QVERIFY(program.has(u"Retirer des favoris"_s));

        // A wrong answer on the next question.
        JOURNEY(program, program.click(u"Suivant"_s));
        JOURNEY(program, program.waitFor(u"Question 2 / 2"_s));
        QString second;
        QVERIFY(QTest::qWaitFor([&] { return (second = shownQuestion(program)) != studied && !second.isEmpty(); }, 30000));
        const BankQuestion& next = bank.value(second);
        JOURNEY(program, program.clickRole(optionName(next, wrongOf(next)), u"button"_s));
        JOURNEY(program, program.waitFor(u"Mauvaise réponse"_s));
        QVERIFY(program.has(u"Réponse correcte: "_s + optionName(next, next.correct)));
        QVERIFY(program.has(u"Ajouter aux favoris"_s));

        // The bookmark in "Favoris", with its note and its answer.
        JOURNEY(program, program.clickRole(u"Favoris"_s, u"button"_s));
        // Once the run under it is hidden, only the bookmarked question is listed.
        JOURNEY(program, moved(program, u"Note: "_s + kNote, second));
        QVERIFY(program.has(studied));
        QVERIFY(program.has(u"Catégorie: "_s + kCategory));
        QVERIFY(program.has(u"1 favoris enregistrés"_s));
        JOURNEY(program, program.clickRole(u"Afficher la réponse"_s, u"button"_s));
        JOURNEY(program, program.waitFor(u"Masquer la réponse"_s));
        for (const QString& option : first.options)
            QVERIFY2(program.has(option), qPrintable(option));
        program.snap(u"bookmarks"_s);
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, moved(program, u"Question 2 / 2"_s, u"Note: "_s + kNote));
        JOURNEY(program, program.click(u"Fermer"_s));
        JOURNEY(program, moved(program, u"Licence de Pilote Commercial"_s, u"Question 2 / 2"_s));

        // A timed exam of the whole category: five answers, four of them right, before the crash.
        JOURNEY(program, program.click(u"QCMs"_s));
        JOURNEY(program, moved(program, u"Sélectionnez des catégories"_s, u"Licence de Pilote Commercial"_s));
        JOURNEY(program, tickCategory(program));
        JOURNEY(program, program.click(u"Examen"_s));
        JOURNEY(program, program.waitFor(u"Durée d'examen"_s));
        QVERIFY(program.has(u"30 min"_s));
        JOURNEY(program, program.click(u"Commencer"_s));
        JOURNEY(program, moved(program, u"Question 1 / %1"_s.arg(total), u"Sélectionnez des catégories"_s));
        const int full = 30 * 60;
        QVERIFY(QTest::qWaitFor([&] { return clock(program) > 0; }, 30000));
        QVERIFY(clock(program) <= full);

        QHash<QString, int> given;
        QStringList order;
        const bool rights[8] = {true, false, true, true, true, false, true, true};
        for (int i = 0; i < 4; ++i) {
            const QString asked = answerExam(program, i + 1, rights[i], given);
            JOURNEY(program, !asked.isEmpty());
            order << asked;
        }
        // The fifth answer, and the crash in the pause before the next question.
        JOURNEY(program, program.waitFor(u"Question 5 / %1"_s.arg(total)));
        const int beforeKill = clock(program);
        QVERIFY(beforeKill > 0 && beforeKill < full);
        const QString fifth = answerExam(program, 5, rights[4], given, false);
        JOURNEY(program, !fifth.isEmpty());
        QVERIFY2(!order.contains(fifth), qPrintable(fifth));
        order << fifth;
        program.kill();

        // The same home: still signed in; the exam waits in "Mes examens" with its time and score.
        JOURNEY(program, program.start());
        JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));
        JOURNEY(program, openQcm(program));
        JOURNEY(program, program.click(u"Mes examens"_s));
        JOURNEY(program, moved(program, u"In progress"_s, u"Sélectionnez des catégories"_s));
        const QString resume = startingWith(program, u"Continue ("_s);
        const int stored = seconds(resume);
        QVERIFY2(stored > full / 2 && stored <= beforeKill, qPrintable(resume));
        QVERIFY(program.has(u"4/%1 (%2%)"_s.arg(total).arg(percent(4))));
        QVERIFY(program.has(kCategory));
        program.snap(u"history-in-progress"_s);

        // The exam goes on past the fifth answer, its clock where it stopped.
        JOURNEY(program, program.clickRole(resume, u"button"_s));
        JOURNEY(program, moved(program, u"Soumettre l'examen"_s, resume));
        QVERIFY(QTest::qWaitFor([&] { return clock(program) > 0; }, 30000));
        const int resumed = clock(program);
        QVERIFY2(resumed > full / 2 && resumed <= stored, qPrintable(QString::number(resumed)));
        program.snap(u"resumed"_s);
        JOURNEY(program, program.waitFor(u"Question 6 / %1"_s.arg(total)));
        QVERIFY(clock(program) <= resumed);

        // Three answers more, two right; the other questions left unanswered, then the submission.
        for (int i = 5; i < 8; ++i) {
            const QString asked = answerExam(program, i + 1, rights[i], given);
            JOURNEY(program, !asked.isEmpty());
            QVERIFY2(!order.contains(asked), qPrintable(asked));
            order << asked;
        }
        JOURNEY(program, program.waitFor(u"Question 9 / %1"_s.arg(total)));
        order << shownQuestion(program);
        JOURNEY(program, program.click(u"Soumettre l'examen"_s));
        JOURNEY(program, program.waitFor(u"Soumettre l'examen ?"_s));
        JOURNEY(program, program.clickRole(u"Soumettre"_s, u"button"_s));

        // Six right: the answers before the crash count.
        JOURNEY(program, moved(program, u"Your Score"_s, u"Soumettre l'examen ?"_s));
        JOURNEY(program, moved(program, QString::number(600.0 / total, 'f', 1) + u'%', u"Soumettre l'examen"_s));
        JOURNEY(program, program.waitGone(u"In progress"_s));
        QVERIFY(program.has(u"6 / %1"_s.arg(total)));
        QVERIFY(program.has(u"30 min"_s));
        const QStringList results = program.names();
        const auto chip = [&](const QString& label) {
            const qsizetype at = results.indexOf(label);
            return at > 0 ? results.at(at - 1) : QString();
        };
        QCOMPARE(chip(u"Correct"_s), u"6"_s);
        QCOMPARE(chip(u"Incorrect"_s), QString::number(total - 6));
        program.snap(u"results"_s);

        // The review: the mistakes with the answers given before and after the crash.
        JOURNEY(program, program.click(u"Review this exam"_s));
        JOURNEY(program, moved(program, u"Révision de l'examen"_s, u"Your Score"_s));
        QVERIFY(program.has(u"6/%1  (%2%)"_s.arg(total).arg(percent(6))));
        JOURNEY(program, program.click(u"Afficher uniquement les erreurs"_s));
        JOURNEY(program, program.waitFor(u"%1 erreurs"_s.arg(total - 6)));
        program.snap(u"review-mistakes"_s);
        // Wrong on the second and the sixth question, nothing on the ninth and tenth.
        const QList<std::pair<int, QString>> mistakes{{1, QString(QChar(u'A' + given.value(order.at(1))))},
                                                      {5, QString(QChar(u'A' + given.value(order.at(5))))},
                                                      {8, u"-"_s},
                                                      {9, u"-"_s}};
        for (const auto& [index, letter] : mistakes) {
            const QString prefix = u"Q%1. "_s.arg(index + 1);
            JOURNEY(program, scrollUntil(program, prefix));
            const QStringList shown = program.names();
            const QString header = startingWith(program, prefix);
            if (index < order.size())
                QCOMPARE(header, prefix + order.at(index));
            else
                QVERIFY2(bank.contains(header.mid(prefix.size())) && !order.contains(header.mid(prefix.size())),
                         qPrintable(header));
            const qsizetype at = shown.indexOf(header);
            // The card's own lines follow its header.
            qsizetype answer = at;
            while (answer >= 0 && answer < shown.size() && !shown.at(answer).startsWith(u"Votre réponse: "_s))
                ++answer;
            QVERIFY2(at >= 0 && answer + 1 < shown.size(), qPrintable(header));
            QCOMPARE(shown.at(answer), u"Votre réponse: "_s + letter);
            QCOMPARE(shown.at(answer + 1),
                     u"Réponse correcte: "_s + QChar(u'A' + bank.value(header.mid(prefix.size())).correct));
        }

        // The history: one finished exam with its score.
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, moved(program, u"Go to My Exams"_s, u"Révision de l'examen"_s));
        JOURNEY(program, program.click(u"Go to My Exams"_s));
        JOURNEY(program, moved(program, u"Completed"_s, u"Your Score"_s));
        QVERIFY(program.has(u"6/%1 (%2%)"_s.arg(total).arg(percent(6))));
        QVERIFY(!program.has(u"In progress"_s));
        QVERIFY(program.has(u"Examen 1"_s));
        QVERIFY(!program.has(u"Examen 2"_s));
        program.snap(u"history-completed"_s);
        JOURNEY(program, program.clickRole(u"Review"_s, u"button"_s));
        JOURNEY(program, moved(program, u"Révision de l'examen"_s, u"Completed"_s));
        QVERIFY(program.has(u"6/%1  (%2%)"_s.arg(total).arg(percent(6))));
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, moved(program, u"Completed"_s, u"Révision de l'examen"_s));

        // Back to the hub, and out.
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, moved(program, u"Your Score"_s, u"Mes examens"_s));
        JOURNEY(program, program.click(u"Back to QCM"_s));
        JOURNEY(program, moved(program, u"Sélectionnez des catégories"_s, u"Your Score"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, moved(program, u"Licence de Pilote Commercial"_s, u"Sélectionnez des catégories"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, moved(program, u"QUITTER"_s, u"Licence de Pilote Commercial"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(JourneyExam)
#include "journey_exam.moc"
