// The update page against a loopback server: what it shows while the installer downloads, is
// paused, resumed, cancelled or fails, and the check before the package is handed to the
// desktop's installer. The transfer itself is tst_installer_download's.
#include "AwaitTask.h"
#include "core/AppServices.h"
#include "HttpFixtureServer.h"
#include "InstallerServing.h"
#include "navigation/Pages.h"
#include "platform/FileOpener.h"
#include "platform/PreferenceStore.h"
#include "platform/ProcessControl.h"
#include "platform/UrlLauncher.h"
#include "QmlHarness.h"
#include "TestMain.h"
#include "TextContrast.h"
#include "update/UpdateRequiredPageState.h"
#include "update/UpdateSignature.h"

#include <QScopeGuard>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QTcpServer>

using namespace Qt::StringLiterals;
using Response = HttpFixtureServer::Response;
using Request = HttpFixtureServer::Request;

namespace {

// What the page says of a download that failed.
const QString kFailed = u"Échec du téléchargement."_s;

// Stands in for the calls that end the program or start another, so the test process outlives the
// page's exit. Tests read the recorded codes to learn that the page is done, and the empty list of
// programs to learn that it ran nothing.
class FakeProcess : public ProcessControl {
public:
    QStringList started;
    QList<int> exits;
    void exit(int code) override { exits << code; }
    bool start(const QString& program) override
    {
        started << program;
        return false;
    }
};

// The desktop's default application for a file's type; keeps a copy of what it was handed, as
// it was at that moment.
class FakeOpener : public FileOpener {
public:
    QStringList opened;
    QList<QByteArray> bytes;
    // False plays a desktop that cannot take the package. The file is still recorded, so a test
    // can tell a package that was refused by the check from one that was handed over in vain.
    bool opens = true;
    QCoro::Task<bool> open(QString filePath) override
    {
        opened << filePath;
        QFile file(filePath);
        bytes << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        co_return opens;
    }
};

// Records the addresses the page would open outside the program. The page falls back on it when
// the package is refused or cannot be opened, and must leave it alone when all goes well.
class FakeLauncher : public UrlLauncher {
public:
    QList<QUrl> opened;
    QCoro::Task<bool> launch(QUrl url) override
    {
        opened << url;
        co_return true;
    }
};

} // namespace

class UpdateDownloadTest : public QObject {
    Q_OBJECT
    QTemporaryDir work;
    QByteArray payload;
    UpdateSignature::KeyPair keys;
    // The signature as the server sends it: base64 with a line break at the end.
    QByteArray signatureText;
    std::unique_ptr<HttpFixtureServer> server;
    FakeProcess process;
    FakeOpener opener;
    FakeLauncher launcher;

    QString installerPath() const { return u"/Skyvane_Setup.deb"_s; }
    QString installerUrl() const { return server->url(installerPath()).toString(); }

    void serveInstaller(Ranges ranges, qsizetype chunk = 8192, int delayMs = 10)
    {
        ::serveInstaller(*server, installerPath(), payload, ranges, chunk, delayMs);
    }
    // Served at the installer's own path with ".sig" added. Called again within a test, it
    // replaces the good signature that init() put there.
    void serveSignature(const QByteArray& text) { server->addRoute("GET", installerPath() + u".sig"_s, Response().withBody(text)); }

