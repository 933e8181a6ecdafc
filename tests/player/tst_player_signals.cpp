// The player's screen state notifies in parts: each change of the playing video reaches only
// the change signals of what it alters, so the page re-evaluates only the bindings that show it.
#include "FakeMediaPlayer.h"
#include "navigation/Pages.h"
#include "player/PlayerShellState.h"
#include "PlayerFixture.h"
#include "TestMain.h"

#include <QMetaMethod>
#include <QQuickItem>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

const QUrl kPlayer = Pages::url(Page::Player);
const QStringList kList{u"https://cdn.example.org/v/one.mp4"_s, u"https://cdn.example.org/v/two.mp4"_s};

// Nothing moves by itself while a test looks: the controls stay, the countdown stays.
PlayerShellState::Timings steadyTimings()
{
    PlayerShellState::Timings t;
    t.hideDelay = 10min;
    t.fullScreenRecheck = 10ms;
    t.countdownSecond = 10min;
    t.countdownRing = 10min;
    return t;
}

// A spy on every change signal an object declares itself, named "part.signal".
class ChangeSpies {
public:
    void watch(const QString& part, QObject* object)
    {
        const QMetaObject* meta = object->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            const QString name = QString::fromLatin1(method.name());
            if (method.methodType() == QMetaMethod::Signal && (name == u"changed"_s || name.endsWith(u"Changed"_s)))
                m_spies.emplace_back(part + u'.' + name, std::make_unique<QSignalSpy>(object, method));
        }
    }
    // The signals emitted since the spies were set, each as often as it was emitted, sorted.
    QStringList emitted() const
    {
        QStringList names;
        for (const auto& [name, spy] : m_spies)
            for (qsizetype i = 0; i < spy->count(); ++i)
                names << name;
        names.sort();
        return names;
    }
    qsizetype size() const { return qsizetype(m_spies.size()); }

private:
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> m_spies;
};

} // namespace

class PlayerSignalsTest : public QObject, PlayerFixture {
    Q_OBJECT
    std::unique_ptr<FakeMediaPlayer> media;

private slots:
    void init()
    {
        media = std::make_unique<FakeMediaPlayer>();
        setUpPlayer();
        QVERIFY(nav);
    }

    void cleanup()
    {
        const QStringList warnings = tearDownPlayer();
        media.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void eachChangeNotifiesOnlyWhatItAlters_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("position tick") << u"tick"_s << QStringList{u"playback.positionChanged"_s};
        QTest::newRow("seek") << u"seek"_s << QStringList{u"playback.positionChanged"_s};
        QTest::newRow("pause") << u"pause"_s << QStringList{u"playback.playingChanged"_s};
        QTest::newRow("volume") << u"volume"_s << QStringList{u"playback.volumeChanged"_s};
        QTest::newRow("speed") << u"speed"_s << QStringList{u"playback.speedChanged"_s};
        QTest::newRow("remaining time") << u"remaining"_s
                                        << QStringList{u"playback.positionChanged"_s,
                                                       u"playback.showRemainingTimeChanged"_s};
        // Near the end the countdown starts: its own signals, and still nothing of the rest.
        QTest::newRow("tick near the end") << u"end"_s
                                           << QStringList{u"countdown.runningChanged"_s,
                                                          u"countdown.secondsLeftChanged"_s,
                                                          u"playback.positionChanged"_s};
        QTest::newRow("full screen left") << u"escape"_s << QStringList{u"shell.fullScreenChanged"_s};
    }
    void eachChangeNotifiesOnlyWhatItAlters()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        Route* route = nav->push(kPlayer, {{u"url"_s, kList[0]}, {u"playlistUrls"_s, kList}, {u"index"_s, 0}},
                                 {.opaque = true, .animated = false});
        auto* s = route->item()->findChild<PlayerShellState*>();
        QVERIFY(s);
        s->setTimings(steadyTimings());
        QTRY_VERIFY(media->last() && media->last()->isPlaying());
        // The first video to play takes the full screen; that is over once the window has focus.
        QTRY_VERIFY(wm->calls.contains(u"focus"_s));
        FakeVideoController* c = media->last();
        c->moveTo(10000);
        QCOMPARE(s->playback()->positionMs(), 10000);

        ChangeSpies spies;
        spies.watch(u"shell"_s, s);
        spies.watch(u"playback"_s, s->playback());
        spies.watch(u"playlist"_s, s->playlist());
        spies.watch(u"countdown"_s, s->countdown());
        spies.watch(u"controls"_s, s->controls());
        QVERIFY(spies.size() >= 12);

        if (change == u"tick"_s)
            c->moveTo(10250);
        else if (change == u"seek"_s)
            s->seekBy(5000);
        else if (change == u"pause"_s)
            s->togglePlay();
        else if (change == u"volume"_s)
            s->setVolume(0.3);
        else if (change == u"speed"_s)
            s->setSpeed(1.5);
        else if (change == u"remaining"_s)
            s->toggleRemainingTime();
        else if (change == u"end"_s)
            c->moveTo(c->durationMs - 100);
        else if (change == u"escape"_s)
            QVERIFY(s->handleKey(Qt::Key_Escape, 0));
        else
            QFAIL(qPrintable(change));
        QCoreApplication::processEvents();

        QCOMPARE(spies.emitted().join(u", "_s), expected.join(u", "_s));
    }
};

SKYVANE_TEST_MAIN(PlayerSignalsTest)
#include "tst_player_signals.moc"
