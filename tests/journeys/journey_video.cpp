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

// What a command of the X utilities prints (x11-utils: xprop, xwininfo).
QString xOutput(const QString& command, const QStringList& args)
{
    QProcess p;
    p.start(command, args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// A real window manager on the journeys' display (openbox, from Debian), for one journey.
class WindowManagerProcess {
public:
    QString error;
    WindowManagerProcess()
    {
        for (const QString& tool : {u"openbox"_s, u"xprop"_s, u"xwininfo"_s})
            if (QStandardPaths::findExecutable(tool).isEmpty()) {
                error = tool + u" is missing: install openbox and x11-utils (scripts/setup does)"_s;
                return;
            }
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(u"openbox"_s, {u"--sm-disable"_s});
        if (!QTest::qWaitFor([] { return xOutput(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}).contains(u"window id"_s); },
                             30000))
            error = u"openbox did not take the display"_s;
    }
    ~WindowManagerProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QProcess m_process;
};

// The program's top-level window as the X server and the window manager see it.
struct XWindow {
    QRect rect;          // where it lies on the screen
    QStringList states;  // _NET_WM_STATE, without the prefix (FULLSCREEN, ABOVE, ...)
};

QRect xGeometry(const QStringList& args)
{
    const QString info = xOutput(u"xwininfo"_s, args);
    const auto number = [&](const QString& label) {
        const QRegularExpressionMatch m = QRegularExpression(label + u":\\s*(-?\\d+)"_s).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return {number(u"Absolute upper-left X"_s), number(u"Absolute upper-left Y"_s), number(u"Width"_s), number(u"Height"_s)};
}

// The managed window of the process `pid`; empty when the window manager lists none.
QString windowOfProcess(qint64 pid)
{
    const QString list = xOutput(u"xprop"_s, {u"-root"_s, u"_NET_CLIENT_LIST"_s});
    static const QRegularExpression id(u"0x[0-9a-fA-F]+"_s);
    for (auto it = id.globalMatch(list); it.hasNext();) {
        const QString window = it.next().captured(0);
        if (xOutput(u"xprop"_s, {u"-id"_s, window, u"_NET_WM_PID"_s}).contains(u" = "_s + QString::number(pid)))
            return window;
    }
    return {};
}

XWindow lookAt(const QString& window)
{
    XWindow w;
    w.rect = xGeometry({u"-id"_s, window});
    const QString states = xOutput(u"xprop"_s, {u"-id"_s, window, u"_NET_WM_STATE"_s});
    static const QRegularExpression state(u"_NET_WM_STATE_([A-Z_]+)"_s);
    for (auto it = state.globalMatch(states); it.hasNext();)
        w.states << it.next().captured(1);
    return w;
}

QByteArray describe(const XWindow& w)
{
    return QStringLiteral("window at %1,%2 %3 x %4, state [%5]")
        .arg(w.rect.x()).arg(w.rect.y()).arg(w.rect.width()).arg(w.rect.height())
        .arg(w.states.join(u", "_s)).toUtf8();
}

} // namespace

class JourneyVideo : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QByteArray clip;

    // The archive serves the clip as the instrument-rating video; the program asks it for that
    // video, and for the documents the catalogue lists beside it.
    void serveTheArchive(HttpFixtureServer& archive, JourneyProgram& program)
    {
        const QByteArray body = clip;
        archive.addHandler(kIrVideo, [body](const HttpFixtureServer::Request& r) { return ranged(body, r); });
        program.setSetting(u"video_archive_item_server"_s, archive.url(u"/ia"_s).toString());
        program.setSetting(u"video_archive_base"_s, archive.url(u"/archive"_s).toString());
        program.setSetting(u"document_repository_base"_s, archive.url(u"/repo/"_s).toString());
    }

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
        JourneyProgram program;
        serveTheArchive(archive, program);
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

    // Under a real window manager the player's full screen fills the screen, above nothing and
    // without the window's own title bar; Escape and the button leave it for the window as it
    // was (the title bar and the top bar back, not kept on top), F and the button enter it again.
    void fullScreenUnderAWindowManager()
    {
        WindowManagerProcess wm;
        QVERIFY2(wm.error.isEmpty(), qPrintable(wm.error));
        const QRect screen = xGeometry({u"-root"_s});
        QVERIFY(screen.width() > 1280 && screen.height() > 720);

        HttpFixtureServer archive;
        JourneyProgram program;
        serveTheArchive(archive, program);
        JOURNEY(program, program.start());
        QString window;
        QVERIFY2(QTest::qWaitFor([&] { return !(window = windowOfProcess(program.processId())).isEmpty(); }, 30000),
                 "the window manager lists no window of the program");
        JOURNEY(program, program.signUp(u"Nadia Pilote"_s, u"nadia@example.com"_s, u"cirrus-32"_s));
        JOURNEY(program, program.click(u"IR"_s));
        JOURNEY(program, program.click(u"Lecture Carte Approche Jeppesen"_s));
        JOURNEY(program, underControls(program, [&] { return hasButton(program, u"Pause"_s); }));

        XWindow now;
        const auto fillsTheScreen = [&] {
            // Settled: the same twice in a row, a moment apart.
            const XWindow first = lookAt(window);
            QTest::qWait(300);
            now = lookAt(window);
            return now.rect == first.rect && now.states == first.states && now.rect == screen
                && now.states.contains(u"FULLSCREEN"_s);
        };
        const auto windowed = [&] {
            const XWindow first = lookAt(window);
            QTest::qWait(300);
            now = lookAt(window);
            return now.rect == first.rect && now.states == first.states && !now.states.contains(u"FULLSCREEN"_s)
                && !now.states.contains(u"ABOVE"_s) && now.rect.width() < screen.width()
                && now.rect.height() < screen.height() && program.has(u"Back"_s);
        };
        const auto exitButton = [&] { return program.has(u"Quitter le plein écran"_s); };

        // The video's first play took the full screen.
        QVERIFY2(QTest::qWaitFor(fillsTheScreen, 30000), describe(now));
        JOURNEY(program, underControls(program, exitButton));
        program.snap(u"full-screen"_s);

        // Escape leaves it.
        JOURNEY(program, program.key(Qt::Key_Escape));
        QVERIFY2(QTest::qWaitFor(windowed, 30000), describe(now));
        program.snap(u"windowed-by-escape"_s);

        // F enters it again, F once more keeps it; the button leaves it.
        JOURNEY(program, program.key(Qt::Key_F));
        QVERIFY2(QTest::qWaitFor(fillsTheScreen, 30000), describe(now));
        JOURNEY(program, program.key(Qt::Key_F));
        QVERIFY2(QTest::qWaitFor(fillsTheScreen, 30000), describe(now));
        JOURNEY(program, underControls(program, [&] { return exitButton() && program.click(u"Quitter le plein écran"_s); }));
        QVERIFY2(QTest::qWaitFor(windowed, 30000), describe(now));

        // The button enters it, Escape leaves it.
        JOURNEY(program, underControls(program, [&] { return program.has(u"Plein écran"_s) && program.click(u"Plein écran"_s); }));
        QVERIFY2(QTest::qWaitFor(fillsTheScreen, 30000), describe(now));
        JOURNEY(program, program.key(Qt::Key_Escape));
        QVERIFY2(QTest::qWaitFor(windowed, 30000), describe(now));
        program.snap(u"windowed-again"_s);

        JOURNEY(program, underControls(program, [&] { return program.has(u"Back"_s) && program.click(u"Back"_s); }));
        JOURNEY(program, program.waitGone(u"Vidéo"_s));
        JOURNEY(program, program.click(u"Retour"_s));
        QCOMPARE(program.endWith(u"QUITTER"_s), 0);
    }
};

QTEST_GUILESS_MAIN(JourneyVideo)
#include "journey_video.moc"
