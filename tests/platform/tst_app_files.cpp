// The program's own assets, whole local files read under a size limit or written in one go,
// and the save chooser writing what it is given.
#include "AwaitTask.h"
#include "core/AppException.h"
#include "FakeFileDialogs.h"
#include "platform/AppAssets.h"
#include "platform/LocalFile.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QRawFont>
#include <QResource>

using namespace Qt::StringLiterals;

namespace {

// Tests of bundled assets, local file reads and writes, and the save chooser, run against real
// files in one temporary folder. The helpers here put a file on disk, read one back, and turn a
// thrown AppException into its text, so a slot can compare failures as plain strings. Slots with a
// matching _data slot run once per row, an empty expected string standing for a refusal. Asset
// reads and chooser calls are tasks, so they go through awaitTask, while LocalFile is called
// directly.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// QFile opens ":/" resources and disk paths alike, so this serves both kinds. A file that cannot
// be opened gives the same empty array as an empty file, so callers need a non-empty expectation
// to tell them apart.
QByteArray resourceBytes(const QString& resource)
{
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The message of the AppException `action` throws; empty when it throws none.
template <typename Action> QString failureOf(Action action)
{
    // Any other exception type passes through to the caller.
    try {
        action();
    } catch (const AppException& e) {
        return e.message();
    }
    return {};
}

} // namespace

// All slots share one object and so one temporary folder: files made by one slot are still there
// for the next, which is why the slots use distinct names.
class AppFilesTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // An accepted path keeps its text and gains ":/" in front; every other row expects no
    // resource.
    void resourcePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("resource");
        QTest::newRow("log") << u"assets/Logs/GMFF/ALLER/LOG.pdf"_s << u":/assets/Logs/GMFF/ALLER/LOG.pdf"_s;
        QTest::newRow("blank in a name") << u"assets/templates/Nav LOG.xlsx"_s << u":/assets/templates/Nav LOG.xlsx"_s;
        QTest::newRow("outside assets") << u"CMakeLists.txt"_s << QString();
        QTest::newRow("absolute") << u"/etc/passwd"_s << QString();
        QTest::newRow("parent") << u"../assets/logo.png"_s << QString();
        // This row and the dot, empty segment and drive rows all begin with "assets/", so checking
        // the prefix alone would let them through.
        QTest::newRow("climbs out") << u"assets/../CMakeLists.txt"_s << QString();
        QTest::newRow("dot") << u"assets/./logo.png"_s << QString();
        QTest::newRow("empty segment") << u"assets//logo.png"_s << QString();
        QTest::newRow("backslash") << u"assets\\logo.png"_s << QString();
        QTest::newRow("resource prefix") << u":/assets/logo.png"_s << QString();
        QTest::newRow("scheme") << u"qrc:/assets/logo.png"_s << QString();
        QTest::newRow("drive") << u"assets/C:/x.pdf"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void resourcePath()
    {
        QFETCH(QString, path);
        QFETCH(QString, resource);
        // A refusal (no value) is folded into the empty string, which is what the refusing rows
        // hold.
        QCOMPARE(AppAssets::resourcePath(path).value_or(QString()), resource);
    }

    // An asset path never reaches a file of the same name under the working directory.
    void readsOnlyTheProgramsAssets()
    {
        const QString work = dir.filePath(u"work"_s);
        // Two decoys: this one shares its name with a bundled asset, the next has a name that no
        // resource carries. A lookup on disk would return the first and find the second.
        writeFile(work + u"/assets/Logs/GMFF/ALLER/LOG.pdf"_s, "%PDF-1.4 planted");
        writeFile(work + u"/assets/Logs/planted.pdf"_s, "%PDF-1.4 planted");
        const QString before = QDir::currentPath();
        // The working directory belongs to the whole process. Both reads finish before it is put
        // back, and their results are checked only afterwards, because a failing check returns
        // from the slot at once and would leave later tests in this folder.
        QVERIFY(QDir::setCurrent(work));
        const QByteArray shipped = awaitTask(AppAssets::read(u"assets/Logs/GMFF/ALLER/LOG.pdf"_s));
        QString missing;
        try {
            awaitTask(AppAssets::read(u"assets/Logs/planted.pdf"_s));
        } catch (const AppException& e) {
            // Stays empty when nothing is thrown, so the comparison below fails in that case too.
            missing = e.message();
        }
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(shipped, resourceBytes(u":/assets/Logs/GMFF/ALLER/LOG.pdf"_s));
        // Rules out both sides of the comparison above being empty.
        QVERIFY(shipped.startsWith("%PDF-"));
        QVERIFY(!shipped.contains("planted"));
        QCOMPARE(missing, u"Unable to load asset: assets/Logs/planted.pdf"_s);
    }

