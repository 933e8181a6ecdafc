// The player's screen state notifies in parts: each change of the playing video reaches only
// the change signals of what it alters, so the page re-evaluates only the bindings that show it.
#include "FakeMediaPlayer.h"
#include "PlayerFixture.h"
#include "PlayerShellState.h"
#include "TestMain.h"

#include <QMetaMethod>
#include <QQuickItem>
#include <QSignalSpy>

using namespace std::chrono_literals;

namespace {

const QUrl kPlayer(u"qrc:/qt/qml/Skyvane/screens/PlayerShell.qml"_qs);
const QStringList kList{u"https://cdn.example.org/v/one.mp4"_qs, u"https://cdn.example.org/v/two.mp4"_qs};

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
            if (method.methodType() == QMetaMethod::Signal && (name == u"changed"_qs || name.endsWith(u"Changed"_qs)))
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
        QTest::newRow("position tick") << u"tick"_qs << QStringList{u"playback.positionChanged"_qs};
        QTest::newRow("seek") << u"seek"_qs << QStringList{u"playback.positionChanged"_qs};
        QTest::newRow("pause") << u"pause"_qs << QStringList{u"playback.playingChanged"_qs};
        QTest::newRow("volume") << u"volume"_qs << QStringList{u"playback.volumeChanged"_qs};
        QTest::newRow("speed") << u"speed"_qs << QStringList{u"playback.speedChanged"_qs};
        QTest::newRow("remaining time") << u"remaining"_qs
                                        << QStringList{u"playback.positionChanged"_qs,
                                                       u"playback.showRemainingTimeChanged"_qs};
        // Near the end the countdown starts: its own signals, and still nothing of the rest.
        QTest::newRow("tick near the end") << u"end"_qs
                                           << QStringList{u"countdown.runningChanged"_qs,
                                                          u"countdown.secondsLeftChanged"_qs,
                                                          u"playback.positionChanged"_qs};
        QTest::newRow("full screen left") << u"escape"_qs << QStringList{u"shell.fullScreenChanged"_qs};
    }
    void eachChangeNotifiesOnlyWhatItAlters()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, expected);
        Route* route = nav->push(kPlayer, {{u"url"_qs, kList[0]}, {u"playlistUrls"_qs, kList}, {u"index"_qs, 0}},
                                 {.opaque = true, .animated = false});
        auto* s = route->item()->findChild<PlayerShellState*>();
        QVERIFY(s);
        s->setTimings(steadyTimings());
        QTRY_VERIFY(media->last() && media->last()->isPlaying());
        // The first video to play takes the full screen; that is over once the window has focus.
        QTRY_VERIFY(wm->calls.contains(u"focus"_qs));
        FakeVideoController* c = media->last();
        c->moveTo(10000);
        QCOMPARE(s->playback()->positionMs(), 10000);

        ChangeSpies spies;
        spies.watch(u"shell"_qs, s);
        spies.watch(u"playback"_qs, s->playback());
        spies.watch(u"playlist"_qs, s->playlist());
        spies.watch(u"countdown"_qs, s->countdown());
        spies.watch(u"controls"_qs, s->controls());
        QVERIFY(spies.size() >= 12);

        if (change == u"tick"_qs)
            c->moveTo(10250);
        else if (change == u"seek"_qs)
            s->seekBy(5000);
        else if (change == u"pause"_qs)
            s->togglePlay();
        else if (change == u"volume"_qs)
            s->setVolume(0.3);
        else if (change == u"speed"_qs)
            s->setSpeed(1.5);
        else if (change == u"remaining"_qs)
            s->toggleRemainingTime();
        else if (change == u"end"_qs)
            c->moveTo(c->durationMs - 100);
        else if (change == u"escape"_qs)
            QVERIFY(s->handleKey(Qt::Key_Escape, 0));
        else
            QFAIL(qPrintable(change));
        QCoreApplication::processEvents();

        QCOMPARE(spies.emitted().join(u", "_qs), expected.join(u", "_qs));
    }
};

SKYVANE_TEST_MAIN(PlayerSignalsTest)
#include "tst_player_signals.moc"
