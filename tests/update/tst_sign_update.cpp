// The release signing tool: a key made, a file signed, and the program's check of it.
#include "TestMain.h"
#include "update/UpdateSignature.h"

#include <QProcess>

using namespace Qt::StringLiterals;

class SignUpdateTest : public QObject {
    Q_OBJECT
    QTemporaryDir work;
    // The test runs the built program itself, so the tool must have been built into this folder
    // beforehand; the first check of the signing test says so when it is absent.
    const QString tool = QStringLiteral(SKYVANE_BUILD_DIR "/tools/sign_update");

    // The tool's exit code; its standard output in `out`.
    int run(const QStringList& arguments, QByteArray* out = nullptr)
    {
        // A tool that does not start, crashes or runs past 30 s gives -1, which cannot be mistaken
        // for its own exit code 1.
        QProcess process;
        process.start(tool, arguments);
        if (!process.waitForFinished(30000))
            return -1;
        if (out)
            *out = process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // Opening for writing empties the file first, so writing the same name again replaces its
    // content. The destructor closes the file, so the bytes are on disk before the path is used.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(work.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    }

private slots:
    void signsWhatTheProgramAccepts()
    {
        QVERIFY2(QFile::exists(tool), qPrintable(tool));
        const QString key = work.filePath(u"release.key"_s);
        QByteArray publicKey;
        QCOMPARE(run({u"keygen"_s, key}, &publicKey), 0);
        QCOMPARE(QFile::permissions(key) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        QVERIFY(UpdateSignature::decodePublicKey(publicKey));
        // An existing key file is never overwritten.
        QVERIFY(run({u"keygen"_s, key}) != 0);

        // 3145745 bytes: the odd 17 at the end leave a short last piece for a reader that works in
        // blocks.
        QByteArray installer(3 * 1024 * 1024 + 17, 'x');
        // Marks one byte in every 4093 with a value from 0 to 250, so the content is not one
        // repeated letter.
        for (qsizetype i = 0; i < installer.size(); i += 4093)
            installer[i] = char(i % 251);
        const QString path = write(u"Skyvane_Setup.AppImage"_s, installer);
        QCOMPARE(run({u"sign"_s, key, path}), 0);
        QFile sigFile(path + u".sig"_s);
        QVERIFY(sigFile.open(QIODevice::ReadOnly));
        const std::optional<QByteArray> signature = UpdateSignature::decodeSignature(sigFile.readAll());
        QVERIFY(signature);
        const QByteArray pk = *UpdateSignature::decodePublicKey(publicKey);
        QVERIFY(UpdateSignature::verifyFile(path, *signature, pk));
        QCOMPARE(run({u"verify"_s, QString::fromLatin1(publicKey.trimmed()), path}), 0);

        // One flipped byte, another key, a missing file: refused.
        installer[installer.size() / 2] = char(installer[installer.size() / 2] ^ 0x80);
        // Only the package is rewritten; the .sig beside it still belongs to the earlier bytes.
        write(u"Skyvane_Setup.AppImage"_s, installer);
        QVERIFY(!UpdateSignature::verifyFile(path, *signature, pk));
        // Exactly 1, and not merely non-zero, so a tool that failed to run does not pass for a
        // refusal.
        QCOMPARE(run({u"verify"_s, QString::fromLatin1(publicKey.trimmed()), path}), 1);
        QVERIFY(!UpdateSignature::verifyFile(path, *signature, UpdateSignature::generateKeyPair().publicKey));
        QVERIFY(!UpdateSignature::verifyFile(work.filePath(u"missing"_s), *signature, pk));
        QVERIFY(run({u"sign"_s, key, work.filePath(u"missing"_s)}) != 0);
        QVERIFY(run({u"sign"_s, path, path}) != 0);  // not a key
    }

    void refusesMalformedKeysAndSignatures()
    {
        QVERIFY(!UpdateSignature::decodePublicKey("not base64 !"));
        // One byte short of the 32 of a public key, as the next line is one short of the 64 of a
        // signature. A trailing line break, as in a text file, is accepted.
        QVERIFY(!UpdateSignature::decodePublicKey(QByteArray(31, 'a').toBase64()));
        QVERIFY(!UpdateSignature::decodeSignature(QByteArray(63, 'a').toBase64()));
        QVERIFY(UpdateSignature::decodeSignature(QByteArray(64, 'a').toBase64() + "\n"));
        // The key has the right length, so the ten-byte signature is enough to refuse.
        QVERIFY(!UpdateSignature::verifyFile(write(u"f"_s, "data"), QByteArray(10, 'a'), QByteArray(32, 'b')));
    }
};

// Nothing here draws a window, so the core application class is enough.
SKYVANE_TEST_MAIN_WITH(QCoreApplication, SignUpdateTest)
#include "tst_sign_update.moc"
