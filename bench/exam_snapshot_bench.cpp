// Exam clock benchmark: the cost of one second of a running 40-question exam (the clock's beat
// and the snapshot it writes) with 0, 100 and 1,000 exams of 40 questions already in the
// history, and of an answer's snapshot (written to disk at once). Beside them, for reference, one write of the same
// snapshot into the history itself (the finished record's way); the ratio is one second's cost
// to that write's. A measurement only: it prints the numbers and exits 0.
#include "FakeTicks.h"
#include "training/TrainingMirror.h"
#include "training/exams/ExamStorageService.h"
#include "training/qcm/QcmQuizScreenState.h"

#include "BenchChild.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

using bench::median;

namespace {

constexpr double kGoalMs = 5;

QList<QcmQuestion> questions(int n)
{
    QList<QcmQuestion> out;
    for (int i = 0; i < n; ++i)
        out.append({u"Navigation générale et radionavigation"_s,
                    u"Question %1 : quelle est la bonne réponse parmi les propositions suivantes, en conditions standard ?"_s
                        .arg(i + 1),
                    {u"Première proposition de réponse"_s, u"Deuxième proposition"_s,
                     u"Troisième proposition, un peu plus longue que les autres"_s, u"Quatrième"_s},
                    i % 4});
    return out;
}

ExamRecord storedExam(int i)
{
    ExamRecord r;
    r.id = u"exam_"_s + QString::number(1700000000000LL + i * 3600000LL);
    r.date = QDateTime::fromMSecsSinceEpoch(1700000000000LL + i * 3600000LL);
    r.durationMinutes = 30;
    r.categories = {u"Navigation générale et radionavigation"_s};
    r.questions = questions(40);
    for (int q = 0; q < 40; ++q)
        r.userAnswers.append(q % 3);
    r.total = 40;
    r.score = r.countCorrect();
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(u"cache"_s).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({{u"n"_s, u"runs"_s}, u"Measured seconds of the exam (default 60)."_s, u"N"_s, u"60"_s});
    parser.process(app);
    const int runs = std::max(1, parser.value(u"runs"_s).toInt());

    // The exam's own console lines come first; the table after them.
    QStringList table;
    bool met = true;
    for (const int stored : {0, 100, 1000}) {
        QList<ExamRecord> history;
        for (int i = 0; i < stored; ++i)
            history.append(storedExam(i));
        QJsonArray array;
        for (const ExamRecord& r : history)
            array.append(r.toJson());
        ExamStorageService::mirror().writeArray(array);

        FakeExamClock clock;
        QcmQuizScreenState run;
        run.setUp(questions(40), QcmQuizScreenState::Mode::Exam, 30, {u"Navigation générale et radionavigation"_s},
                  std::nullopt);
        run.start();
        QList<double> seconds;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            clock.pass(1);
            seconds.append(t.nsecsElapsed() / 1e6);
        }
        ExamStorageService::waitForRunningWrites();
        // The snapshot of an answer, written to disk before it returns.
        QList<double> writes;
        ExamRecord running = storedExam(stored + 2);
        running.completed = false;
        running.remainingSeconds = 1000;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            ExamStorageService().saveRunning(running);
            writes.append(t.nsecsElapsed() / 1e6);
        }
        ExamStorageService::waitForRunningWrites();
        // The reference: the same snapshot written into the history.
        QList<double> rewrites;
        ExamRecord snapshot = storedExam(stored + 1);
        snapshot.completed = false;
        snapshot.remainingSeconds = 1000;
        for (int i = 0; i < std::min(runs, 10); ++i) {
            QElapsedTimer t;
            t.start();
            ExamStorageService().upsert(snapshot);
            rewrites.append(t.nsecsElapsed() / 1e6);
        }
        const double second = median(seconds);
        const double rewrite = median(rewrites);
        table << QString::asprintf("%10d %14.3f %14.3f %14.3f %10.3f", stored, second, median(writes), rewrite,
                                   rewrite > 0 ? second / rewrite : 0.0);
        if (stored == 1000)
            met = second <= kGoalMs;
        ExamStorageService().clearAll();
    }
    std::printf("\nOne second of a running exam of 40 questions (median of %d)\n", runs);
    std::printf("%10s %14s %14s %14s %10s\n", "history", "second (ms)", "answer (ms)", "history (ms)", "ratio");
    for (const QString& line : table)
        std::printf("%s\n", qPrintable(line));
    std::printf("Goal: one second at most %.1f ms with 1,000 stored exams: %s\n", kGoalMs, met ? "met" : "NOT met");
    return 0;
}