    void readRefusesOtherPaths()
    {
        QString message;
        try {
            awaitTask(AppAssets::read(u"assets/../CMakeLists.txt"_s));
        } catch (const AppException& e) {
            message = e.message();
        }
        // The refusal of a malformed path has its own text, distinct from that of a well-formed
        // path with no asset behind it.
        QCOMPARE(message, u"Not an asset path: assets/../CMakeLists.txt"_s);
    }

    // The font database reads the bundled faces where they lie, which it can only for bytes
    // stored as they are: a packed face would be unpacked into a copy.
    void fontsAreStoredUnpacked()
    {
        QDirIterator it(u":/assets/fonts"_s, {u"*.ttf"_s}, QDir::Files);
        int fonts = 0;
        for (; it.hasNext(); ++fonts) {
            const QResource font(it.next());
            QVERIFY2(font.compressionAlgorithm() == QResource::NoCompression, qPrintable(font.fileName()));
        }
        // Without this, an empty or moved font folder would pass, as the loop would check nothing.
        QVERIFY(fonts > 0);
    }

    void addFontGivesTheFamily_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QString>("family");
        QTest::newRow("title face") << u":/assets/fonts/Montserrat_800ExtraBold.ttf"_s << u"Montserrat"_s;
        QTest::newRow("icons") << u":/assets/fonts/fa-regular-400.ttf"_s << u"Font Awesome 6 Free"_s;
        // Registers the title face a second time in the same process, after the first row; the
        // family must come out the same.
        QTest::newRow("again") << u":/assets/fonts/Montserrat_800ExtraBold.ttf"_s << u"Montserrat"_s;
        QTest::newRow("missing") << u":/assets/fonts/Nothing.ttf"_s << QString();
        QTest::newRow("not a font") << u":/assets/logo.png"_s << QString();
    }

    void addFontGivesTheFamily()
    {
        QFETCH(QString, resource);
        QFETCH(QString, family);
        QCOMPARE(AppAssets::addFont(resource), family);
        // The refused rows end here, having no family to draw with.
        if (family.isEmpty())
            return;
        // The face draws from the bytes it was given.
        QFont font(family);
        font.setWeight(QFont::ExtraBold);
        const QRawFont raw = QRawFont::fromFont(font);
        QVERIFY(raw.isValid());
        // Font matching may substitute another face for a family it lacks, so the name is checked
        // as well as validity.
        QCOMPARE(raw.familyName(), family);
        // Must come before the next check, which takes the first glyph of this list.
        QVERIFY(!raw.glyphIndexesForString(u"A"_s).isEmpty());
        QVERIFY(!raw.pathForGlyph(raw.glyphIndexesForString(u"A"_s).first()).isEmpty());
    }

    // The limit is inclusive: 10 bytes pass under a limit of 10 and fail under 9, with the limit
    // and the path quoted in the message.
    void readsAWholeFileUnderItsLimit()
    {
        const QString path = dir.filePath(u"ten.bin"_s);
        writeFile(path, QByteArray(10, 'x'));
        QCOMPARE(LocalFile::read(path, 10), QByteArray(10, 'x'));
        QCOMPARE(failureOf([&] { LocalFile::read(path, 9); }),
                 u"File too large (more than 9 bytes), path = '"_s + path + u"'"_s);
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("start");
        QTest::newRow("missing") << u"missing.pdf"_s << u"Cannot open file"_s;
        QTest::newRow("folder") << u"folder"_s << u"Not a file"_s;
    }

    void readFailures()
    {
        QFETCH(QString, name);
        QFETCH(QString, start);
        // Makes the target of the "folder" row; it runs for both rows and does no harm when the
        // folder exists.
        QDir(dir.path()).mkpath(u"folder"_s);
        const QString message = failureOf([&] { LocalFile::read(dir.filePath(name), 1024); });
        QVERIFY2(message.startsWith(start) && message.contains(dir.filePath(name)), qPrintable(message));
    }

    // A failed write leaves the file that was there as it was.
    void writesWholeOrNothing()
    {
        const QString path = dir.filePath(u"out/saved.xlsx"_s);
        QDir(dir.path()).mkpath(u"out"_s);
        LocalFile::write(path, "first");
        QCOMPARE(resourceBytes(path), QByteArray("first"));
        LocalFile::write(path, "second");
        QCOMPARE(resourceBytes(path), QByteArray("second"));
        // The parent folder is missing here, and the write must fail rather than create it.
        const QString nowhere = dir.filePath(u"no such folder/saved.xlsx"_s);
        QVERIFY(failureOf([&] { LocalFile::write(nowhere, "x"); }).startsWith(u"Cannot write file"_s));
        QVERIFY(!QFile::exists(nowhere));
    }

    // What is written is an account's data: the user's alone, also over a file an older
    // version had left readable by all.
    void writesForTheUserAlone()
    {
        const QString path = dir.filePath(u"out/exam_running.json"_s);
        QDir(dir.path()).mkpath(u"out"_s);
        writeFile(path, "{}");
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ReadOther | QFileDevice::ReadGroup));
        LocalFile::write(path, "{\"running\":true}");
        // Qt reports the owner's rights and the current user's rights as separate flags, so a file
        // owned by the user running the test shows both pairs.
        const QFile::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                             | QFileDevice::WriteUser;
        QCOMPARE(QFile::permissions(path), ownerOnly);
        // The first write replaced an existing file with wider rights; removing it makes the
        // second create a new one, so both cases are checked.
        QFile::remove(path);
        LocalFile::write(path, "{}");
        QCOMPARE(QFile::permissions(path), ownerOnly);
    }

    void saveWritesTheContentWhereChosen()
    {
        FakeFileDialogs dialogs;
        const QString path = dir.filePath(u"chosen.xlsx"_s);
        dialogs.saveAnswer = path;
        const std::optional<QString> saved = awaitTask(FileDialogs::instance()->saveFile(
            nullptr, u"Save"_s, u"Nav_LOG.xlsx"_s, u"Excel"_s, {u"xlsx"_s}, QByteArray("content")));
        QCOMPARE(saved, std::optional<QString>(path));
        QCOMPARE(resourceBytes(path), QByteArray("content"));

        // With no answer set, the fake chooser acts as if the user cancelled.
        dialogs.saveAnswer.reset();
        const std::optional<QString> cancelled = awaitTask(FileDialogs::instance()->saveFile(
            nullptr, u"Save"_s, u"Nav_LOG.xlsx"_s, u"Excel"_s, {u"xlsx"_s}, QByteArray("content")));
        QVERIFY(!cancelled);
        QCOMPARE(dialogs.calls.size(), 2);
        // The second entry is the cancelled call: it too is recorded, with the name it suggested.
        QCOMPARE(dialogs.calls[1].suggestedName, u"Nav_LOG.xlsx"_s);
    }

    void nameFilter()
    {
        // Each extension becomes "*." plus itself, joined by blanks in the order given.
        QCOMPARE(FileDialogs::nameFilter(u"PDF"_s, {u"pdf"_s}), u"PDF (*.pdf)"_s);
        QCOMPARE(FileDialogs::nameFilter(u"Images"_s, {u"png"_s, u"jpg"_s}), u"Images (*.png *.jpg)"_s);
    }
};

SKYVANE_TEST_MAIN(AppFilesTest)
#include "tst_app_files.moc"
