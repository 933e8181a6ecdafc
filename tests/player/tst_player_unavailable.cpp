// The QtMultimedia player where no player can be made: a back-end that does not exist, a
// GStreamer without its elements (Qt 6.4 stops the process for both), the helper program
// missing. Each initialisation fails with MediaPlayerUnavailable and the process lives on; the
// player page says so and stays usable. Last, with the machine's own back-end, a stream that
// cannot be reached is an ordinary failure.
#include "AwaitTask.h"
#include "LogCapture.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "platform/MediaPlayer.h"
#include "player/PlayerShellState.h"
#include "PlayerFixture.h"
#include "TestMain.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kPrefix = u"Le lecteur vidéo ne peut pas être créé : "_s;
const QString kVideo = u"https://cdn.example.org/v/Taxi.mp4"_s;

// Environment variables set for one test and put back afterwards.
class Environment {
public:
    void set(const char* name, const QByteArray& value)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, value);
    }
    ~Environment()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};

// Makes QtMultimedia fail the way `how` names; the probe program to use.
QString breakMultimedia(const QString& how, Environment& env, const QTemporaryDir& dir)
{
    if (how == u"unknown back-end"_s) {
        env.set("QT_MEDIA_BACKEND", "nosuch");
    } else if (how == u"GStreamer without elements"_s) {
        QDir(dir.path()).mkpath(u"gst"_s);
        const QByteArray empty = dir.filePath(u"gst"_s).toUtf8();
        env.set("QT_MEDIA_BACKEND", "gstreamer");
        env.set("GST_PLUGIN_SYSTEM_PATH_1_0", empty);
        env.set("GST_PLUGIN_PATH_1_0", empty);
        env.set("GST_REGISTRY_1_0", empty + "/registry.bin");
    } else if (how == u"helper missing"_s) {
        return dir.filePath(u"no-such-mediaprobe"_s);
    }
    return {};
}

std::optional<MediaPlayerUnavailable> unavailability(VideoController& controller)
{
    try {
        awaitTask(controller.initialize());
    } catch (const MediaPlayerUnavailable& e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

class PlayerUnavailableTest : public QObject, PlayerFixture {
    Q_OBJECT

private slots:
    void noPlayerCanBeMade_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");  // a part of the reason given
        QTest::newRow("unknown back-end") << u"unknown back-end"_s << u"could not load multimedia backend \"nosuch\""_s;
        QTest::newRow("GStreamer without elements") << u"GStreamer without elements"_s << u"multimédia"_s;
        QTest::newRow("helper missing") << u"helper missing"_s << u"no-such-mediaprobe"_s;
    }

    void noPlayerCanBeMade()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        Environment env;
        QtMediaPlayer media(breakMultimedia(how, env, dir));
        LogCapture log;

        const std::shared_ptr<VideoController> first = media.create(QUrl(kVideo), {});
        const std::optional<MediaPlayerUnavailable> failure = unavailability(*first);
        QVERIFY(failure);
        QVERIFY2(failure->reason().contains(reason), qPrintable(failure->reason()));
        QCOMPARE(failure->message(), kPrefix + failure->reason());
        QCOMPARE(first->value().initialized, false);
        first->release();

        // The next one fails the same without trying again, and it is said once.
        const std::shared_ptr<VideoController> second = media.create(QUrl(kVideo), {});
        const std::optional<MediaPlayerUnavailable> again = unavailability(*second);
        QVERIFY(again);
        QCOMPARE(again->reason(), failure->reason());
        QCOMPARE(log.lines().filter(u"No video player can be made"_s).size(), 1);
    }

    void thePlayerPageSaysSoAndStaysUsable()
    {
        QTemporaryDir dir;
        Environment env;
        QtMediaPlayer media(breakMultimedia(u"unknown back-end"_s, env, dir));
        MediaPlayer::setInstance(&media);
        setUpPlayer();
        QVERIFY(nav);
        harness->view.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&harness->view));

        nav->push(Pages::url(Page::Upcoming), {{u"title"_s, u"Base"_s}}, {.opaque = true, .animated = false});
        Route* route = nav->push(Pages::url(Page::Player), {{u"url"_s, kVideo}, {u"index"_s, 0}},
                                 {.opaque = true, .animated = false});
        QQuickItem* page = route->item();
        auto* state = page->findChild<PlayerShellState*>();
        QVERIFY(state);
        PlayerShellState::Timings timings;
        timings.startLimit = 10min;  // the check of the back-end is not raced
        state->setTimings(timings);

        const QString said = u"Erreur: "_s + kPrefix + u"could not load multimedia backend \"nosuch\""_s;
        QTRY_VERIFY_WITH_TIMEOUT(notices.contains(said), 30000);
        QCOMPARE(state->playback()->videoArea(), PlayerPlayback::VideoArea::Empty);
        QVERIFY(!state->playback()->controller());
        QVERIFY(findText(page, u"Open a video to start"_s));
        // No retry of another address, no notice of an external player.
        QCOMPARE(notices, QStringList{said});

        // Another address is refused the same way; back leaves the page.
        notices.clear();
        state->openFromDialog(u"https://cdn.example.org/v/Engine.mp4"_s, u"Source"_s);
        QTRY_VERIFY(notices.contains(said));
        QQuickItem* back = findItem(page, u"backButton"_s);
        QVERIFY(back && back->isVisible());
        QVERIFY(harness->waitForFrame());
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(back));
        QTRY_COMPARE(nav->depth(), 1);

        const QStringList warnings = tearDownPlayer();
        MediaPlayer::setInstance(nullptr);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // Here the process makes its own player: no broken back-end may come after this one.
    void anUnreachableStreamIsAnOrdinaryFailure()
    {
        QtMediaPlayer media;
        const std::shared_ptr<VideoController> controller = media.create(QUrl(u"http://127.0.0.1:1/clip.mp4"_s), {});
        bool ordinary = false;
        try {
            awaitTask(controller->initialize());
        } catch (const MediaPlayerUnavailable& e) {
            QFAIL(e.what());
        } catch (const MediaPlayerError&) {
            ordinary = true;
        }
        QVERIFY(ordinary);
        controller->release();
    }
};

SKYVANE_TEST_MAIN(PlayerUnavailableTest)
#include "tst_player_unavailable.moc"