    // Only prepares the page; nothing is fetched until downloadAndRunInstaller() is called. The
    // address must come from the current server, which changes with every test.
    std::unique_ptr<UpdateRequiredPageState> page(const QString& url)
    {
        auto state = std::make_unique<UpdateRequiredPageState>();
        state->setLatestVersion(u"7.1.0+15"_s);
        state->setInstallerUrl(url);
        state->setStallLimit(std::chrono::milliseconds(2000));
        return state;
    }
    // A download from a server that honours ranges, paused after its first bytes (none when
    // no byte came).
    std::unique_ptr<UpdateRequiredPageState> pausedDownload()
    {
        serveInstaller(Ranges::Honoured);
        auto state = page(installerUrl());
        state->downloadAndRunInstaller();
        // Null tells the caller that no byte came within 5 s, because QVERIFY cannot be used in a
        // function that returns a value.
        if (!QTest::qWaitFor([&] { return state->received() > 0; }, 5000))
            return nullptr;
        state->pauseDownload();
        return state;
    }
    // Runs until the page has ended the program.
    bool ended() { return QTest::qWaitFor([this] { return !process.exits.isEmpty(); }, 20000); }

private slots:
    void initTestCase()
    {
        payload.resize(600 * 1024);
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32*>(payload.data()), payload.size() / 4);
        keys = UpdateSignature::generateKeyPair();
        // signFile() reads from a path, so the payload is first written out. It must be closed
        // before signing, or bytes still in the buffer would be left out of the signature.
        QFile file(work.filePath(u"installer"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(payload);
        file.close();
        const std::optional<QByteArray> signature = UpdateSignature::signFile(file.fileName(), keys.secretKey);
        QVERIFY(signature);
        signatureText = signature->toBase64() + '\n';
        // From here on the page's calls to end the program, open a file or open an address reach
        // the fakes. Installed once, they are emptied between tests and not replaced.
        ProcessControl::setInstance(&process);
        FileOpener::setInstance(&opener);
        UrlLauncher::setInstance(&launcher);
    }
    void cleanupTestCase()
    {
        // The fakes are members of this object, so the global pointers are cleared before it is
        // destroyed.
        ProcessControl::setInstance(nullptr);
        FileOpener::setInstance(nullptr);
        UrlLauncher::setInstance(nullptr);
    }
    void init()
    {
        server = std::make_unique<HttpFixtureServer>();
        // Set again before every test because some rows of refusedInstallers() change the key or
        // remove it, and the environment outlasts a row.
        qputenv("SKYVANE_UPDATE_PUBLIC_KEY", keys.publicKey.toBase64());
        serveSignature(signatureText);
        // An exit code left from the previous row would make ended() return at once, before the
        // page has done anything. Resetting the opener also sets opens back to true.
        process = {};
        opener = {};
        launcher.opened.clear();
    }
    void cleanup() { server.reset(); }

    void downloadsChecksAndStarts_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("with a length") << true;
        QTest::newRow("without a length") << false;
    }
    void downloadsChecksAndStarts()
    {
        QFETCH(bool, announced);
        server->addRoute("GET", installerPath(),
                         announced ? Response().withBody(payload).withChunks(65536, 1)
                                   : Response().withBody(payload).withChunks(65536, 1).withoutLength());
        auto state = page(installerUrl());
        QSignalSpy changes(state.get(), &UpdateRequiredPageState::changed);
        state->downloadAndRunInstaller();
        // Checked before the event loop runs again: the page counts as downloading from the call
        // itself, not from the first byte.
        QVERIFY(state->downloading());
        QCOMPARE(state->status(), u"Téléchargement…"_s);
        // The page ends the program after a hand-over and after a refused package alike, so this
        // wait alone does not mean success; the opener and the launcher tell the two apart.
        QVERIFY(ended());
        QCOMPARE(process.exits, QList<int>{0});
        // The package goes to the desktop's installer, as signed; nothing is run by the page.
        QCOMPARE(opener.opened, QStringList{state->filePath()});
        QCOMPARE(opener.bytes, QList<QByteArray>{payload});
        QVERIFY(process.started.isEmpty());
        QVERIFY(launcher.opened.isEmpty());
        QCOMPARE(state->status(), u"Lancement de l'installateur…"_s);
        // Without a Content-Length the page must not claim a size, even once the whole file is
        // there.
        QCOMPARE(state->sizeKnown(), announced);

    }

