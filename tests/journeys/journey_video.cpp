// A pilot watches the instrument-rating video from the video archive in the player, pauses and
// resumes it, then opens an English level 4 video the archive does not have and is told so.
// The archive is a loopback fixture serving a clip made here with GStreamer; the program plays
// it with its real QtMultimedia back-end.
#include "HttpFixtureServer.h"
#include "JourneyProgram.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kIrVideo = u"/ia/26/items/lecture-carte-approche-jeppesen_202508/Lecture Carte Approche Jeppesen.mp4"_s;
const QString kMissingVideo = u"/archive/download/9_20250830_20250830/1.mp4"_s;
const QString kFailure = u"Failed to open video. Trying external player."_s;

// Thirty seconds of a moving ball, 160 x 120 at 10 frames a second, in Motion JPEG in a
// QuickTime file: GStreamer 1.22's MPEG-4 encoder leaves its frames without times, and a VP8
// clip in WebM stays at its start in the player on this machine's back-end.
QByteArray makeClip(const QString& path, QString* error)
{
    const QString gst = QStandardPaths::findExecutable(u"gst-launch-1.0"_s);
    if (gst.isEmpty()) {
        *error = u"gst-launch-1.0 is missing: install gstreamer1.0-tools (scripts/setup does)"_s;
        return {};
    }
    QProcess make;
    make.start(gst, {u"-q"_s, u"videotestsrc"_s, u"num-buffers=300"_s, u"pattern=ball"_s, u"!"_s,
                     u"video/x-raw,width=160,height=120,framerate=10/1"_s, u"!"_s, u"jpegenc"_s, u"!"_s,
                     u"qtmux"_s, u"!"_s, u"filesink"_s, u"location="_s + path});
    if (!make.waitForFinished(120000) || make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) {
        *error = u"GStreamer cannot make the clip: "_s + QString::fromLocal8Bit(make.readAllStandardError());
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes, or the one range of them a streaming player asks for.
HttpFixtureServer::Response ranged(const QByteArray& body, const HttpFixtureServer::Request& request)
{
    const HttpFixtureServer::Response response =
        HttpFixtureServer::Response().withHeader("Content-Type", "video/mp4").withHeader("Accept-Ranges", "bytes");
    static const QRegularExpression pattern(u"^bytes=(\\d+)-(\\d*)$"_s);
    const QRegularExpressionMatch range = pattern.match(QString::fromLatin1(request.header("Range")));
    if (!range.hasMatch())
        return response.withBody(body);
    const qsizetype from = range.captured(1).toLongLong();
    const qsizetype to = std::min(range.captured(2).isEmpty() ? body.size() - 1 : range.captured(2).toLongLong(),
                                  body.size() - 1);
    if (from >= body.size() || from > to)
        return response.withStatus(416).withHeader("Content-Range", "bytes */" + QByteArray::number(body.size()));
    return response.withStatus(206)
        .withHeader("Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/'
                                         + QByteArray::number(body.size()))
        .withBody(body.mid(from, to - from + 1));
}

// The player's controls hide a moment after the pointer last touched the video: each look
// clicks the video first, which shows them again.
bool underControls(JourneyProgram& program, const std::function<bool()>& done, int timeoutMs = 60000)
{
    return QTest::qWaitFor([&] { return program.click(u"Vidéo"_s) && done(); }, timeoutMs);
}

// The position under the seek bar (the first time shown), in seconds; -1 when none shows.
int shownPosition(JourneyProgram& program)
{
    static const QRegularExpression time(u"^(\\d\\d):(\\d\\d)$"_s);
    const QStringList names = program.names();
    for (const QString& name : names)
        if (const QRegularExpressionMatch m = time.match(name); m.hasMatch())
            return m.captured(1).toInt() * 60 + m.captured(2).toInt();
    return -1;
}

bool hasButton(JourneyProgram& program, const QString& name)
{
    return program.item(name).value(u"role"_s).toString() == u"button"_s;
}

} // namespace

class JourneyVideo : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QByteArray clip;

private slots:
    void initTestCase()
    {
        QString error;
        clip = makeClip(dir.filePath(u"clip.mp4"_s), &error);
        QVERIFY2(!clip.isEmpty(), qPrintable(error));
    }

    void watchThenMissAVideo()
    {
        HttpFixtureServer archive;
        const QByteArray body = clip;
        archive.addHandler(kIrVideo, [body](const HttpFixtureServer::Request& r) { return ranged(body, r); });

        JourneyProgram program;
        program.setSetting(u"video_archive_item_server"_s, archive.url(u"/ia"_s).toString());
        program.setSetting(u"video_archive_base"_s, archive.url(u"/archive"_s).toString());
        // The instrument-rating catalogue lists documents of the repository beside the video.
        program.setSetting(u"document_repository_base"_s, archive.url(u"/repo/"_s).toString());
        JOURNEY(program, program.start());
        JOURNEY(program, program.signUp(u"Salma Pilote"_s, u"salma@example.com"_s, u"cirrus-31"_s));

        // The IR material: the video among the documents.
        JOURNEY(program, program.click(u"IR"_s));
        JOURNEY(program, program.click(u"Lecture Carte Approche Jeppesen"_s));

        // It plays: the pause control shows and the position moves on from the start.
        JOURNEY(program, underControls(program, [&] { return hasButton(program, u"Pause"_s) && shownPosition(program) >= 2; }));
        QVERIFY(program.has(u"00:30"_s));  // the clip's length
        program.snap(u"playing"_s);
        QVERIFY(!archive.requests().isEmpty());
        QCOMPARE(archive.requests().first().path, kIrVideo);

        // Paused (well before its end, where a video stops by itself), it offers to play again;
        // played again, it moves on.
        JOURNEY(program, underControls(program, [&] { return hasButton(program, u"Pause"_s) && program.click(u"Pause"_s); }));
        int paused = -1;
        JOURNEY(program, underControls(program, [&] {
            return hasButton(program, u"Lecture"_s) && (paused = shownPosition(program)) >= 0 && paused < 30;
        }));
        QVERIFY(!hasButton(program, u"Pause"_s));
        program.snap(u"paused"_s);
        JOURNEY(program, underControls(program, [&] { return hasButton(program, u"Lecture"_s) && program.click(u"Lecture"_s); }));
        JOURNEY(program, underControls(program, [&] { return hasButton(program, u"Pause"_s) && shownPosition(program) > paused; }));

        // The player took the full screen for the video; out of it, its title shows over the
        // video, and the back arrow leads to the catalogue, then the hub.
        JOURNEY(program, underControls(program, [&] {
            return program.has(u"Quitter le plein écran"_s) && program.click(u"Quitter le plein écran"_s);
        }));
        JOURNEY(program, underControls(program, [&] { return program.has(u"Plein écran"_s) && program.has(u"Back"_s); }));
        QVERIFY(program.has(u"Lecture Carte Approche Jeppesen"_s));
        program.snap(u"windowed"_s);
        JOURNEY(program, underControls(program, [&] { return program.has(u"Back"_s) && program.click(u"Back"_s); }));
        JOURNEY(program, program.waitGone(u"Vidéo"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, program.waitFor(u"DOSSIER DE VOL"_s));

        // An English level 4 video the archive does not hold.
        archive.clearRequests();
        JOURNEY(program, program.click(u"ENGLISH L4"_s));
        JOURNEY(program, program.click(u"TASK 6 TRAFFIC ANIMATION"_s));
        JOURNEY(program, program.click(u"Video 1"_s));
        JOURNEY(program, program.waitFor(kFailure));
        // Its other name fails too: the page stops waiting, says so and offers a retry (the
        // loopback http address is no address for the desktop's handler).
        JOURNEY(program, program.waitFor(u"This video cannot be played."_s));
        QVERIFY(program.control(u"Retry"_s, u"button"_s).value(u"enabled"_s).toBool());
        program.snap(u"missing"_s);
        const qsizetype asked = archive.requests().size();
        JOURNEY(program, program.clickRole(u"Retry"_s, u"button"_s));
        QVERIFY(archive.waitForRequests(int(asked) + 1));
        JOURNEY(program, program.waitFor(u"This video cannot be played."_s));
        QVERIFY(!archive.requests().isEmpty());
        QCOMPARE(archive.requests().first().path, kMissingVideo);
        QVERIFY(!hasButton(program, u"Pause"_s));
        QVERIFY(!hasButton(program, u"Lecture"_s));
        JOURNEY(program, underControls(program, [&] { return program.has(u"Back"_s) && program.click(u"Back"_s); }));
        JOURNEY(program, program.waitFor(u"Video 2"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
        QVERIFY2(program.missingPieces().isEmpty(), qPrintable(program.missingPieces().join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(JourneyVideo)
#include "journey_video.moc"
