// The installer's download against a loopback server: the file written, the answers it refuses,
// pause, resume (from the asked offset, or from the first byte again when the server ignores the
// range) and cancel.
#include "HttpFixtureServer.h"
#include "InstallerServing.h"
#include "TestMain.h"
#include "update/InstallerDownload.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>

using namespace Qt::StringLiterals;
using Response = HttpFixtureServer::Response;
using Request = HttpFixtureServer::Request;

namespace {

// A missing or unreadable file comes back as an empty array. Comparisons with the payload then
// fail, but a check that some text is absent also holds when there is no file at all.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A download with spies on how it ends.
struct Run {
    // Declared before the spies because their initialisers take its address: members are built in
    // declaration order and destroyed in reverse, so the spies are there from before the first
    // start and go before the download does.
    InstallerDownload download;
    QSignalSpy completed{&download, &InstallerDownload::completed};
    QSignalSpy failed{&download, &InstallerDownload::failed};

    // True as soon as either signal has been recorded, so the caller must still check which one it
    // was; false on timeout. Signals from before the call count too, so a second start on the same
    // Run needs the old ones cleared first.
    bool ended(int timeoutMs = 20000)
    {
        return QTest::qWaitFor([this] { return !completed.isEmpty() || !failed.isEmpty(); }, timeoutMs);
    }
};

} // namespace

class InstallerDownloadTest : public QObject {
    Q_OBJECT
    QByteArray payload;
    // Replaced for each test function and each data row, so routes and recorded requests never
    // carry over. Its address must be asked for after init() has run.
    std::unique_ptr<HttpFixtureServer> server;

    QString installerPath() const { return u"/Skyvane_Setup.deb"_s; }
    QString installerUrl() const { return server->url(installerPath()).toString(); }

    // With the defaults the 614400 bytes go out in 75 chunks of 8192 with a 10 ms delay, which
    // leaves time to pause or cancel midway. The leading :: below is needed because this method
    // hides the free function of the same name.
    void serveInstaller(Ranges ranges, qsizetype chunk = 8192, int delayMs = 10)
    {
        ::serveInstaller(*server, installerPath(), payload, ranges, chunk, delayMs);
    }