    // The page as the user sees it: a failed download says so next to "Réessayer", and while the
    // package's signature is checked the panel cannot pause nor cancel.
    void pageShowsAFailedDownload()
    {
        // Takes a free port and gives it back, so the address is valid but the connection is
        // refused. The page then fails quickly and without a server.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = u"http://127.0.0.1:%1/Skyvane_Setup.deb"_s.arg(closed.serverPort());
        closed.close();
        QmlHarness harness;
        QQuickItem* view = harness.load(Pages::url(Page::UpdateRequired),
                                        {{u"latestVersion"_s, u"7.1.0+15"_s}, {u"notes"_s, QString()}, {u"installerUrl"_s, url}});
        QVERIFY(view);
        // The text must be absent before the click, or finding it afterwards would not show that
        // the failure brought it up.
        QVERIFY(!findText(view, kFailed));
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, centreOf(findItem(view, u"downloadButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(findText(view, kFailed), 10000);
        QVERIFY(shownInFull(findText(view, kFailed)));
        QVERIFY(shownInFull(findItem(view, u"retryButton"_s)));
        // The progress panel gives way to the retry button; the two are not shown together after a
        // failure.
        QVERIFY(!findItem(view, u"downloadPanel"_s)->isVisible());
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    // The failure reads over every background the user may choose (4.5:1 at least).
    void failureReadsOverEveryBackground()
    {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QString url = u"http://127.0.0.1:%1/Skyvane_Setup.deb"_s.arg(closed.serverPort());
        closed.close();
        // The preferences live in the test's temporary folder, so the user's own settings are not
        // touched.
        PreferenceStore prefs(work.filePath(u"theme.json"_s));
        ThemeService theme(&prefs);
        AppServices::instance()->provide(&theme);
        // Runs on every way out, a failed QVERIFY included. Its place matters: locals are
        // destroyed in reverse order, so the harness and its view go first, then the service is
        // withdrawn, and only then is the theme itself destroyed.
        const auto unprovide = qScopeGuard([] { AppServices::instance()->provide(nullptr); });
        QmlHarness harness;
        QQuickItem* view = harness.load(Pages::url(Page::UpdateRequired),
                                        {{u"latestVersion"_s, u"7.1.0+15"_s}, {u"notes"_s, QString()}, {u"installerUrl"_s, url}});
        QVERIFY(view);
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, centreOf(findItem(view, u"downloadButton"_s)));
        QTRY_VERIFY_WITH_TIMEOUT(findText(view, UpdateRequiredPageState::kFailed), 10000);
        // One failure serves for every background: the page stays on its message while only the
        // theme changes behind it.
        for (const QString& background : TextContrast::everyBackground()) {
            // The change is asynchronous. Measuring before it has finished could read the previous
            // background.
            awaitTask(theme.setBackground(background));
            const TextContrast::Measure m = TextContrast::of(harness, findText(view, UpdateRequiredPageState::kFailed));
            QVERIFY2(m.ratio >= 4.5, qPrintable(background + u": "_s + TextContrast::describe(m)));
        }
    }

    void panelLockedWhileTheSignatureIsChecked()
    {
        // Shared between the test and the held response. Until it is opened the signature's answer
        // does not come, which freezes the page in the middle of its check for as long as the
        // assertions need.
        auto gate = std::make_shared<HttpGate>();
        server->addRoute("GET", installerPath(), Response().withBody(payload).withChunks(65536, 1));
        // Replaces the route set by init(), which would answer at once and leave no time to look
        // at the panel.
        server->addRoute("GET", installerPath() + u".sig"_s, Response().withBody(signatureText).heldBy(gate));
        QmlHarness harness;
        QQuickItem* view = harness.load(Pages::url(Page::UpdateRequired),
                                        {{u"latestVersion"_s, u"7.1.0+15"_s}, {u"notes"_s, QString()}, {u"installerUrl"_s, installerUrl()}});
        QVERIFY(view);
        QQuickItem* pause = findItem(view, u"pauseButton"_s);
        QQuickItem* cancel = findItem(view, u"cancelButton"_s);
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, centreOf(findItem(view, u"downloadButton"_s)));
        QTRY_VERIFY(pause->isVisible());
        QVERIFY(pause->isEnabled() && cancel->isEnabled());
        // The second request shows that the package is complete and that the page now waits for
        // the signature. Its answer is held, so the state checked below cannot slip away.
        QVERIFY(server->waitForRequests(2, 20000));  // the package, then its signature
        QTRY_VERIFY(findText(view, u"Lancement de l'installateur…"_s));
        QVERIFY(pause->isVisible() && cancel->isVisible());
        // The buttons stay in place but are disabled, so the panel keeps its layout during the
        // check.
        QVERIFY(!pause->isEnabled());
        QVERIFY(!cancel->isEnabled());
        // A click on either changes nothing: the check goes on and the package is handed over.
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, centreOf(cancel));
        QTest::mouseClick(&harness.view, Qt::LeftButton, {}, centreOf(pause));
        // Nothing is handed over while the signature is still awaited, even though the whole
        // package is already on disk.
        QVERIFY(opener.opened.isEmpty());
        gate->open();
        QVERIFY(ended());
        QCOMPARE(opener.bytes, QList<QByteArray>{payload});
        QVERIFY2(harness.warnings.isEmpty(), qPrintable(harness.warnings.join(u'\n')));
    }

