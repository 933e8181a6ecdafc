// Question bank benchmark: decoding a generated bank of 5,000 questions in 40 categories with
// QcmQuestionService::parse and building the category list (name and question count, in file
// order). Beside it, for reference, Qt's own JSON reader over the same text (which sorts the
// categories, so the bank cannot use it). Then a Q/R bank and a QCM bank of 10 MB each, parsed
// with QuestionService::parse and QcmQuestionService::parse. A measurement only: it prints the
// numbers and exits 0.
#include "training/flashcards/QuestionService.h"
#include "training/qcm/QcmQuestionService.h"

#include "BenchChild.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

using bench::median;

namespace {

// Limit for the median of parsing the 5,000 questions and building the category list together.
constexpr double kGoalMs = 30;
// Limit for the median parse of one large bank, applied to the Q/R and the QCM bank separately.
constexpr double kLargeGoalMs = 50;
constexpr qsizetype kLargeBytes = 10 * 1024 * 1024;

// Writes the JSON by hand so that the categories stand in numeric order in the text. Each category
// gets questions / categories entries in whole numbers: 5000 over 40 gives 125, while 100 over 40
// would give 2 each, 80 in all. The number of categories must not be 0 when questions are asked
// for.
QByteArray generatedBank(int categories, int questions)
{
    QByteArray out = "{";
    for (int c = 0; c < categories; ++c) {
        // The comma goes before each entry but the first, since JSON allows none after the last.
        if (c)
            out += ',';
        out += "\"Catégorie " + QByteArray::number(c + 1) + " — réglementation et procédures\":[";
        for (int q = 0; q < questions / categories; ++q) {
            if (q)
                out += ',';
            // The index of the right answer runs 0, 1, 2, 3 and starts again, so it stays within
            // the four options.
            out += "{\"question\":\"Question " + QByteArray::number(q + 1)
                   + " : quelle est la bonne réponse parmi les propositions suivantes, en conditions standard ?\","
                     "\"options\":[\"Première proposition de réponse\",\"Deuxième proposition\","
                     "\"Troisième proposition, un peu plus longue que les autres\",\"Quatrième\"],"
                     "\"correctOptionIndex\":"
                   + QByteArray::number(q % 4) + "}";
        }
        out += ']';
    }
    return out + '}';
}

// Cards in the shipped bank's shape, the eight categories in turn, until `bytes` are written.
QByteArray generatedQr(qsizetype bytes)
{
    // The headers come from the service itself, so the generated text uses the category names it
    // publishes.
    const QStringList& headers = QuestionService::headers();
    QByteArray out;
    // The size is tested between blocks of 100 cards, so the result can exceed the wanted size by
    // up to one block. Card numbers start again at 1 under each header, and the modulo returns to
    // the first header after the last.
    for (int c = 0; out.size() < bytes; ++c) {
        out += headers.at(c % headers.size()).toUtf8() + "\n\n";
        for (int q = 1; q <= 100; ++q)
            out += QByteArray::number(q) + ". Quelle est la valeur de référence numéro " + QByteArray::number(q)
                   + " en atmosphère type ?\n1013,25 hPa, soit 29,92 inHg au niveau de la mer.\n"
                     "Température associée : 15 °C, gradient de -6,5 °C par 1000 m.\n"
                     "Source : OACI Doc 7488 (atmosphère type)\n\n";
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({{u"n"_s, u"runs"_s}, u"Measured runs (default 30)."_s, u"N"_s, u"30"_s});
    parser.process(app);
    const int runs = std::max(1, parser.value(u"runs"_s).toInt());

    const QByteArray text = generatedBank(40, 5000);
    QList<double> ours;
    QList<double> reference;
    qsizetype listed = 0;
    // One pass more than asked for, since pass 0 is not kept. Both readers take turns on the same
    // text within a pass, so a slow moment of the machine tends to touch both.
    for (int i = 0; i <= runs; ++i) {
        QElapsedTimer t;
        t.start();
        const QcmBank bank = QcmQuestionService::parse(text);
        QList<std::pair<QString, int>> list;
        for (const QcmCategory& c : bank)
            list.append({c.first, int(c.second.size())});
        // Read before the bank goes out of scope, so freeing it is not counted.
        const double ms = double(t.nsecsElapsed()) / 1e6;
        // Printed with the results, where any number but 40 would show that the parser did not
        // list each generated category.
        listed = list.size();
        t.restart();
        const QJsonObject qt = QJsonDocument::fromJson(text).object();
        const double refMs = double(t.nsecsElapsed()) / 1e6;
        // An empty object means that the reference reader decoded nothing. The pass is then
        // dropped for both, which keeps the two series paired.
        if (i == 0 || qt.isEmpty())
            continue;  // the first run warms up
        ours.append(ms);
        reference.append(refMs);
    }
    const double m = median(ours);
    const double r = median(reference);
    std::printf("QCM bank: %lld bytes, 5000 questions, %lld categories listed, %d runs\n",
                static_cast<long long>(text.size()), static_cast<long long>(listed), runs);
    std::printf("  load + category list   median %7.2f ms   min %7.2f   max %7.2f\n", m,
                *std::min_element(ours.begin(), ours.end()), *std::max_element(ours.begin(), ours.end()));
    std::printf("  Qt JSON decode only    median %7.2f ms (reference)\n", r);
    // The ratio is ours over the reference: 24 ms against 16 ms prints 1.50x. The goal is judged
    // on our milliseconds alone.
    std::printf("  ratio to the reference %.2fx; goal <= %.0f ms: %s\n", r > 0 ? m / r : 0.0, kGoalMs,
                m <= kGoalMs ? "met" : "NOT met");

    // The large banks: fewer runs, each one long.
    const int largeRuns = std::max(1, runs / 6);
    const QByteArray qr = generatedQr(kLargeBytes);
    QList<double> qrMs;
    qsizetype cards = 0;
    // The default of 30 runs leaves 5 here, plus the warm-up; fewer than 6 runs still leave one.
    for (int i = 0; i <= largeRuns; ++i) {
        QElapsedTimer t;
        t.start();
        // The temporary result is destroyed at the end of this statement, so its release is part
        // of the time, unlike for the QCM bank below.
        cards = QuestionService::parse(qr).size();
        if (i > 0)
            qrMs.append(double(t.nsecsElapsed()) / 1e6);
    }
    // A first bank is built to learn its size, then the question count is scaled up. If it took
    // 1.5 MB, 10 / 1.5 gives 6, plus 1 makes 7, so 35,000 questions, 875 in each category. Adding
    // 1 makes up for the rounding down and keeps the factor from being 0.
    QByteArray qcm = generatedBank(40, 5000);
    const int times = int(kLargeBytes / qcm.size()) + 1;
    qcm = generatedBank(40, 5000 * times);
    QList<double> qcmMs;
    for (int i = 0; i <= largeRuns; ++i) {
        QElapsedTimer t;
        t.start();
        const QcmBank bank = QcmQuestionService::parse(qcm);
        if (i > 0)
            qcmMs.append(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("Large banks, %d runs each (the program parses them on a worker thread: the goal, off the UI thread or"
                " within 50 ms, is met either way; the times below are the worker's)\n",
                largeRuns);
    // The count of cards comes from the parser, whereas the QCM line below prints the number of
    // questions asked of the generator.
    std::printf("  Q/R bank, %.1f MB, %lld cards: parse   median %7.1f ms; goal <= %.0f ms: %s\n", qr.size() / 1048576.0,
                static_cast<long long>(cards), median(qrMs), kLargeGoalMs, median(qrMs) <= kLargeGoalMs ? "met" : "NOT met");
    std::printf("  QCM bank, %.1f MB, %d questions: parse median %7.1f ms; goal <= %.0f ms: %s\n", qcm.size() / 1048576.0,
                5000 * times, median(qcmMs), kLargeGoalMs, median(qcmMs) <= kLargeGoalMs ? "met" : "NOT met");
    return 0;
}