    // Returned by pointer because a QObject can be neither copied nor moved. The 2 s stall limit
    // is far below the 20 s that ended() waits, so a stalled transfer shows up as a failure and
    // not as a test timeout.
    std::unique_ptr<Run> run()
    {
        auto run = std::make_unique<Run>();
        run->download.setStallLimit(std::chrono::milliseconds(2000));
        return run;
    }
    // A download from a server that honours ranges, paused after its first bytes (none when
    // no byte came).
    std::unique_ptr<Run> pausedDownload()
    {
        serveInstaller(Ranges::Honoured);
        auto r = run();
        r->download.start(installerUrl());
        // QVERIFY returns without a value and cannot be used in a function that returns a pointer.
        // Null is handed back instead, and each caller checks it before going on.
        if (!QTest::qWaitFor([&] { return r->download.received() > 0; }, 5000))
            return nullptr;
        r->download.pause();
        return r;
    }

private slots:
    void initTestCase()
    {
        // The size is a multiple of four, so the 153600 words written below cover all 614400
        // bytes. The fixed seed gives the same payload on every run.
        payload.resize(600 * 1024);
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32*>(payload.data()), payload.size() / 4);
    }
    void init() { server = std::make_unique<HttpFixtureServer>(); }
    void cleanup() { server.reset(); }

    void downloadsTheWholeFile_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("with a length") << true;
        QTest::newRow("without a length") << false;
    }
    void downloadsTheWholeFile()
    {
        QFETCH(bool, announced);
        // At 65536 bytes a chunk the payload takes ten chunks, the last one of 24576 bytes. Both
        // rows send the same body; only the announced length differs.
        server->addRoute("GET", installerPath(),
                         announced ? Response().withBody(payload).withChunks(65536, 1)
                                   : Response().withBody(payload).withChunks(65536, 1).withoutLength());
        auto r = run();
        r->download.start(installerUrl());
        QVERIFY(r->ended());
        QCOMPARE(r->completed.size(), 1);
        QVERIFY(r->failed.isEmpty());
        QCOMPARE(fileBytes(r->download.filePath()), payload);
        QCOMPARE(r->download.received(), qint64(600 * 1024));
        // A total of 0 stands for an unknown size, and progress then stays at 0.0 even once
        // everything has arrived. Only completed() tells the end in that case.
        QCOMPARE(r->download.total(), announced ? qint64(600 * 1024) : qint64(0));
        QCOMPARE(r->download.progress(), announced ? 1.0 : 0.0);

        // In a folder of its own that only this user may enter.
        const QFileInfo file(r->download.filePath());
        // The name is the one in the address with digits put before the extension, so
        // "Skyvane_Setup.deb" becomes "Skyvane_Setup_", a number, then ".deb".
        QVERIFY2(QRegularExpression(u"^Skyvane_Setup_\\d+\\.deb$"_s).match(file.fileName()).hasMatch(), qPrintable(file.fileName()));
        const QFileInfo folder(file.absolutePath());
        QVERIFY(folder.fileName().startsWith(u"Skyvane-update-"_s));
        QCOMPARE(folder.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        // The mask drops the owner's bits, so the comparison asks only that group and others have
        // no right whatsoever on the folder.
        QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                         | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
                 QFileDevice::Permissions());
        // The request asked for the bytes as stored.
        QCOMPARE(server->requests().first().header("Accept-Encoding"), QByteArray("identity"));
    }

    void pauseThenResume_data()
    {
        QTest::addColumn<Ranges>("ranges");
        QTest::newRow("resume answered 206") << Ranges::Honoured;
        QTest::newRow("resume answered 200") << Ranges::Ignored;
    }
    void pauseThenResume()
    {
        QFETCH(Ranges, ranges);
        serveInstaller(ranges);
        auto r = run();
        r->download.start(installerUrl());
        // 51200 bytes is more than six of the 8192-byte chunks, so something real is on disk,
        // while most of the payload is still to come when the pause falls.
        QTRY_VERIFY(r->download.received() > 50 * 1024);
        r->download.pause();
        // Read after the pause, since this count is the offset the resume must ask for.
        const qint64 kept = r->download.received();
        // Had the download finished before the pause, the resume would have nothing left to fetch
        // and the checks below would prove nothing.
        QVERIFY(kept < payload.size());
        // The file holds exactly what was counted, and nothing arrives while paused: the
        // aborted reply's end is not taken for the end of the download.
        QCOMPARE(QFileInfo(r->download.filePath()).size(), kept);
        // The wait keeps the event loop turning, so a late chunk or the end of the aborted reply
        // would be delivered now and change what is checked next.
        QTest::qWait(200);
        QCOMPARE(r->download.received(), kept);
        QVERIFY(r->completed.isEmpty());
        QVERIFY(r->failed.isEmpty());

        r->download.resume();
        QVERIFY(r->ended());
        QCOMPARE(r->completed.size(), 1);
        QCOMPARE(fileBytes(r->download.filePath()), payload);

        // One entry for each request for the installer, in order of arrival; a request without the
        // header gives an empty one. When the range is ignored three are expected: the first
        // start, the resume with its offset, then a plain request.
        QList<QByteArray> ranges_asked;
        for (const Request& request : server->requests())
            if (request.path == installerPath())
                ranges_asked << request.header("Range");
        // The range is left open at its end: with 57344 bytes kept, the header reads
        // "bytes=57344-".
        const QByteArray asked = "bytes=" + QByteArray::number(kept) + '-';
        if (ranges == Ranges::Honoured)
            QCOMPARE(ranges_asked, (QList<QByteArray>{QByteArray(), asked}));
        else  // ignored: the whole file again, from its first byte
            QCOMPARE(ranges_asked, (QList<QByteArray>{QByteArray(), asked, QByteArray()}));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dropped mid-body") << "drop";
        QTest::newRow("short of the announced total") << "short";
        QTest::newRow("refused connection") << "refused";
        QTest::newRow("404") << "404";
        QTest::newRow("500 at start") << "500";
        QTest::newRow("stalled past the limit") << "stall";
        QTest::newRow("plain http to another host") << "http";
        QTest::newRow("empty address") << "empty";
    }
    void failures()
    {
        QFETCH(QString, kind);
        QString url = installerUrl();
        QTcpServer closed;
        if (kind == u"drop"_s) {
            server->addRoute("GET", installerPath(), Response().withBody(payload).withChunks(8192, 1).withDropAfter(100000));
        } else if (kind == u"short"_s) {
            // The body arrives complete, 1000 bytes out of 1000. Only the total of 5000 in
            // Content-Range tells that 4000 are lacking, so the end of the reply alone must not
            // count as success.
            server->addRoute("GET", installerPath(),
                             Response().withBody(payload.left(1000)).withHeader("Content-Range", "bytes 0-999/5000"));
        } else if (kind == u"refused"_s) {
            // Listening first gets a port that was free. Once closed, nothing answers there and
            // the connection is refused at once.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            url = u"http://127.0.0.1:%1/Skyvane_Setup.deb"_s.arg(port);
        } else if (kind == u"404"_s || kind == u"500"_s) {
            server->addRoute("GET", installerPath(),
                             Response().withStatus(kind.toInt()).withBody("#!/bin/sh\necho not an installer\n"));
        } else if (kind == u"stall"_s) {
            // The first 1000 bytes are followed by a 60 s gap, far past both the 300 ms stall
            // limit and the 10 s wait below.
            server->addRoute("GET", installerPath(), Response().withBody(payload).withChunks(1000, 60000));
        } else if (kind == u"http"_s) {
            // The loopback server is plain http as well and its downloads complete, so what is
            // refused here depends on the host and not on the scheme alone.
            url = u"http://example.com/Skyvane_Setup.deb"_s;
        } else {
            url.clear();
        }
        auto r = run();
        r->download.setStallLimit(std::chrono::milliseconds(300));
        r->download.start(url);
        QVERIFY(r->ended(10000));
        QCOMPARE(r->failed.size(), 1);
        // Time for a second ending to show itself: one start must give one failed() and no
        // completed() after it.
        QTest::qWait(100);
        QVERIFY(r->completed.isEmpty());
        QCOMPARE(r->failed.size(), 1);
        // An error answer's body is never kept as the installer.
        if (kind == u"404"_s || kind == u"500"_s)
            QVERIFY(!fileBytes(r->download.filePath()).contains("not an installer"));

        // A new start begins again, into a new file.
        const QString first = r->download.filePath();
        serveInstaller(Ranges::Honoured, 65536, 1);
        // These rows failed on an address other than the server's. Only the others, whose route
        // has just been replaced, go on to the restart.
        if (kind == u"http"_s || kind == u"empty"_s || kind == u"refused"_s)
            return;
        QTest::qWait(2);
        // Without this, ended() would return at once on the failure already recorded.
        r->failed.clear();
        // A limit no pause of a busy machine reaches: this download is not the one that stalls.
        r->download.setStallLimit(std::chrono::milliseconds(10000));
        r->download.start(installerUrl());
        QVERIFY(r->ended());
        QCOMPARE(r->completed.size(), 1);
        QVERIFY(r->download.filePath() != first);
        QCOMPARE(fileBytes(r->download.filePath()), payload);
    }

    void resumeThatCannotReconnect()
    {
        auto r = pausedDownload();
        QVERIFY(r);
        server.reset();  // the server is gone: the reconnection is refused
        r->download.resume();
        QVERIFY(r->ended());
        QCOMPARE(r->failed.size(), 1);
        server = std::make_unique<HttpFixtureServer>();
    }

    void resumeAnsweredWithAnError()
    {
        auto r = pausedDownload();
        QVERIFY(r);
        // Replacing the route during the pause leaves the first request as it was; only the resume
        // meets the 416.
        server->addRoute("GET", installerPath(), Response().withStatus(416).withBody("range not satisfiable"));
        r->download.resume();
        QVERIFY(r->ended());
        QCOMPARE(r->failed.size(), 1);
        QVERIFY(!fileBytes(r->download.filePath()).contains("range not satisfiable"));
    }

    // A resume answered with another part of the file than the one asked: none of it is
    // written after what is there.
    void resumeAnsweredWithAnotherRange()
    {
        auto r = pausedDownload();
        QVERIFY(r);
        const qint64 kept = r->download.received();
        // The answer is a well-formed 206, but for bytes 0-614399 when the range asked starts at
        // the kept offset. Appended as it came, it would leave a file of kept + 614400 bytes.
        server->addRoute("GET", installerPath(),
                         Response()
                             .withStatus(206)
                             .withHeader("Content-Range", "bytes 0-" + QByteArray::number(payload.size() - 1) + '/'
                                                              + QByteArray::number(payload.size()))
                             .withBody(payload));
        r->download.resume();
        QVERIFY(r->ended());
        QCOMPARE(r->failed.size(), 1);
        QVERIFY(r->completed.isEmpty());
        // After a failed resume the first part stays on disk unchanged, whereas cancel() deletes
        // it.
        QCOMPARE(fileBytes(r->download.filePath()), payload.left(kept));
    }

    void cancelRemovesTheFile()
    {
        serveInstaller(Ranges::Honoured);
        auto r = run();
        r->download.start(installerUrl());
        QTRY_VERIFY(r->download.received() > 0);
        // Taken before the cancel, so that the checks after it look at the file that was being
        // written.
        const QString path = r->download.filePath();
        r->download.cancel();
        QCOMPARE(r->download.received(), 0);
        QCOMPARE(r->download.total(), 0);
        QCOMPARE(r->download.progress(), 0.0);
        QVERIFY(!QFile::exists(path));
        // A chunk already on its way when the download was cancelled must not bring the file back.
        QTest::qWait(200);
        QVERIFY(!QFile::exists(path));
        QVERIFY(r->completed.isEmpty());
        QVERIFY(r->failed.isEmpty());

        // A paused download is cancelled the same way.
        r->download.start(installerUrl());
        QTRY_VERIFY(r->download.received() > 0);
        r->download.pause();
        r->download.cancel();
        QVERIFY(!QFile::exists(r->download.filePath()));
        QTest::qWait(200);
        QVERIFY(r->completed.isEmpty());
    }
};

SKYVANE_TEST_MAIN(InstallerDownloadTest)
#include "tst_installer_download.moc"