    void pauseThenResume()
    {
        serveInstaller(Ranges::Honoured);
        auto state = page(installerUrl());
        state->downloadAndRunInstaller();
        QTRY_VERIFY(state->received() > 50 * 1024);
        state->pauseDownload();
        QVERIFY(state->paused());
        // A paused download still counts as downloading, so both flags are true together. A cancel
        // or a failure is what sets downloading() back to false.
        QVERIFY(state->downloading());
        QCOMPARE(state->status(), u"En pause"_s);
        const qint64 kept = state->received();
        QVERIFY(kept < payload.size());
        // Lets the event loop deliver anything still on its way; neither the count nor the status
        // may move during the pause.
        QTest::qWait(200);
        QCOMPARE(state->received(), kept);
        QCOMPARE(state->status(), u"En pause"_s);
        QVERIFY(opener.opened.isEmpty());
        QVERIFY(process.exits.isEmpty());

        state->resumeDownload();
        QVERIFY(!state->paused());
        // Read straight after the call, before the event loop can deliver a first chunk and change
        // the status.
        QCOMPARE(state->status(), u"Reprise…"_s);
        QVERIFY(ended());
        QCOMPARE(process.exits, QList<int>{0});
        // The whole payload in one opening: the part kept and the part resumed join without a gap
        // or an overlap, and the signature made for the full file still matches.
        QCOMPARE(opener.bytes, QList<QByteArray>{payload});
        QCOMPARE(opener.opened, QStringList{state->filePath()});
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("404") << "404";
        QTest::newRow("plain http to another host") << "http";
    }
    void failures()
    {
        QFETCH(QString, kind);
        QString url = installerUrl();
        if (kind == u"404"_s)
            server->addRoute("GET", installerPath(), Response().withStatus(404).withBody("#!/bin/sh\necho not an installer\n"));
        else
            url = u"http://example.com/Skyvane_Setup.deb"_s;
        auto state = page(url);
        state->downloadAndRunInstaller();
        // Waits on downloading() and not on ended(), because a failed transfer leaves the program
        // running so that the user can try again.
        QTRY_VERIFY_WITH_TIMEOUT(!state->downloading(), 10000);
        QCOMPARE(state->status(), kFailed);
        QVERIFY(!state->paused());
        // The failure must stay on screen and not be overwritten or followed by a late hand-over.
        QTest::qWait(100);
        QCOMPARE(state->status(), kFailed);
        QVERIFY(opener.opened.isEmpty());
        QVERIFY(process.exits.isEmpty());
        if (kind == u"http"_s)
            return;

        // "Réessayer" starts again, and this time the package is handed over.
        serveInstaller(Ranges::Honoured, 65536, 1);
        QTest::qWait(2);
        // The 2 s limit given by page() is raised so that a slow machine does not make this second
        // download fail as stalled.
        state->setStallLimit(std::chrono::milliseconds(10000));
        state->downloadAndRunInstaller();
        QCOMPARE(state->status(), u"Téléchargement…"_s);
        QVERIFY(ended());
        QCOMPARE(opener.bytes, QList<QByteArray>{payload});
    }

    void resumeThatCannotReconnect()
    {
        auto state = pausedDownload();
        QVERIFY(state);
        server.reset();  // the server is gone: the reconnection is refused
        state->resumeDownload();
        QTRY_VERIFY(!state->downloading());
        QCOMPARE(state->status(), kFailed);
        QVERIFY(process.exits.isEmpty());
        server = std::make_unique<HttpFixtureServer>();
    }

