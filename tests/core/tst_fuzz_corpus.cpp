// Replays every fuzz corpus file (fuzz/<target>/corpus/, the findings of the fuzz runs among
// them) through the same entry the fuzz target uses, built with the normal compiler.
#include "TestMain.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtTest>

// FuzzTargets.inc is read twice with two meanings of this macro: first it declares the entry of
// each target, then it fills kTargets with name and entry. A target added to the list thus gets
// both, and its name must equal its folder under fuzz/.
#define SKYVANE_FUZZ_TARGET(name) void fuzz_##name(const QByteArray& input);
#include "FuzzTargets.inc"
#undef SKYVANE_FUZZ_TARGET

namespace {
using Entry = void (*)(const QByteArray&);
struct Target {
    const char* name;
    Entry entry;
};
#define SKYVANE_FUZZ_TARGET(name) {#name, &fuzz_##name},
const Target kTargets[] = {
#include "FuzzTargets.inc"
};
#undef SKYVANE_FUZZ_TARGET

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

class FuzzCorpusTest : public QObject {
    Q_OBJECT
private slots:
    void everyTargetHasACorpus_data()
    {
        QTest::addColumn<QString>("name");
        for (const Target& target : kTargets)
            QTest::newRow(target.name) << QString::fromLatin1(target.name);
    }
    void everyTargetHasACorpus()
    {
        QFETCH(QString, name);
        const QDir corpus(QStringLiteral(SKYVANE_SOURCE_DIR "/fuzz/") + name + QStringLiteral("/corpus"));
        // Without this check a target with an empty or misnamed corpus folder would simply add no
        // rows to replay and go unnoticed.
        QVERIFY2(!corpus.entryList(QDir::Files).isEmpty(), qPrintable(corpus.path()));
    }

    void replay_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("path");
        for (int i = 0; i < int(std::size(kTargets)); ++i) {
            const QString name = QString::fromLatin1(kTargets[i].name);
            const QDir corpus(QStringLiteral(SKYVANE_SOURCE_DIR "/fuzz/") + name + QStringLiteral("/corpus"));
            // Sorted by name for a steady order; a row is called target/file, so a single finding
            // can be run alone.
            for (const QString& file : corpus.entryList(QDir::Files, QDir::Name))
                QTest::newRow(qPrintable(name + u'/' + file)) << i << corpus.filePath(file);
        }
    }
    void replay()
    {
        QFETCH(int, target);
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        // The readers name what they skip on the console; the replay looks only for failures.
        const QtMessageHandler previous = qInstallMessageHandler(quiet);
        try {
            kTargets[target].entry(input);
        } catch (const std::exception& e) {
            // QFAIL returns from the function, so the handler must be put back first; otherwise
            // the messages of the following rows would be swallowed too.
            qInstallMessageHandler(previous);
            QFAIL(e.what());
        }
        qInstallMessageHandler(previous);
    }
};

SKYVANE_TEST_MAIN(FuzzCorpusTest)
#include "tst_fuzz_corpus.moc"
