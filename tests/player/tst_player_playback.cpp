// Real playback: a short clip made at test time with GStreamer, served over loopback HTTP
// and played by the QtMultimedia player into the page's video view. The tests are skipped
// only when this machine's multimedia back-end cannot play the clip at all.
#include "AwaitTask.h"
#include "HttpFixtureServer.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "platform/MediaPlayer.h"
#include "player/PlayerShellState.h"
#include "player/VideoFrameView.h"
#include "PlayerFixture.h"
#include "TestMain.h"
#include "ui/MessageBar.h"

#include <QMediaPlayer>
#include <QProcess>
#include <QQuickItem>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

const QUrl kPlayer = Pages::url(Page::Player);

// Serves bytes, honouring a single "bytes=a-b" range as a streaming player asks for it.
HttpFixtureServer::Response serveRange(const QByteArray& body, const HttpFixtureServer::Request& request)
{
    HttpFixtureServer::Response response;
    response = response.withHeader("Content-Type", "video/mp4").withHeader("Accept-Ranges", "bytes");
    const QRegularExpressionMatch range =
        QRegularExpression(u"^bytes=(\\d+)-(\\d*)$"_s).match(QString::fromLatin1(request.header("Range")));
    if (!range.hasMatch())
        return response.withBody(body);
    const qsizetype from = range.captured(1).toLongLong();
    qsizetype to = range.captured(2).isEmpty() ? body.size() - 1 : range.captured(2).toLongLong();
    to = std::min(to, body.size() - 1);
    if (from >= body.size() || from > to)
        return response.withStatus(416).withHeader("Content-Range", "bytes */" + QByteArray::number(body.size()));
    return response.withStatus(206)
        .withHeader("Content-Range", "bytes " + QByteArray::number(from) + "-" + QByteArray::number(to) + "/" +
                                         QByteArray::number(body.size()))
        .withBody(body.mid(from, to - from + 1));
}

// The QtMultimedia facility, keeping every controller it made so that a test can look at them
// after the page is gone.
class KeepingMediaPlayer : public MediaPlayer {
public:
    KeepingMediaPlayer() { MediaPlayer::setInstance(this); }
    ~KeepingMediaPlayer() override { MediaPlayer::setInstance(nullptr); }
    std::shared_ptr<VideoController> create(const QUrl& url, VideoPlayerOptions options) override
    {
        created << real.create(url, options);
        return created.last();
    }
    QtMediaPlayer real;
    QList<std::shared_ptr<VideoController>> created;
};

// How long this machine's back-end says the clip at `path` lasts; empty with the reason when
// it cannot open it.
std::pair<qint64, QString> probe(const QString& path)
{
    QMediaPlayer player;
    if (!player.isAvailable())
        return {0, u"QtMultimedia has no media back-end on this machine"_s};
    QString error;
    QObject::connect(&player, &QMediaPlayer::errorOccurred, [&](QMediaPlayer::Error, const QString& text) {
        error = text.isEmpty() ? u"error"_s : text;
    });
    player.setSource(QUrl::fromLocalFile(path));
    (void)QTest::qWaitFor(
        [&] {
            const QMediaPlayer::MediaStatus status = player.mediaStatus();
            return !error.isEmpty() || status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::InvalidMedia;
        },
        20000);
    if (!error.isEmpty() || player.mediaStatus() != QMediaPlayer::LoadedMedia || !player.hasVideo())
        return {0, u"the back-end cannot open the clip: "_s + (error.isEmpty() ? u"no video"_s : error)};
    return {player.duration(), {}};
}

} // namespace

class PlayerPlaybackTest : public QObject, PlayerFixture {
    Q_OBJECT
    QTemporaryDir dir;
    QByteArray clip;
    std::unique_ptr<HttpFixtureServer> server;
    std::unique_ptr<KeepingMediaPlayer> media;