    void cancelRemovesTheFile()
    {
        serveInstaller(Ranges::Honoured);
        auto state = page(installerUrl());
        state->downloadAndRunInstaller();
        QTRY_VERIFY(state->received() > 0);
        // Kept before the cancel so that the checks below name the file that was being written.
        const QString path = state->filePath();
        state->cancelDownload();
        QVERIFY(!state->downloading());
        // A cancel by the user is not a failure: the status goes back to empty, not to the failure
        // message.
        QVERIFY(!state->failed());
        QCOMPARE(state->status(), QString());
        QCOMPARE(state->received(), 0);
        QCOMPARE(state->progress(), 0.0);
        QVERIFY(!QFile::exists(path));
        QTest::qWait(200);
        QVERIFY(!QFile::exists(path));
        QVERIFY(process.exits.isEmpty());
    }

    // Every row but the last breaks the check itself. In the last the package is good and the step
    // after the check fails.
    void refusedInstallers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("one flipped byte") << "flipped";
        QTest::newRow("no signature") << "missing";
        QTest::newRow("the signature under another status than 200") << "status 203";
        QTest::newRow("another key") << "wrong key";
        QTest::newRow("no key set") << "no key";
        QTest::newRow("a signature that is not one") << "garbage";
        QTest::newRow("the desktop cannot take the package") << "no start";
    }
    void refusedInstallers()
    {
        QFETCH(QString, kind);
        // A copy, so the flipped byte does not reach the payload that the other tests compare
        // with.
        QByteArray served = payload;
        if (kind == u"flipped"_s)
            served[12345] = char(served[12345] ^ 0x01);
        server->addRoute("GET", installerPath(), Response().withBody(served).withChunks(65536, 1));
        if (kind == u"missing"_s)
            server->addRoute("GET", installerPath() + u".sig"_s, Response().withStatus(404));
        // The body is the right signature. Only the status differs, so this row fails if the page
        // accepts any answer in the 2xx range.
        if (kind == u"status 203"_s)
            server->addRoute("GET", installerPath() + u".sig"_s, Response().withStatus(203).withBody(signatureText));
        if (kind == u"garbage"_s)
            serveSignature("not a signature");
        // A well-formed key that did not sign this package, unlike the next row, where there is no
        // key at all.
        if (kind == u"wrong key"_s)
            qputenv("SKYVANE_UPDATE_PUBLIC_KEY", UpdateSignature::generateKeyPair().publicKey.toBase64());
        if (kind == u"no key"_s)
            qunsetenv("SKYVANE_UPDATE_PUBLIC_KEY");
        if (kind == u"no start"_s)
            opener.opens = false;

        auto state = page(installerUrl());
        state->downloadAndRunInstaller();
        // Each row ends the same way: the page opens the installer's address through the launcher
        // and ends the program with code 0.
        QVERIFY(ended());
        QCOMPARE(process.exits, QList<int>{0});
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl(installerUrl())});
        QVERIFY(process.started.isEmpty());
        // The package passed its check and reached the opener, which answered false. The file is
        // therefore recorded as opened, and the launcher is used as well.
        if (kind == u"no start"_s) {
            QCOMPARE(opener.opened, QStringList{state->filePath()});
        } else {
            QVERIFY(opener.opened.isEmpty());
            QVERIFY(!QFile::exists(state->filePath()));  // a refused file is not kept
        }
    }

    void speedLines_data()
    {
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("progress");
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("line");
        // A total of 0 means the size is unknown, so the line has no percentage, speed or
        // remaining time. With nothing received it speaks of connecting, whatever the time
        // elapsed.
        QTest::newRow("size unknown, nothing yet") << 0LL << 0LL << 0.0 << 500LL << u"Connexion…"_s;
        QTest::newRow("size unknown") << 1536LL << 0LL << 0.0 << 500LL << u"1.50 Ko téléchargés…"_s;
        // 12897485 bytes over 1048576 give 12.3 Mo. Over 6.971 s that makes about 1850163 bytes a
        // second, or 1.76 Mo/s, and the 17406361 bytes left take about 9.4 s, shown as 9s.
        QTest::newRow("size known") << 12897485LL << 30303846LL << 0.425 << 6971LL
                                    << u"42.5% • 12.3 Mo / 28.9 Mo • 1.76 Mo/s • ETA 9s"_s;
        // With no time elapsed there is no speed to divide by, so it reads 0.00 and the remaining
        // time is left out.
        QTest::newRow("no time yet") << 100LL << 1000LL << 0.1 << 0LL << u"10.0% • 100.0 o / 1000.0 o • 0.00 o/s"_s;
        // Nothing is left to fetch, so no remaining time is shown although the speed is known.
        QTest::newRow("all there") << 1000LL << 1000LL << 1.0 << 1000LL << u"100.0% • 1000.0 o / 1000.0 o • 1000.0 o/s"_s;
    }
    void speedLines()
    {
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(double, progress);
        QFETCH(qint64, elapsed);
        QFETCH(QString, line);
        QCOMPARE(UpdateRequiredPageState::speedLine(received, total, progress, elapsed), line);
    }

    void formats()
    {
        using S = UpdateRequiredPageState;
        // The expected texts have two decimals below 10 and one from 10 up, in every unit.
        QCOMPARE(S::_formatBytes(0), u"0.00 o"_s);
        QCOMPARE(S::_formatBytes(512), u"512.0 o"_s);
        QCOMPARE(S::_formatBytes(1023), u"1023.0 o"_s);
        // The unit changes at 1024 exactly: 1023 is still written in bytes.
        QCOMPARE(S::_formatBytes(1024), u"1.00 Ko"_s);
        QCOMPARE(S::_formatBytes(1536), u"1.50 Ko"_s);
        QCOMPARE(S::_formatBytes(10485760), u"10.0 Mo"_s);
        // Gigabytes are the largest unit, so two terabytes read as 2048. The leading 2.0 makes the
        // whole product a double; in int it would overflow.
        QCOMPARE(S::_formatBytes(2.0 * 1024 * 1024 * 1024 * 1024), u"2048.0 Go"_s);
        using std::chrono::milliseconds;
        QCOMPARE(S::_formatDuration(milliseconds(45000)), u"45s"_s);
        QCOMPARE(S::_formatDuration(milliseconds(125000)), u"2m 5s"_s);
        // Above an hour only hours and minutes are kept: the 30 s are dropped, not rounded up to
        // 8m.
        QCOMPARE(S::_formatDuration(milliseconds((3 * 3600 + 7 * 60 + 30) * 1000)), u"3h 7m"_s);
        // The build number after the plus sign is cut; a version without one comes back unchanged.
        QCOMPARE(S::_simpleVersion(u"7.1.0+15"_s), u"7.1.0"_s);
        QCOMPARE(S::_simpleVersion(u"7.1.0"_s), u"7.1.0"_s);
    }

    void changelog_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("one line") << "Corrections diverses" << QStringList{u"Corrections diverses"_s};
        // Lines holding only spaces or tabs give no item, so these notes yield an empty list and
        // not empty entries.
        QTest::newRow("blank lines only") << "  \n\n \t" << QStringList{};
        QTest::newRow("dashes") << "- Nouvelle carte\n-  Corrections  " << QStringList{u"Nouvelle carte"_s, u"Corrections"_s};
        QTest::newRow("stars and bullets") << "* A\n• B\n\n" << QStringList{u"A"_s, u"B"_s};
        // A number counts as a marker only when a space follows it, so "3.Collé" keeps its "3.".
        QTest::newRow("numbered") << "1) Premier\n2. Second\n3.Collé" << QStringList{u"Premier"_s, u"Second"_s, u"3.Collé"_s};
        // The same holds for dashes: "-x" stays whole. A dash with nothing after it is kept as the
        // item "-" and not dropped.
        QTest::newRow("marker alone") << "- \n-x\n- y" << QStringList{u"-"_s, u"-x"_s, u"y"_s};
    }
    void changelog()
    {
        QFETCH(QString, notes);
        QFETCH(QStringList, items);
        QCOMPARE(UpdateRequiredPageState::_extractChangelogItems(notes), items);
        UpdateRequiredPageState state;
        state.setNotes(notes);
        // The notes are shown as a list only from two items on, so a single line or blank notes
        // give false.
        QCOMPARE(state.changelogAsItems(), items.size() >= 2);
    }
};

SKYVANE_TEST_MAIN(UpdateDownloadTest)
#include "tst_update_download.moc"