    PlayerShellState* open(const QUrl& url)
    {
        Route* route = nav->push(kPlayer, {{u"url"_s, url.toString()}, {u"index"_s, 0}}, {.opaque = true, .animated = false});
        return route->item()->findChild<PlayerShellState*>();
    }

private slots:
    void initTestCase()
    {
        const QString gst = QStandardPaths::findExecutable(u"gst-launch-1.0"_s);
        QVERIFY2(!gst.isEmpty(), "gst-launch-1.0 is missing: install gstreamer1.0-tools (scripts/setup does)");
        // Three seconds of colour bars, 320 x 180 at 30 frames a second. MPEG-4 first; the
        // libav encoder of GStreamer 1.22.0 leaves its frames without times (the file then
        // lasts 33 ms), and Motion JPEG in a QuickTime file is made instead.
        const QList<QStringList> encoders{{u"avenc_mpeg4"_s, u"!"_s, u"mp4mux"_s},
                                          {u"jpegenc"_s, u"!"_s, u"qtmux"_s}};
        QStringList reasons;
        for (const QStringList& encoder : encoders) {
            const QString path = dir.filePath(u"clip.mp4"_s);
            QFile::remove(path);
            QProcess make;
            make.start(gst, QStringList{u"-q"_s, u"videotestsrc"_s, u"num-buffers=90"_s, u"!"_s,
                                        u"video/x-raw,width=320,height=180,framerate=30/1"_s, u"!"_s}
                                + encoder + QStringList{u"!"_s, u"filesink"_s, u"location="_s + path});
            QVERIFY2(make.waitForFinished(60000) && make.exitStatus() == QProcess::NormalExit && make.exitCode() == 0,
                     qPrintable(u"GStreamer cannot make the test clip with "_s + encoder.first() + u": "_s
                                + QString::fromLocal8Bit(make.readAllStandardError())));
            const auto [duration, reason] = probe(path);
            if (!reason.isEmpty()) {
                reasons << encoder.first() + u": "_s + reason;
                continue;
            }
            if (duration < 2900) {
                reasons << encoder.first() + u": the clip lasts "_s + QString::number(duration) + u" ms"_s;
                continue;
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            clip = file.readAll();
            qInfo("clip made with %s", qPrintable(encoder.first()));
            break;
        }
        if (clip.isEmpty())
            QSKIP(qPrintable(u"this machine cannot play the test clip ("_s + reasons.join(u"; "_s) + u")"_s));
    }

    void init()
    {
        server = std::make_unique<HttpFixtureServer>();
        QVERIFY(server->isListening());
        const QByteArray body = clip;
        server->addHandler(u"/v/clip.mp4"_s, [body](const HttpFixtureServer::Request& r) { return serveRange(body, r); });
        media = std::make_unique<KeepingMediaPlayer>();
        setUpPlayer();
        QVERIFY(nav);
    }

    void cleanup()
    {
        QStringList warnings = tearDownPlayer();
        media.reset();
        server.reset();
        qunsetenv("SKYVANE_VIDEO_ARCHIVE_DOMAIN");
        // Without a sound server the audio output complains, without a GPU frames are converted
        // on the CPU, and a busy machine keeps the video surface waiting; the video plays all
        // the same.
        warnings.removeIf([](const QString& w) {
            return w.contains(u"pa_context_connect"_s) || w.contains(u"Failed to connect: Connection refused"_s)
                || w.contains(u"No RHI backend. Using CPU conversion"_s)
                || w.contains(u"Failed to start video surface due to main thread blocked"_s);
        });
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void playsAClipToItsEnd()
    {
        PlayerShellState* s = open(server->url(u"/v/clip.mp4"_s));
        QTRY_COMPARE_WITH_TIMEOUT(s->playback()->videoArea(), PlayerPlayback::VideoArea::Ready, 15000);
        QVERIFY(notices.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(s->playback()->playing(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(s->playback()->durationMs(), 3000, 3000);
        QCOMPARE(s->playback()->aspectRatio(), 16.0 / 9.0);
        QCOMPARE(s->playback()->volume(), 0.7);
        QVERIFY(s->fullScreen());

        // Frames reach the page: the bars are drawn in the video's box.
        auto* view = qobject_cast<VideoFrameView*>(findItem(nav, u"videoView"_s));
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->hasFrame(), 5000);
        QVERIFY(harness->waitForFrame());
        const QImage shot = harness->grab();
        const QRectF box = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
        int coloured = 0;
        for (int i = 1; i < 8; ++i) {
            const QColor c = shot.pixelColor(QPointF(box.left() + box.width() * i / 8, box.top() + box.height() / 3).toPoint());
            if (c.saturation() > 100 && c.value() > 100)
                ++coloured;
        }
        QVERIFY2(coloured >= 4, qPrintable(QString::number(coloured)));

        // At the end the countdown comes; without a playlist it opens nothing.
        QTRY_VERIFY_WITH_TIMEOUT(s->countdown()->running(), 10000);
        QCOMPARE(s->playlist()->nextLabel(), u"Next"_s);
        QVERIFY(s->playback()->positionMs() >= 2800);
        nav->pop();
        QVERIFY(s->isClosed());
        QCOMPARE(media->created.size(), 1);
        QVERIFY(media->created[0]->isReleased());
    }

    // A window that takes long over a frame (a busy machine, a page being laid out) must not
    // stop the video: QtMultimedia's sink ends the stream with an error when the frame it
    // hands over is not taken within 300 ms.
    void slowFramesKeepTheVideoGoing()
    {
        const std::shared_ptr<VideoController> c = QtMediaPlayer().create(server->url(u"/v/clip.mp4"_s), {});
        int slowFrames = 0;
        QObject::connect(c.get(), &VideoController::frameChanged, c.get(), [&slowFrames] {
            if (slowFrames++ < 3)
                QThread::msleep(400);
        });
        awaitTask(c->initialize(), 20000);
        c->play();
        QTRY_VERIFY2_WITH_TIMEOUT(c->value().positionMs >= 2800,
                                  qPrintable(u"at %1 ms of %2 after %3 frames"_s.arg(c->value().positionMs)
                                                 .arg(c->value().durationMs).arg(slowFrames)),
                                  20000);
        QVERIFY(slowFrames > 3);
        c->release();
    }

    // Leaving while the clip plays, or while a next one opens, leaves no player running.
    void leavingStopsEveryPlayer()
    {
        const QString address = server->url(u"/v/clip.mp4"_s).toString();
        const QStringList list{address, address + u"?second"_s};
        Route* route = nav->push(kPlayer, {{u"url"_s, address}, {u"playlistUrls"_s, list}, {u"index"_s, 0}},
                                 {.opaque = true, .animated = false});
        PlayerShellState* s = route->item()->findChild<PlayerShellState*>();
        QTRY_VERIFY_WITH_TIMEOUT(s->playback()->playing(), 15000);
        s->playNextInPlaylist();
        QCOMPARE(media->created.size(), 2);
        // The first one is still heard while the next one opens.
        QVERIFY(media->created[0]->value().playing);
        QPointer<QQuickItem> page(route->item());
        nav->pop();
        for (const auto& c : media->created) {
            QVERIFY(c->isReleased());
            QVERIFY(!c->value().playing);
        }
        QTRY_VERIFY(!page);
        QTest::qWait(200);
        QCOMPARE(media->created.size(), 2);
        QVERIFY(notices.isEmpty());
    }

    void seeksWithinTheClip()
    {
        PlayerShellState* s = open(server->url(u"/v/clip.mp4"_s));
        QTRY_VERIFY_WITH_TIMEOUT(s->playback()->playing(), 15000);
        QVERIFY(s->handleKey(Qt::Key_Space, 0));
        QTRY_VERIFY_WITH_TIMEOUT(!s->playback()->playing(), 3000);
        // As a user would, seek once the pause has settled: a loaded GStreamer pipeline drops
        // a seek made while it is still pausing.
        QTest::qWait(1000);
        s->seekToFraction(0.5);
        // A loaded machine reports the paused position late, and within a frame or so.
        QTRY_VERIFY2_WITH_TIMEOUT(std::abs(s->playback()->positionMs() - 1500) <= 200,
                                  qPrintable(u"at %1 ms of %2"_s.arg(s->playback()->positionMs())
                                                 .arg(s->playback()->durationMs())),
                                  15000);
        QVERIFY(!s->countdown()->running());
    }

    void missingVideoShowsTheNotice()
    {
        PlayerShellState* s = open(server->url(u"/v/missing.mp4"_s));
        QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 15000);
        QCOMPARE(notices.first(), u"Failed to open video. Trying external player."_s);
        QTest::qWait(500);
        QCOMPARE(notices.size(), 1);
        // A loopback http address stays away from the desktop's handler.
        QCOMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Failed);
        QCOMPARE(s->playback()->failureText(), u"This video cannot be played."_s);
        QVERIFY(launcher.opened.isEmpty());
    }

    void archiveVideoFoundUnderItsOtherName()
    {
        qputenv("SKYVANE_VIDEO_ARCHIVE_DOMAIN", "127.0.0.1");
        PlayerShellState* s = open(server->url(u"/v/clip.ia.mp4"_s));
        QTRY_VERIFY_WITH_TIMEOUT(s->playback()->playing(), 20000);
        QCOMPARE(notices, QStringList{u"Failed to open video. Trying external player."_s});
        QStringList paths;
        for (const HttpFixtureServer::Request& r : server->requests())
            if (!paths.contains(r.path))
                paths << r.path;
        QCOMPARE(paths, (QStringList{u"/v/clip.ia.mp4"_s, u"/v/clip.mp4"_s}));
        QCOMPARE(s->playlist()->currentAddress(), server->url(u"/v/clip.ia.mp4"_s).toString());
    }
};

SKYVANE_TEST_MAIN(PlayerPlaybackTest)
#include "tst_player_playback.moc"
