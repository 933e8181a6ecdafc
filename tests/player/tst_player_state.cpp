// The video player's behaviour through its screen state, with a fake video facility and a
// fake window: openings and retries, playlist moves, the controls, full screen, the
// keyboard and the auto-advance countdown. The player's time passes only when a test says so,
// on a fake clock, with the waits as long as the program's own.
#include "FakeMediaPlayer.h"
#include "FakeTicks.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "player/PlayerShellState.h"
#include "PlayerFixture.h"
#include "TestMain.h"
#include "ui/MessageBar.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

// Tests push this page through open(), so the state under test is the one the real page builds,
// not one constructed by hand.
const QUrl kPlayer = Pages::url(Page::Player);
// Compared as a whole string. Tests count failed attempts by the number of times this text appears
// in notices, so a change of wording in the player has to be made here too.
const QString kNotice = u"Failed to open video. Trying external player."_s;
using Outcome = FakeVideoController::Outcome;

// A window that does not go full screen at the first request.
class StubbornWindowManager : public FakeWindowManager {
public:
    // Counts down with each request to enter. With 1, the first request finds 1 > 0 and is undone,
    // leaving 0; the second finds 0 and stands. Requests to leave do not touch it, because `on` is
    // tested first.
    int ignoreFirst = 1;
    void setFullScreen(bool on) override
    {
        // The base call comes first so that the request is still recorded in calls. Only the
        // resulting state is undone afterwards, as with a window system that accepts a request and
        // does not carry it out.
        FakeWindowManager::setFullScreen(on);
        if (on && ignoreFirst-- > 0)
            fullScreen = false;
    }
};

// The player's default waits. Tests derive their spans from these fields, so a changed start
// limit, hide delay or recheck pause moves the tests with it. The countdown tests do not: they
// spell out six seconds and its tenths as literals.
const PlayerShellState::Timings kTimings;

// The number in the file name is the list index, so videoList(3) ends in video2.mp4 and an address
// tells which entry was opened. The host is neither an archive nor a code-hosting one, so a
// failure here brings no automatic retry that would disturb the controller counts.
QStringList videoList(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << u"https://cdn.example.org/v/video%1.mp4"_s.arg(i);
    return list;
}

} // namespace

// Qt Test runs init() before and cleanup() after each test row. A test pushes the player page with
// open(), drives the returned state or the fake controllers, and compares what reached the fakes:
// media holds the controllers in order of creation, wm the window calls, notices the messages and
// launcher the addresses handed to the desktop. Functions ending in _data supply the rows that the
// test of the same name fetches by column name.
class PlayerStateTest : public QObject, PlayerFixture {
    Q_OBJECT
    std::unique_ptr<FakeMediaPlayer> media;
    // The time the player's waits run on. It moves only through advance(), jump() and beatLate(),
    // so a test can stop one millisecond before a limit and look.
    std::unique_ptr<FakeClock> clock;

    // Pushes the page without animation and returns its state, found as a child of the page item.
    // The result is null if the page has no such child. Opening is not finished on return: tests
    // that need a playing video call waitPlaying() next.
    PlayerShellState* open(QVariantMap properties)
    {
        // Most tests start at the first entry. An index given by the caller is kept, which the
        // wrap-around and title tests depend on.
        if (!properties.contains(u"index"_s))
            properties.insert(u"index"_s, 0);
        Route* route = nav->push(kPlayer, properties, {.opaque = true, .animated = false});
        return route->item()->findChild<PlayerShellState*>();
    }

    // Time passes for the player.
    void pass(std::chrono::milliseconds span) { clock->advance(span); }
    // What the player has posted runs, then `span` passes on its clock and what that brings runs:
    // whatever has not happened by then is not on its way (no wait on the wall clock).
    void idle(std::chrono::milliseconds span)
    {
        // Posted work has to run before the clock moves, because it may start a wait. A wait
        // started after the clock had moved would not run out within the span, and a check that
        // nothing happens would pass for the wrong reason.
        deliverPosted();
        pass(span);
        deliverPosted();
    }
    // Empties the event queue without waiting on the wall clock.
    static void deliverPosted()
    {
        // Handling one event can post another, so a single pass may leave work behind. Three
        // rounds cover short chains; a longer chain in the player would need more rounds here.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    // The pause before full screen is checked again passes.
    void passRecheck() { pass(kTimings.fullScreenRecheck); }

    // Waits until the controller created n-th (from 0) has been asked to play.
    bool waitPlaying(int n)
    {
        // Waits on real time, since a controller's initialisation ends through the event loop and
        // not on the fake clock. The size is tested before the element is read because the
        // controller may not exist yet. Returns false on timeout, so callers wrap it in QVERIFY.
        return QTest::qWaitFor([&] { return media->created.size() > n && media->created[n]->isPlaying(); });
    }

    // Waits until every created controller's initialisation has ended and nothing new comes.
    void settle()
    {
        // A failure can create another controller for a retry, which is then pending itself, hence
        // more than one round. Each round also moves the fake clock by 30 ms, 90 ms in all, which
        // matters to a test that measures time after calling this.
        for (int round = 0; round < 3; ++round) {
            (void)QTest::qWaitFor([&] {
                // Controllers set to Outcome::Wait are left out: they stay pending until the test
                // calls finishInitialization(), so waiting for them would use up the whole
                // timeout.
                return std::none_of(media->created.begin(), media->created.end(),
                                    [](const auto& c) { return c->isPending() && c->outcome != Outcome::Wait; });
            });
            idle(30ms);
        }
    }

    // Plays the video to 100 ms before its end.
    void reachEnd(FakeVideoController* c, qint64 before = 100) { c->moveTo(c->durationMs - before); }

private slots:
    // The media fake and the clock exist before the fixture is set up, and cleanup() removes them
    // after it, so they are there for the whole life of a page.
    void init()
    {
        media = std::make_unique<FakeMediaPlayer>();
        clock = std::make_unique<FakeClock>();
        setUpPlayer();
        QVERIFY(nav);
    }

    // Ends the test in the reverse order of init(): the page goes first, because closing it still
    // releases its controllers.
    void cleanup()
    {
        // The warnings are kept and judged last. A failing QVERIFY2 returns from the function at
        // once, and placed earlier it would skip the resets and leave old fakes for the next test.
        const QStringList warnings = tearDownPlayer();
        media.reset();
        clock.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    // ---- opening ----

    void opensTheGivenAddressAndPlays()
    {
        const QString url = u"https://cdn.example.org/v/intro.mp4"_s;
        PlayerShellState* s = open({{u"url"_s, url}, {u"title"_s, u"Intro"_s}});
        QVERIFY(s);
        QVERIFY(waitPlaying(0));
        FakeVideoController* c = media->last();
        QCOMPARE(media->addresses(), QStringList{url});
        QVERIFY(c->options.mixWithOthers);
        QVERIFY(!c->options.allowBackgroundPlayback);
        // The order matters as well as the content: volume and looping are set after
        // initialisation and before play, so the video does not start at another level. 0.7 is the
        // volume a newly opened page begins with.
        QCOMPARE(c->calls, (QStringList{u"initialize"_s, u"setVolume(0.7)"_s, u"setLooping(false)"_s, u"play"_s}));
        QCOMPARE(s->playlist()->currentAddress(), url);
        QCOMPARE(s->playlist()->headerTitle(), u"Intro"_s);
        QCOMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Ready);
        // The first video to play puts the window in full screen.
        QVERIFY(s->fullScreen());
        // The first two window calls are made at once; keeping the window on top and focusing it
        // wait for the recheck. Without this step the list compared below would end after
        // setFullScreen(true).
        passRecheck();
        QCOMPARE(wm->calls, (QStringList{u"setResizable(false)"_s, u"setFullScreen(true)"_s,
                                         u"setAlwaysOnTop(true)"_s, u"focus"_s}));
        QVERIFY(notices.isEmpty());
    }

    // An opening without an address is no failure: the area is Empty and not Failed, there is no
    // notice, and the window is left as it was.
    void nothingOpenedWithoutAddress()
    {
        PlayerShellState* s = open({});
        idle(50ms);
        QVERIFY(media->created.isEmpty());
        QCOMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Empty);
        QCOMPARE(s->playlist()->headerTitle(), u"Skyvane Pro Player"_s);
        QVERIFY(!s->playlist()->hasNext());
        QVERIFY(!s->playlist()->hasPrev());
        QVERIFY(wm->calls.isEmpty());
    }

    // The address of the page that shows the file is turned into that of the file itself. The host
    // changes, the "blob" segment is dropped and the query goes:
    // owner/repo/blob/main/dir/video.mp4?plain=1 becomes owner/repo/main/dir/video.mp4.
    void codeHostingPageOpensTheRawFile()
    {
        open({{u"url"_s, u"https://github.com/owner/repo/blob/main/dir/video.mp4?plain=1"_s}});
        QVERIFY(waitPlaying(0));
        QCOMPARE(media->addresses(), QStringList{u"https://raw.githubusercontent.com/owner/repo/main/dir/video.mp4"_s});
    }

    // Each expected list holds the addresses in the order they are opened, the first attempt
    // included, so its length is the number of controllers and also of notices.
    void retries_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("expected");  // "{bust}" stands for "_=<epoch ms>"
        QTest::newRow("archive .ia.mp4 then .mp4")
            << u"https://ia800.us.archive.org/1/items/da40/intro.ia.mp4"_s
            << QStringList{u"https://ia800.us.archive.org/1/items/da40/intro.ia.mp4"_s,
                           u"https://ia800.us.archive.org/1/items/da40/intro.mp4"_s};
        QTest::newRow("archive .mp4 then .ia.mp4, query kept")
            << u"https://archive.org/download/da40/intro.mp4?x=1"_s
            << QStringList{u"https://archive.org/download/da40/intro.mp4?x=1"_s,
                           u"https://archive.org/download/da40/intro.ia.mp4?x=1"_s};
        // The file extension is matched with its case, so INTRO.MP4 has no other name to try,
        // although the host is the archive.
        QTest::newRow("archive capitals: no variant")
            << u"https://archive.org/download/da40/INTRO.MP4"_s
            << QStringList{u"https://archive.org/download/da40/INTRO.MP4"_s};
        QTest::newRow("other host: no retry")
            << u"https://cdn.example.org/v/intro.mp4"_s << QStringList{u"https://cdn.example.org/v/intro.mp4"_s};
        // The given query is emptied but its question mark stays, in the first attempt and in the
        // retry. The retry then puts its own parameter after that mark.
        QTest::newRow("raw file: one cache-busting retry, kept as it is")
            << u"https://raw.githubusercontent.com/o/r/main/v.mp4?token=1"_s
            << QStringList{u"https://raw.githubusercontent.com/o/r/main/v.mp4?"_s,
                           u"https://raw.githubusercontent.com/o/r/main/v.mp4?{bust}"_s};
        QTest::newRow("code-hosting address: one cache-busting retry")
            << u"https://github.com/o/r/raw/main/v.mp4"_s
            << QStringList{u"https://github.com/o/r/raw/main/v.mp4"_s, u"https://github.com/o/r/raw/main/v.mp4?{bust}"_s};
    }
    // Every attempt fails here, so the player goes through its whole list of alternatives and has
    // to stop by itself.
    void retries()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, expected);
        media->fallback = Outcome::Fail;
        media->settleMs = 5;  // each retry is made in a later millisecond than the one before
        PlayerShellState* s = open({{u"url"_s, address}});
        // This wait ends as soon as the count is reached and would not notice one retry too many.
        // The settling and the second comparison of the size below are what catch that.
        QTRY_COMPARE(media->created.size(), expected.size());
        settle();
        idle(100ms);
        const QStringList created = media->addresses();
        QCOMPARE(created.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            // The expected text is escaped first, so dots and question marks match literally.
            // Escaping also turns {bust} into \{bust\}, which is why the escaped form is replaced.
            // The time in milliseconds is matched as 13 digits, because its value differs from run
            // to run.
            const QString pattern = QRegularExpression::escape(expected[i]).replace(u"\\{bust\\}"_s, u"_=\\d{13}"_s);
            QVERIFY2(QRegularExpression(u"^"_s + pattern + u"$"_s).match(created[i]).hasMatch(),
                     qPrintable(created[i] + u" does not match "_s + expected[i]));
        }
        // One notice per failed attempt; then the failed video gives way to its failure.
        QCOMPARE(notices, QStringList(expected.size(), kNotice));
        // After the last attempt the state still holds that attempt's controller, unreleased,
        // while the earlier ones have been released once each.
        QCOMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Failed);
        QCOMPARE(s->playback()->controller(), media->last());
        // The playlist keeps the address as it was given. Neither the archive's other name nor the
        // cache-busting form replaces it.
        QCOMPARE(s->playlist()->currentAddress(), address);
        for (int i = 0; i + 1 < media->created.size(); ++i)
            QCOMPARE(media->created[i]->releaseCount, 1);
        QCOMPARE(media->last()->releaseCount, 0);
        QVERIFY(!s->fullScreen());
    }

    // Once every retry failed, the https address of the opening goes to the desktop's own
    // handler, and the page stops waiting: it says why and offers to try again.
    void failedOpeningGoesToTheDesktop_data()
    {
        // The address handed over is the one the opening began with, after normalising, and not
        // the one tried last. The archive row shows it: intro.mp4 fails last, yet intro.ia.mp4 is
        // handed over.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("taken");       // the desktop's answer
        QTest::addColumn<QList<QUrl>>("handed");
        QTest::addColumn<QString>("text");
        const QString here = u"This video cannot be played here. It was handed to your default player."_s;
        const QString nowhere = u"This video cannot be played."_s;
        const QString archived = u"https://ia800.us.archive.org/1/items/da40/intro.ia.mp4"_s;
        QTest::newRow("archive, after its other name") << archived << true << QList<QUrl>{QUrl(archived)} << here;
        const QString raw = u"https://raw.githubusercontent.com/o/r/main/v.mp4?token=1"_s;
        QTest::newRow("raw file: normalised, without the cache buster")
            << raw << true << QList<QUrl>{QUrl(u"https://raw.githubusercontent.com/o/r/main/v.mp4?"_s)} << here;
        const QString other = u"https://cdn.example.org/v/intro.mp4"_s;
        QTest::newRow("desktop refuses") << other << false << QList<QUrl>{QUrl(other)} << nowhere;
        // The desktop would accept here, so the empty list shows that it is not asked at all. The
        // text is then the same as after a refusal.
        QTest::newRow("http: kept from the desktop") << u"http://cdn.example.org/v/intro.mp4"_s << true << QList<QUrl>{} << nowhere;
    }
    void failedOpeningGoesToTheDesktop()
    {
        QFETCH(QString, address);
        QFETCH(bool, taken);
        QFETCH(QList<QUrl>, handed);
        QFETCH(QString, text);
        // Set before the page opens, since the handover happens during the opening, as soon as the
        // attempts have run out.
        launcher.answer = taken;
        media->fallback = Outcome::Fail;
        PlayerShellState* s = open({{u"url"_s, address}});
        QTRY_COMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Failed);
        settle();
        QCOMPARE(launcher.opened, handed);
        QCOMPARE(s->playback()->failureText(), text);
        // The number of attempts so far is also the index of the next controller. The archive row
        // has made two, so the retry below is created[2]; a host without automatic retry has made
        // one, so it is created[1].
        const int made = int(media->created.size());

        // The page shows the failure and its retry; the spinner is gone.
        QQuickItem* page = nav->top()->item();
        // Visibility follows from bindings and the scene, so a frame has to pass before the items
        // are looked at.
        harness->waitForFrame();
        QVERIFY(!findItem(page, u"loadingIndicator"_s)->isVisible());
        QVERIFY(findItem(page, u"failedState"_s)->isVisible());
        QCOMPARE(findItem(page, u"failureText"_s)->property("text").toString(), text);

        // Retry opens the same video again, and waits for it again.
        media->fallback = Outcome::Succeed;
        // Emits the button's signal directly, which needs no pointer position. Loading is checked
        // on the next line before events run, so the page has to change at the click and not when
        // the new controller reports.
        QMetaObject::invokeMethod(findItem(page, u"retryButton"_s), "clicked");
        QCOMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Loading);
        QVERIFY(waitPlaying(made));
        // Retry starts from the first address again and not from the alternative that failed last.
        QCOMPARE(media->addresses().at(made), media->addresses().first());
        QCOMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Ready);
        QCOMPARE(s->playback()->failureText(), QString());
        QCOMPARE(launcher.opened, handed);
    }

    // The same address failing again is not handed to the desktop a second time.
    void desktopTakesAnAddressOnce()
    {
        // This host gets no automatic retry, so each opening makes exactly one controller and one
        // notice. The second controller below can therefore come only from retry().
        const QString address = u"https://cdn.example.org/v/intro.mp4"_s;
        media->fallback = Outcome::Fail;
        PlayerShellState* s = open({{u"url"_s, address}});
        QTRY_COMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Failed);
        s->playback()->retry();
        QTRY_COMPARE(media->created.size(), 2);
        QTRY_COMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Failed);
        settle();
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl(address)});
        QCOMPARE(notices, QStringList(2, kNotice));
    }

    // Addresses tried as alternatives are remembered for the life of the page. The archive video
    // fails under both names (controllers 0 and 1), the next one plays (2), and going back tries
    // the given name again (3). Its other name is not tried a second time, so there is no fifth
    // controller and there are three notices, not four.
    void triedAddressesOutliveAPlaylistMove()
    {
        const QString archived = u"https://archive.org/download/da40/intro.ia.mp4"_s;
        const QString other = u"https://cdn.example.org/v/next.mp4"_s;
        media->fallback = Outcome::Fail;
        // An entry in outcomes goes before the fallback, so this one address opens while the
        // others fail.
        media->outcomes.insert(other, Outcome::Succeed);
        PlayerShellState* s = open({{u"url"_s, archived}, {u"playlistUrls"_s, QStringList{archived, other}}});
        QTRY_COMPARE(media->created.size(), 2);
        settle();
        s->playNextInPlaylist();
        QVERIFY(waitPlaying(2));
        s->playPrevInPlaylist();
        QTRY_COMPARE(media->created.size(), 4);
        settle();
        idle(100ms);
        QCOMPARE(media->addresses(), (QStringList{archived, u"https://archive.org/download/da40/intro.mp4"_s, other, archived}));
        QCOMPARE(notices.size(), 3);
        QCOMPARE(s->playlist()->position(), 0);
        QVERIFY(s->playback()->triedAddresses().contains(u"https://archive.org/download/da40/intro.mp4"_s));
    }

    void startGivesUpAtTheStartLimit()
    {
        const QString address = u"https://archive.org/download/da40/slow.mp4"_s;
        media->fallback = Outcome::Wait;
        PlayerShellState* s = open({{u"url"_s, address}});
        QTRY_COMPARE(media->created.size(), 1);
        // One millisecond short of the limit nothing may have changed. Together with the last
        // millisecond below, this fixes the limit exactly.
        pass(kTimings.startLimit - 1ms);
        QCOMPARE(media->created.size(), 1);
        QVERIFY(notices.isEmpty());
        QCOMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Loading);
        // The limit stops the wait: the archive's other name is tried and plays.
        pass(1ms);
        // Compared without waiting: the retry is made while the clock is being advanced, not later
        // from the event queue.
        QCOMPARE(media->created.size(), 2);
        QCOMPARE(notices, QStringList{kNotice});
        QCOMPARE(media->addresses().last(), u"https://archive.org/download/da40/slow.ia.mp4"_s);
        // It does not cancel the opening: the slow player is released only when its retry ends.
        QVERIFY(media->created[0]->isPending());
        QCOMPARE(media->created[0]->releaseCount, 0);
        media->created[1]->finishInitialization(true);
        QVERIFY(waitPlaying(1));
        QCOMPARE(media->created[0]->releaseCount, 1);
        QVERIFY(!media->created[0]->calls.contains(u"play"_s));
    }

    // An address without a retry, so the controller that ran out of time stays the current one.
    // When it does succeed afterwards, the attempt has already been reported as failed, and it
    // must neither play nor take the full screen.
    void lateSuccessAfterTheLimitIsNotPlayed()
    {
        const QString address = u"https://cdn.example.org/v/slow.mp4"_s;
        media->fallback = Outcome::Wait;
        PlayerShellState* s = open({{u"url"_s, address}});
        QTRY_COMPARE(media->created.size(), 1);
        pass(kTimings.startLimit);
        QCOMPARE(notices, QStringList{kNotice});
        FakeVideoController* c = media->last();
        QCOMPARE(media->created.size(), 1);
        c->finishInitialization(true);
        idle(50ms);
        QVERIFY(!c->calls.contains(u"play"_s));
        QCOMPARE(s->playback()->controller(), c);
        QVERIFY(!s->fullScreen());
    }

    void failedPlaybackStartIsAFailure()
    {
        const QString address = u"https://cdn.example.org/v/broken.mp4"_s;
        media->fallback = Outcome::Wait;
        PlayerShellState* s = open({{u"url"_s, address}});
        QTRY_COMPARE(media->created.size(), 1);
        // The waiting outcome leaves time to mark play as failing before initialisation ends. The
        // opening then succeeds and the start does not, which counts as a failed attempt: one
        // notice and no window calls.
        media->last()->failing.insert(u"play"_s);
        media->last()->finishInitialization(true);
        QTRY_COMPARE(notices, QStringList{kNotice});
        QVERIFY(!s->fullScreen());
        QVERIFY(wm->calls.isEmpty());
    }

    // ---- overlapping openings and releases ----

    void onlyTheLatestOpeningPlays_data()
    {
        // The numbers are controller indexes in order of creation; 2 belongs to the latest
        // opening. The rows let the superseded ones finish before it, after it and around it.
        QTest::addColumn<QList<int>>("finishOrder");
        QTest::newRow("latest last") << QList<int>{1, 0, 2};
        QTest::newRow("latest first") << QList<int>{2, 0, 1};
        QTest::newRow("in order") << QList<int>{0, 1, 2};
    }
    void onlyTheLatestOpeningPlays()
    {
        QFETCH(QList<int>, finishOrder);
        media->fallback = Outcome::Wait;
        const QStringList list = videoList(3);
        PlayerShellState* s = open({{u"url"_s, list[0]}, {u"playlistUrls"_s, list}});
        QTRY_COMPARE(media->created.size(), 1);
        // Two moves with no events between them, while the first video is still opening. Each
        // creates its controller at once, which is why the addresses can be compared without a
        // wait.
        s->playNextInPlaylist();
        s->playNextInPlaylist();
        QCOMPARE(media->addresses(), list);
        QCOMPARE(s->playback()->controller(), media->created[2].get());
        // The pause after each one lets the player react before the next finishes, so the order in
        // the row is really the order it sees.
        for (int n : finishOrder) {
            media->created[n]->finishInitialization(true);
            idle(30ms);
        }
        QVERIFY(waitPlaying(2));
        idle(50ms);
        QCOMPARE(s->playback()->controller(), media->created[2].get());
        // An opening that was overtaken is released once and is not played, even though its
        // initialisation succeeded.
        for (int n : {0, 1}) {
            QVERIFY2(!media->created[n]->calls.contains(u"play"_s), qPrintable(list[n]));
            QCOMPARE(media->created[n]->releaseCount, 1);
        }
        QCOMPARE(media->created[2]->releaseCount, 0);
        QCOMPARE(s->playlist()->position(), 2);
        QVERIFY(notices.isEmpty());
    }

    void previousVideoPlaysOnUntilTheNextOneEnds_data()
    {
        QTest::addColumn<bool>("nextOpens");
        QTest::newRow("next opens") << true;
        QTest::newRow("next fails") << false;
    }
    void previousVideoPlaysOnUntilTheNextOneEnds()
    {
        QFETCH(bool, nextOpens);
        const QStringList list = videoList(2);
        // Only the second video waits; the first opens normally. That holds the player in the gap
        // between the two for as long as the test needs.
        media->outcomes.insert(list[1], Outcome::Wait);
        PlayerShellState* s = open({{u"url"_s, list[0]}, {u"playlistUrls"_s, list}});
        QVERIFY(waitPlaying(0));
        FakeVideoController* first = media->created[0].get();
        s->playNextInPlaylist();
        QCOMPARE(media->created.size(), 2);
        // The new video's progress indicator shows at once; the old one is still heard.
        QCOMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Loading);
        idle(100ms);
        QVERIFY(first->isPlaying());
        QCOMPARE(first->releaseCount, 0);
        QVERIFY(!first->calls.contains(u"pause"_s));
        // Success and failure both end the gap. The old video is released either way, so a failed
        // next video leaves the failure on screen and not the old picture.
        media->created[1]->finishInitialization(nextOpens);
        QTRY_COMPARE(first->releaseCount, 1);
        QVERIFY(!first->isPlaying());
        QCOMPARE(media->created[1]->isPlaying(), nextOpens);
        QCOMPARE(s->playback()->videoArea(),
                 nextOpens ? PlayerPlayback::VideoArea::Ready : PlayerPlayback::VideoArea::Failed);
    }

    void closingReleasesEveryPlayer()
    {
        // The second address is an archive one on purpose: while the page is open, its failure
        // would bring a retry under the other name. That the count stays at two after the close
        // shows that the retry is suppressed.
        const QStringList list{u"https://cdn.example.org/v/a.mp4"_s, u"https://archive.org/download/x/b.mp4"_s};
        media->outcomes.insert(list[1], Outcome::Wait);
        PlayerShellState* s = open({{u"url"_s, list[0]}, {u"playlistUrls"_s, list}});
        QVERIFY(waitPlaying(0));
        s->playNextInPlaylist();
        reachEnd(media->created[0].get());
        // pop() closes the state but does not delete it at once, so s can still be read directly
        // afterwards. Deletion comes with later events, and from then on only this guarded pointer
        // may be asked.
        QPointer<PlayerShellState> state(s);
        nav->pop();
        QVERIFY(s->isClosed());
        for (const auto& c : media->created)
            QCOMPARE(c->releaseCount, 1);
        QVERIFY(!s->countdown()->running());
        // The attempt still waiting fails after the close: no notice, no retry.
        media->created[1]->finishInitialization(false);
        idle(100ms);
        QCOMPARE(media->created.size(), 2);
        QVERIFY(notices.isEmpty());
        QTRY_VERIFY(!state);
        // Checked again after the state is gone: its destruction must not release a controller
        // that the close has already released.
        for (const auto& c : media->created)
            QCOMPARE(c->releaseCount, 1);
    }

    void replacedVideoIsReleasedOnce()
    {
        const QStringList list = videoList(3);
        PlayerShellState* s = open({{u"url"_s, list[0]}, {u"playlistUrls"_s, list}});
        QVERIFY(waitPlaying(0));
        s->playNextInPlaylist();
        QVERIFY(waitPlaying(1));
        // An address from the dialog replaces the video through the same release path as a
        // playlist move, so the count per controller must again be one.
        s->openFromDialog(list[2], u"Source"_s);
        QVERIFY(waitPlaying(2));
        QCOMPARE(media->created[0]->releaseCount, 1);
        QCOMPARE(media->created[1]->releaseCount, 1);
        QCOMPARE(media->created[2]->releaseCount, 0);
        // The dialog's video leaves the playlist position where it was.
        QCOMPARE(s->playlist()->position(), 1);
        QCOMPARE(s->playlist()->currentAddress(), list[2]);
    }

    // ---- playlist ----

    void playlistMoves_data()
    {
        // A move is "next", "prev" or a number passed on as an index. Positions wrap both ways in
        // a list of three: -1 becomes 2 and 3 becomes 0. In "there and back" the position goes
        // from 1 to 2, then 1, then 0.
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<int>("expected");
        QTest::newRow("next") << 0 << QStringList{u"next"_s} << 1;
        QTest::newRow("next on the last opens the first") << 2 << QStringList{u"next"_s} << 0;
        QTest::newRow("previous on the first opens the last") << 0 << QStringList{u"prev"_s} << 2;
        QTest::newRow("there and back") << 1 << QStringList{u"next"_s, u"prev"_s, u"prev"_s} << 0;
        QTest::newRow("index -1") << 1 << QStringList{u"-1"_s} << 2;
        QTest::newRow("index n") << 1 << QStringList{u"3"_s} << 0;
    }
    void playlistMoves()
    {
        QFETCH(int, start);
        QFETCH(QStringList, moves);
        QFETCH(int, expected);
        const QStringList list = videoList(3);
        const QStringList titles{u"Zero"_s, u"One"_s, u"Two"_s};
        PlayerShellState* s = open({{u"url"_s, list[start]},
                                    {u"playlistUrls"_s, list},
                                    {u"playlistTitles"_s, titles},
                                    {u"index"_s, start}});
        QVERIFY(waitPlaying(0));
        QCOMPARE(s->playlist()->headerTitle(), titles[start]);
        for (const QString& move : moves) {
            if (move == u"next"_s)
                s->playNextInPlaylist();
            else if (move == u"prev"_s)
                s->playPrevInPlaylist();
            else
                s->playFromPlaylistIndex(move.toInt());
        }
        // Each move makes one controller immediately, without waiting for the one before it to
        // play. Three moves therefore give four controllers, the opening included.
        QCOMPARE(media->created.size(), moves.size() + 1);
        QCOMPARE(media->addresses().last(), list[expected]);
        QCOMPARE(s->playlist()->position(), expected);
        QCOMPARE(s->playlist()->currentAddress(), list[expected]);
        QCOMPARE(s->playlist()->headerTitle(), titles[expected]);
        // The label names the entry after the current one with the same wrap: at position 2, (2 +
        // 1) % 3 gives the first title.
        QCOMPARE(s->playlist()->nextLabel(), titles[(expected + 1) % 3]);
    }

    // Fixes the order in which the header is chosen: the playlist title at the index, then the
    // title given to the page, then the address itself. A list of titles may be shorter than the
    // list of addresses.
    void titles_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("expected");
        const QStringList list = videoList(3);
        QTest::newRow("playlist title")
            << QVariantMap{{u"url"_s, list[1]}, {u"title"_s, u"Given"_s}, {u"playlistUrls"_s, list},
                           {u"playlistTitles"_s, QStringList{u"A"_s, u"B"_s}}, {u"index"_s, 1}}
            << u"B"_s;
        QTest::newRow("past the titles: the given title")
            << QVariantMap{{u"url"_s, list[2]}, {u"title"_s, u"Given"_s}, {u"playlistUrls"_s, list},
                           {u"playlistTitles"_s, QStringList{u"A"_s, u"B"_s}}, {u"index"_s, 2}}
            << u"Given"_s;
        QTest::newRow("past the titles, no title: the address")
            << QVariantMap{{u"url"_s, list[2]}, {u"playlistUrls"_s, list},
                           {u"playlistTitles"_s, QStringList{u"A"_s}}, {u"index"_s, 2}}
            << list[2];
    }
    void titles()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(QString, expected);
        PlayerShellState* s = open(properties);
        QVERIFY(waitPlaying(0));
        QCOMPARE(s->playlist()->headerTitle(), expected);
    }

    void badAddressChangesNothing()
    {
        // The second entry has an unclosed bracket in its host and cannot be parsed; the third
        // parses but is not an http or https address.
        const QStringList list{u"https://cdn.example.org/v/a.mp4"_s, u"http://[broken/b.mp4"_s,
                               u"file:///etc/passwd"_s};
        PlayerShellState* s = open({{u"url"_s, list[0]}, {u"playlistUrls"_s, list}});
        QVERIFY(waitPlaying(0));
        // The refused move leaves the position at 0. The next call therefore starts from the same
        // state, and the playing video must survive both without a notice.
        s->playNextInPlaylist();
        s->playFromPlaylistIndex(2);
        QCOMPARE(media->created.size(), 1);
        QCOMPARE(s->playlist()->position(), 0);
        QCOMPARE(s->playlist()->currentAddress(), list[0]);
        QCOMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Ready);
        QVERIFY(notices.isEmpty());
    }

    void unplayableStartAddressOpensNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("file") << u"file:///etc/passwd"_s;
        QTest::newRow("ftp") << u"ftp://cdn.example.org/v.mp4"_s;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s;
        QTest::newRow("not an address") << u"http://[broken/v.mp4"_s;
    }
    // A refused start address is not kept as the current one either, so the page looks the same as
    // one opened without an address. No notice appears, unlike a refusal of an address typed into
    // the dialog.
    void unplayableStartAddressOpensNothing()
    {
        QFETCH(QString, url);
        PlayerShellState* s = open({{u"url"_s, url}});
        idle(50ms);
        QVERIFY(media->created.isEmpty());
        QCOMPARE(s->playback()->videoArea(), PlayerPlayback::VideoArea::Empty);
        QCOMPARE(s->playlist()->currentAddress(), QString());
        QVERIFY(notices.isEmpty());
    }

    // ---- dialog ----

    void openUrlDialogAnswer_data()
    {
        // Blank input counts as no answer and passes silently, while an address with another
        // scheme is refused with a message. Blanks around an address are removed before it is
        // opened.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");  // empty: nothing is opened
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("blank") << u"   "_s << QString() << QString();
        QTest::newRow("trimmed") << u"  https://cdn.example.org/v/typed.mp4 "_s << u"https://cdn.example.org/v/typed.mp4"_s
                                 << QString();
        QTest::newRow("ftp refused") << u"ftp://cdn.example.org/v.mp4"_s << QString()
                                     << u"Erreur: Only http:// and https:// video addresses can be opened."_s;
        QTest::newRow("file refused") << u"file:///home/me/v.mp4"_s << QString()
                                      << u"Erreur: Only http:// and https:// video addresses can be opened."_s;
    }
    void openUrlDialogAnswer()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        QFETCH(QString, notice);
        PlayerShellState* s = open({});
        idle(20ms);
        s->openFromDialog(typed, u" 1080p "_s);
        // Everything below is compared before events run again, so an accepted address is already
        // known to the playlist while its area is still Loading.
        QCOMPARE(media->addresses(), opened.isEmpty() ? QStringList() : QStringList{opened});
        QCOMPARE(s->playlist()->currentAddress(), opened);
        QCOMPARE(notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        QCOMPARE(s->playback()->videoArea(),
                 opened.isEmpty() ? PlayerPlayback::VideoArea::Empty : PlayerPlayback::VideoArea::Loading);
    }

    // ---- controls ----

    void volumeCarriesOverSpeedResets()
    {
        // Volume belongs to the page and is passed to each new controller, while speed belongs to
        // the video and starts at 1.0 again.
        const QStringList list = videoList(2);
        PlayerShellState* s = open({{u"url"_s, list[0]}, {u"playlistUrls"_s, list}});
        QVERIFY(waitPlaying(0));
        s->setVolume(0.4);
        s->setSpeed(1.5);
        QCOMPARE(media->created[0]->speedSet, 1.5);
        QCOMPARE(s->playback()->speed(), 1.5);
        s->playNextInPlaylist();
        QVERIFY(waitPlaying(1));
        QVERIFY(media->created[1]->calls.contains(u"setVolume(0.4)"_s));
        QCOMPARE(s->playback()->volume(), 0.4);
        QCOMPARE(s->playback()->speed(), 1.0);
    }

    void mute()
    {
        PlayerShellState* s = open({{u"url"_s, videoList(1)[0]}});
        QVERIFY(waitPlaying(0));
        // The first M remembers 0.6 and sets 0; the second brings 0.6 back. Setting 0 through
        // setVolume() remembers nothing, so unmuting afterwards uses 0.5.
        s->setVolume(0.6);
        QVERIFY(s->handleKey(Qt::Key_M, 0));
        QCOMPARE(s->playback()->volume(), 0.0);
        QVERIFY(s->handleKey(Qt::Key_M, 0));
        QCOMPARE(s->playback()->volume(), 0.6);
        // Muted by the slider, unmuting has no level to go back to.
        s->setVolume(0.0);
        s->toggleMute();
        QCOMPARE(s->playback()->volume(), 0.5);
        QCOMPARE(s->playback()->volumePercent(), 50);
    }

    void shortcuts_data()
    {
        // Seeks move by 5 s and are kept within the video: J at 3000 would give -2000 and becomes
        // 0, L at 58000 would give 63000 and becomes 60000, the length of the fake video. Speed
        // moves by 0.25 from 1.0.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("call");  // the controller call expected; empty: not a shortcut
        QTest::newRow("space pauses") << int(Qt::Key_Space) << 0 << qint64(10000) << u"pause"_s;
        QTest::newRow("K pauses") << int(Qt::Key_K) << 0 << qint64(10000) << u"pause"_s;
        QTest::newRow("left -5 s") << int(Qt::Key_Left) << 0 << qint64(10000) << u"seekTo(5000)"_s;
        QTest::newRow("J at 3 s seeks to 0") << int(Qt::Key_J) << 0 << qint64(3000) << u"seekTo(0)"_s;
        QTest::newRow("right +5 s") << int(Qt::Key_Right) << 0 << qint64(10000) << u"seekTo(15000)"_s;
        QTest::newRow("L near the end seeks to the end") << int(Qt::Key_L) << 0 << qint64(58000) << u"seekTo(60000)"_s;
        // The keypad modifier does not stop an arrow from being a shortcut, but it does stop
        // minus, as a row below shows.
        QTest::newRow("keypad right") << int(Qt::Key_Right) << int(Qt::KeypadModifier) << qint64(1000)
                                      << u"seekTo(6000)"_s;
        QTest::newRow("M mutes") << int(Qt::Key_M) << 0 << qint64(0) << u"setVolume(0)"_s;
        QTest::newRow("= speeds up") << int(Qt::Key_Equal) << 0 << qint64(0) << u"setPlaybackSpeed(1.25)"_s;
        QTest::newRow("- slows down") << int(Qt::Key_Minus) << 0 << qint64(0) << u"setPlaybackSpeed(0.75)"_s;
        // Shift and Ctrl turn a letter into something that is not a shortcut. handleKey() must
        // then return false, so that the key stays available to others.
        QTest::newRow("shift K") << int(Qt::Key_K) << int(Qt::ShiftModifier) << qint64(0) << QString();
        QTest::newRow("ctrl L") << int(Qt::Key_L) << int(Qt::ControlModifier) << qint64(0) << QString();
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << qint64(0) << QString();
        QTest::newRow("plus") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << qint64(0) << QString();
        QTest::newRow("X") << int(Qt::Key_X) << 0 << qint64(0) << QString();
    }
    void shortcuts()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(qint64, position);
        QFETCH(QString, call);
        PlayerShellState* s = open({{u"url"_s, videoList(1)[0]}});
        QVERIFY(waitPlaying(0));
        FakeVideoController* c = media->last();
        c->moveTo(position);
        // The opening has made calls of its own. Counting from here leaves exactly what the key
        // caused: one call for a shortcut and none otherwise.
        const qsizetype before = c->calls.size();
        QCOMPARE(s->handleKey(key, modifiers), !call.isEmpty());
        const QStringList made = c->calls.mid(before);
        QCOMPARE(made, call.isEmpty() ? QStringList() : QStringList{call});
    }

    void speedLimits_data()
    {
        // The range is 0.5 to 2.0. At a limit the key still counts as handled although the speed
        // stays, so the test requires handleKey() to return true in every row.
        QTest::addColumn<double>("speed");
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("expected");
        QTest::newRow("= at 2.0") << 2.0 << int(Qt::Key_Equal) << 2.0;
        QTest::newRow("- at 0.5") << 0.5 << int(Qt::Key_Minus) << 0.5;
        QTest::newRow("= at 1.0") << 1.0 << int(Qt::Key_Equal) << 1.25;
        QTest::newRow("- at 1.25") << 1.25 << int(Qt::Key_Minus) << 1.0;
    }
    void speedLimits()
    {
        QFETCH(double, speed);
        QFETCH(int, key);
        QFETCH(double, expected);
        PlayerShellState* s = open({{u"url"_s, videoList(1)[0]}});
        QVERIFY(waitPlaying(0));
        s->setSpeed(speed);
        QVERIFY(s->handleKey(key, 0));
        QCOMPARE(s->playback()->speed(), expected);
        QCOMPARE(media->last()->speedSet, expected);
    }

    void seekBarReleaseRounds()
    {
        // Set before the page opens, so that the controller made for it has this length. Half of
        // 61000 is 30500, a position with half a second in it, which the texts below have to deal
        // with.
        media->durationMs = 61000;
        PlayerShellState* s = open({{u"url"_s, videoList(1)[0]}});
        QVERIFY(waitPlaying(0));
        s->seekToFraction(0.5);
        QCOMPARE(media->last()->calls.last(), u"seekTo(30500)"_s);
        media->last()->moveTo(30500);
        // Texts cut off the part of a second. Position and remaining time are both 30500 ms and
        // both show 30, so they add up to a second less than the total of 01:01.
        QCOMPARE(s->playback()->positionText(), u"00:30"_s);
        QCOMPARE(s->playback()->durationText(), u"01:01"_s);
        QCOMPARE(s->playback()->timeText(), u"-00:30"_s);
        // The page begins with the remaining time, marked by a minus; the toggle puts the full
        // length in its place.
        s->toggleRemainingTime();
        QCOMPARE(s->playback()->timeText(), u"01:01"_s);
    }

    void timeFormat_data()
    {
        // Hours appear from 3600000 ms on, and below that there are two parts. 65900 ms gives
        // 01:05 and not 01:06, because the rest of a second is dropped.
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << u"00:00"_s;
        QTest::newRow("65 s") << qint64(65900) << u"01:05"_s;
        QTest::newRow("59:59") << qint64(3599000) << u"59:59"_s;
        QTest::newRow("one hour") << qint64(3600000) << u"01:00:00"_s;
        QTest::newRow("1:02:03") << qint64(3723000) << u"01:02:03"_s;
    }
    void timeFormat()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(PlayerPlayback::fmt(ms), text);
    }

    // The keys still count as handled when there is no video, so they do not pass on to another
    // part of the page. With no controller to receive a speed, it stays at 1.0.
    void withoutControllerControlsDoNothing()
    {
        PlayerShellState* s = open({});
        idle(20ms);
        for (int key : {Qt::Key_Space, Qt::Key_L, Qt::Key_M, Qt::Key_Equal})
            QVERIFY(s->handleKey(key, 0));
        QCOMPARE(s->playback()->speed(), 1.0);
        QVERIFY(s->controls()->visible());
    }

    void controlsHideAfterTheLastAction()
    {
        const std::chrono::milliseconds delay = kTimings.hideDelay;
        PlayerShellState* s = open({{u"url"_s, videoList(1)[0]}});
        QVERIFY(waitPlaying(0));
        // Full screen is settled first, so that the spans measured below contain nothing but the
        // hide delay.
        passRecheck();
        QVERIFY(wm->calls.contains(u"focus"_s));
        QVERIFY(s->handleKey(Qt::Key_Space, 0));  // paused
        QVERIFY(!s->playback()->playing());
        QVERIFY(s->controls()->visible());
        // After 3/5 of the delay the second key starts the wait again. When the controls are next
        // checked, nearly 8/5 of the delay has passed since the first key; they would be gone if
        // the first wait were still running.
        pass(delay * 3 / 5);
        QVERIFY(s->controls()->visible());
        // A second action starts the wait again.
        QVERIFY(s->handleKey(Qt::Key_Left, 0));
        QVERIFY(s->controls()->visible());
        pass(delay - 1ms);
        QVERIFY(s->controls()->visible());
        pass(1ms);
        QVERIFY(!s->controls()->visible());
        s->showNowAndAutoHide();
        QVERIFY(s->controls()->visible());
    }

    void controlsStayUntilTheFirstAction()
    {
        PlayerShellState* s = open({});
        idle(20ms);
        // The hide delay begins with an action and not with the opening of the page, so even twice
        // the delay changes nothing.
        pass(kTimings.hideDelay * 2);
        QVERIFY(s->controls()->visible());
    }

    // ---- full screen ----

    void fullScreenKeys()
    {
        PlayerShellState* s = open({{u"url"_s, videoList(1)[0]}});
        QVERIFY(waitPlaying(0));
        passRecheck();
        QVERIFY(wm->calls.contains(u"focus"_s));
        // Cleared before each step, so that a comparison covers that step alone.
        wm->calls.clear();
        // F enters full screen and does not toggle it: pressed again inside, it makes no window
        // call, not even after the recheck.
        QVERIFY(s->handleKey(Qt::Key_F, 0));  // already in full screen
        passRecheck();
        QVERIFY(wm->calls.isEmpty());
        QVERIFY(s->handleKey(Qt::Key_Escape, 0));
        QVERIFY(!s->fullScreen());
        // Leaving gives up full screen first and makes the window resizable last, the reverse of
        // entering.
        QCOMPARE(wm->calls, (QStringList{u"setFullScreen(false)"_s, u"setAlwaysOnTop(false)"_s, u"setResizable(true)"_s}));
        wm->calls.clear();
        QVERIFY(s->handleKey(Qt::Key_Escape, 0));  // already out
        QVERIFY(wm->calls.isEmpty());
        QVERIFY(s->controls()->visible());
        s->toggleFullScreen();
        QVERIFY(s->fullScreen());
        passRecheck();
        QCOMPARE(wm->calls, (QStringList{u"setResizable(false)"_s, u"setFullScreen(true)"_s,
                                         u"setAlwaysOnTop(true)"_s, u"focus"_s}));
    }

    void leavingDuringTheRecheckWins()
    {
        PlayerShellState* s = open({});
        idle(20ms);
        // Leaving comes while the recheck is still waiting. If that recheck went on, it would keep
        // the window on top and focus it after the user had left full screen.
        s->enterFullScreen();
        s->exitFullScreen();
        passRecheck();
        QVERIFY(!wm->fullScreen);
        QVERIFY(!wm->alwaysOnTop);
        QVERIFY(wm->resizable);
        QVERIFY(!wm->calls.contains(u"focus"_s));
    }

    void fullScreenIsCheckedAgainAfterAPause()
    {
        // Declared before the guard below and so destroyed after it. The page closes while this
        // window manager is still in place, and the shared instance is put back before the object
        // goes out of scope.
        StubbornWindowManager stubborn;
        WindowManager::setInstance(&stubborn);
        // The page goes before the window, even when a check fails.
        const auto restore = qScopeGuard([this] {
            // Closing the page may still use the window, so it has to find the one it was opened
            // with. The guard also runs when a comparison returns early.
            nav->pop();
            WindowManager::setInstance(wm.get());
        });
        PlayerShellState* s = open({});
        idle(20ms);
        s->enterFullScreen();
        QCOMPARE(stubborn.calls, (QStringList{u"setResizable(false)"_s, u"setFullScreen(true)"_s}));
        // Just before the recheck nothing has been repeated. The last millisecond brings the
        // second request, and the remaining steps follow directly on it.
        pass(kTimings.fullScreenRecheck - 1ms);
        QCOMPARE(stubborn.calls, (QStringList{u"setResizable(false)"_s, u"setFullScreen(true)"_s}));
        pass(1ms);
        QCOMPARE(stubborn.calls, (QStringList{u"setResizable(false)"_s, u"setFullScreen(true)"_s, u"setFullScreen(true)"_s,
                                              u"setAlwaysOnTop(true)"_s, u"focus"_s}));
        QVERIFY(stubborn.fullScreen);
    }

    void fullScreenFallbacks_data()
    {
        // A name without an argument fails both ways of calling it; "setFullScreen(false)" fails
        // leaving alone, so that row can still enter normally. Failed calls appear in the lists
        // too, since the fake records them.
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("enter: full screen fails, maximise")
            << u"setFullScreen"_s << false
            << QStringList{u"setResizable(false)"_s, u"setFullScreen(true)"_s, u"maximize"_s};
        QTest::newRow("enter: focus fails, maximise")
            << u"focus"_s << false
            << QStringList{u"setResizable(false)"_s, u"setFullScreen(true)"_s, u"setAlwaysOnTop(true)"_s, u"focus"_s,
                           u"maximize"_s};
        // Keeping the window on top is optional: its failure neither stops the focus call nor
        // leads to maximising, unlike a failure of full screen or focus.
        QTest::newRow("enter: always on top fails, ignored")
            << u"setAlwaysOnTop"_s << false
            << QStringList{u"setResizable(false)"_s, u"setFullScreen(true)"_s, u"setAlwaysOnTop(true)"_s, u"focus"_s};
        QTest::newRow("leave: full screen fails, un-maximise")
            << u"setFullScreen(false)"_s << true << QStringList{u"setFullScreen(false)"_s, u"unmaximize"_s};
    }
    void fullScreenFallbacks()
    {
        QFETCH(QString, failing);
        QFETCH(bool, leave);
        QFETCH(QStringList, calls);
        PlayerShellState* s = open({});
        idle(20ms);
        wm->failing.insert(failing);
        s->enterFullScreen();
        passRecheck();
        // The state says full screen even when the window could only be maximised, so that leaving
        // remains possible.
        QVERIFY(s->fullScreen());
        if (leave) {
            wm->calls.clear();
            s->exitFullScreen();
            QVERIFY(!s->fullScreen());
        }
        QCOMPARE(wm->calls, calls);
        QVERIFY(s->controls()->visible());
    }

    void windowIsPutBackOnLeaving_data()
    {
        // The first two columns are the window's state before the player opens. The third tells
        // whether full screen is left by hand before the page closes.
        QTest::addColumn<bool>("fullScreen");
        QTest::addColumn<bool>("onTop");
        QTest::addColumn<bool>("leaveFullScreenFirst");
        QTest::newRow("started full screen") << true << false << false;
        QTest::newRow("windowed") << false << false << false;
        QTest::newRow("kept on top") << false << true << false;
        QTest::newRow("full screen left inside the player") << true << false << true;
    }
    void windowIsPutBackOnLeaving()
    {
        QFETCH(bool, fullScreen);
        QFETCH(bool, onTop);
        QFETCH(bool, leaveFullScreenFirst);
        // Set before the page opens, because the player has to see this state to be able to return
        // to it.
        wm->fullScreen = fullScreen;
        wm->alwaysOnTop = onTop;
        wm->resizable = true;
        PlayerShellState* s = open({{u"url"_s, videoList(1)[0]}});
        QVERIFY(waitPlaying(0));
        passRecheck();
        QVERIFY(wm->calls.contains(u"focus"_s));
        QVERIFY(wm->fullScreen);
        QVERIFY(wm->alwaysOnTop);
        QVERIFY(!wm->resizable);
        if (leaveFullScreenFirst) {
            s->exitFullScreen();
            QVERIFY(!wm->fullScreen);
        }
        // What comes back is the state from before the opening, not the one at closing. In the
        // last row the window has left full screen inside the player and returns to it here.
        nav->pop();
        QCOMPARE(wm->fullScreen, fullScreen);
        QCOMPARE(wm->alwaysOnTop, onTop);
        QVERIFY(wm->resizable);
    }

    void windowLeftAloneWhenThePlayerDidNotTouchIt()
    {
        media->fallback = Outcome::Fail;
        // The video fails, so the player does not enter full screen. If closing still restored the
        // window, it would write this old false over the value changed below.
        wm->resizable = false;
        open({{u"url"_s, videoList(1)[0]}});
        QTRY_COMPARE(notices.size(), 1);
        wm->resizable = true;  // changed by someone else meanwhile
        nav->pop();
        QVERIFY(wm->calls.isEmpty());
        QVERIFY(wm->resizable);
    }

    // ---- auto-advance countdown ----

    void countdownOpensTheNextVideo()
    {
        // Starts at the last of three entries, so the countdown also has to wrap. There are no
        // titles, so the label is the file name and the header falls back to the address.
        const QStringList list = videoList(3);
        PlayerShellState* s = open({{u"url"_s, list[2]}, {u"playlistUrls"_s, list}, {u"index"_s, 2}});
        QVERIFY(waitPlaying(0));
        QCOMPARE(s->playlist()->nextLabel(), u"video0.mp4"_s);
        FakeVideoController* c = media->last();
        c->moveTo(10000);
        QVERIFY(!s->countdown()->running());

        // What the ring shows while each number is shown, and when the next video opens.
        QList<int> shown;
        QSet<double> rings;
        QStringList faults;
        // The context object for the connections. It is declared after the lists the check writes
        // to and so destroyed before them, which ends the connections while the lists still exist.
        QObject watch;
        const auto check = [&] {
            if (!s->countdown()->running())
                return;
            const int left = s->countdown()->secondsLeft();
            // Several signals can arrive while one number is shown, so a number is added only when
            // it differs from the last.
            if (shown.isEmpty() || shown.last() != left)
                shown << left;
            // The ring fills by tenths within the second shown.
            const double ring = s->countdown()->ringProgress();
            rings.insert(ring);
            // While n is left, the ring lies from (6 - n)/6 up to but not including (7 - n)/6: for
            // 5, from 1/6 to below 2/6. The small tolerance absorbs floating-point error at the
            // borders.
            if (ring < (6.0 - left) / 6 - 1e-9 || ring >= (7.0 - left) / 6 - 1e-9)
                faults << u"%1 at %2"_s.arg(ring).arg(left);
            if (media->created.size() != 1)
                faults << u"opened while %1 was shown"_s.arg(left);
        };
        // Watching all three signals means no intermediate state goes unseen: number and ring have
        // to agree at every notification, not just after the step.
        for (auto signal : {&PlayerCountdown::runningChanged, &PlayerCountdown::secondsLeftChanged,
                            &PlayerCountdown::ringProgressChanged})
            connect(s->countdown(), signal, &watch, check);
        reachEnd(c, 200);
        QVERIFY(s->countdown()->running());
        QCOMPARE(s->countdown()->secondsLeft(), 6);
        QCOMPARE(s->countdown()->ringProgress(), 0.0);
        // After 1.5 s one whole second is gone, so 5 is shown, and 15 of the 60 tenths are filled.
        pass(1500ms);
        QCOMPARE(s->countdown()->secondsLeft(), 5);
        QCOMPARE(s->countdown()->ringProgress(), 15.0 / 60);
        // More change notifications near the end start nothing new.
        reachEnd(c, 20);
        QCOMPARE(s->countdown()->secondsLeft(), 5);
        QCOMPARE(s->countdown()->ringProgress(), 15.0 / 60);
        // 1500 + 4499 is 5999 ms, one short of the end.
        pass(4499ms);
        QCOMPARE(s->countdown()->secondsLeft(), 1);
        QCOMPARE(media->created.size(), 1);
        // Six seconds after the start, the last video hands over to the first.
        pass(1ms);
        QCOMPARE(media->created.size(), 2);
        QCOMPARE(shown, (QList<int>{6, 5, 4, 3, 2, 1}));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u", "_s)));
        // Six seconds of ten steps give 60 values, from 0/60 to 59/60. The final 1.0 is not among
        // them, because the check ignores what is shown once the countdown has stopped.
        QCOMPARE(rings.size(), 60);
        QVERIFY(!s->countdown()->running());
        QCOMPARE(s->countdown()->ringProgress(), 1.0);
        QCOMPARE(media->addresses().last(), list[0]);
        QVERIFY(waitPlaying(1));
        QCOMPARE(s->playlist()->position(), 0);
        QCOMPARE(s->playlist()->headerTitle(), list[0]);
        // The new video's countdown is a new one.
        QVERIFY(!s->countdown()->autoAdvanceDone());
        QCOMPARE(c->releaseCount, 1);
    }

    // A busy thread delays the beats or loses some: the countdown keeps to the clock.
    void countdownKeepsTimeWhenBeatsComeLate()
    {
        const QStringList list = videoList(2);
        PlayerShellState* s = open({{u"url"_s, list[0]}, {u"playlistUrls"_s, list}});
        QVERIFY(waitPlaying(0));
        reachEnd(media->last());
        QVERIFY(s->countdown()->running());
        // jump() moves the time without a beat and beatLate() then delivers one. At 2450 ms two
        // whole seconds are gone, leaving 4, and the ring stands at 24 tenths: it follows the time
        // passed and not the number of beats.
        clock->jump(2450ms);
        QCOMPARE(s->countdown()->secondsLeft(), 6);  // nothing looked at the clock yet
        clock->beatLate();
        QCOMPARE(s->countdown()->secondsLeft(), 4);
        QCOMPARE(s->countdown()->ringProgress(), 24.0 / 60);
        pass(100ms);
        QCOMPARE(s->countdown()->ringProgress(), 25.0 / 60);
        // The next beat after the six seconds ends it, however few came before.
        clock->jump(3600ms);
        QCOMPARE(media->created.size(), 1);
        clock->beatLate();
        QVERIFY(!s->countdown()->running());
        QCOMPARE(s->countdown()->ringProgress(), 1.0);
        QCOMPARE(media->created.size(), 2);
        QCOMPARE(media->addresses().last(), list[1]);
        QVERIFY(waitPlaying(1));
    }

    void countdownAnswers_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << u"cancel"_s;
        QTest::newRow("play now") << u"play now"_s;
    }
    void countdownAnswers()
    {
        QFETCH(QString, answer);
        const QStringList list = videoList(3);
        PlayerShellState* s = open({{u"url"_s, list[0]}, {u"playlistUrls"_s, list}});
        QVERIFY(waitPlaying(0));
        FakeVideoController* c = media->last();
        // Answered while 4 is shown.
        QObject watch;
        // The answer is given from inside the countdown's own notification, the hardest moment for
        // it: the beat that is being handled must not carry on after being cancelled or completed.
        connect(s->countdown(), &PlayerCountdown::secondsLeftChanged, &watch, [&] {
            if (!s->countdown()->running() || s->countdown()->secondsLeft() != 4)
                return;
            if (answer == u"cancel"_s)
                s->cancelAutoAdvanceCountdown();
            else
                s->playNow();
        });
        reachEnd(c);
        // 4 appears exactly two seconds after the start, so the answer falls on the last moment of
        // this span.
        pass(2s);
        QVERIFY(!s->countdown()->running());
        if (answer == u"cancel"_s) {
            // The overlay goes; the finished video stays at its end.
            QCOMPARE(s->countdown()->secondsLeft(), 0);
            QCOMPARE(s->countdown()->ringProgress(), 0.0);
            QVERIFY(!s->countdown()->autoAdvanceDone());
            QCOMPARE(media->created.size(), 1);
            QVERIFY(!c->calls.join(u' ').contains(u"seekTo"_s));
            QCOMPARE(s->playback()->controller(), c);
        } else {
            // The next video opens at once, and no second move follows.
            QCOMPARE(media->created.size(), 2);
            QCOMPARE(media->addresses().last(), list[1]);
            QCOMPARE(s->countdown()->ringProgress(), 1.0);
            QVERIFY(waitPlaying(1));
            QCOMPARE(s->playlist()->position(), 1);
        }
        // Longer than a whole countdown, so a beat left running after the answer would show as
        // another controller.
        pass(10s);
        QCOMPARE(media->created.size(), answer == u"cancel"_s ? 1 : 2);
        QVERIFY(!s->countdown()->running());
    }

    void cancelledCountdownWaitsForTheVideoToLeaveItsEnd()
    {
        const QStringList list = videoList(2);
        PlayerShellState* s = open({{u"url"_s, list[0]}, {u"playlistUrls"_s, list}});
        QVERIFY(waitPlaying(0));
        FakeVideoController* c = media->last();
        reachEnd(c);
        QVERIFY(s->countdown()->running());
        // A cancel holds for as long as the position stays in the last 200 ms. The notifications
        // below come from inside that stretch and must not start the countdown again.
        s->cancelAutoAdvanceCountdown();
        QVERIFY(!s->countdown()->running());
        // The finished video keeps notifying from its end: no new countdown.
        reachEnd(c, 50);
        c->moveTo(c->durationMs);
        pass(10s);
        c->moveTo(c->durationMs);
        QVERIFY(!s->countdown()->running());
        QCOMPARE(media->created.size(), 1);
        // Sought back and played to the end again: a new countdown from 6.
        c->moveTo(20000);
        QVERIFY(!s->countdown()->running());
        reachEnd(c);
        QVERIFY(s->countdown()->running());
        QCOMPARE(s->countdown()->secondsLeft(), 6);
        // Sought into the last 200 ms after a cancel: it also counts as leaving and coming back.
        s->cancelAutoAdvanceCountdown();
        // 500 ms before the end lies outside the stretch that starts a countdown, and this step is
        // what lifts the cancel. 150 ms lies inside it, so the next move starts a new one.
        c->moveTo(c->durationMs - 500);
        QVERIFY(!s->countdown()->running());
        c->moveTo(c->durationMs - 150);
        QVERIFY(s->countdown()->running());
        // A cancel does not carry over to the next video.
        s->cancelAutoAdvanceCountdown();
        s->playNextInPlaylist();
        QVERIFY(waitPlaying(1));
        reachEnd(media->last());
        QVERIFY(s->countdown()->running());
    }

    // With no next video the countdown still runs its six seconds and then opens nothing. Running
    // out marks it as done for this video, which is stronger than a cancel: seeking back does not
    // lift it.
    void countdownWithoutPlaylistEndsAndStaysDone()
    {
        PlayerShellState* s = open({{u"url"_s, videoList(1)[0]}});
        QVERIFY(waitPlaying(0));
        QCOMPARE(s->playlist()->nextLabel(), u"Next"_s);
        reachEnd(media->last());
        QVERIFY(s->countdown()->running());
        pass(6s - 1ms);
        QVERIFY(s->countdown()->running());
        pass(1ms);
        QVERIFY(!s->countdown()->running());
        QVERIFY(s->countdown()->autoAdvanceDone());
        QCOMPARE(media->created.size(), 1);
        reachEnd(media->last(), 10);
        QVERIFY(!s->countdown()->running());
        // Sought back, it still does not come again for this video.
        media->last()->moveTo(1000);
        reachEnd(media->last());
        QVERIFY(!s->countdown()->running());
    }

    void zeroDurationNeverCountsDown()
    {
        // With a length of 0, position 0 would count as being at the end by subtraction alone, so
        // an unknown length has to be ruled out separately.
        media->durationMs = 0;
        PlayerShellState* s = open({{u"url"_s, videoList(1)[0]}});
        QVERIFY(waitPlaying(0));
        media->last()->moveTo(0);
        QVERIFY(!s->countdown()->running());
    }

    void countdownStopsWhenThePageCloses()
    {
        const QStringList list = videoList(2);
        PlayerShellState* s = open({{u"url"_s, list[0]}, {u"playlistUrls"_s, list}});
        QVERIFY(waitPlaying(0));
        reachEnd(media->last());
        QVERIFY(s->countdown()->running());
        nav->pop();
        // Closing stops the countdown itself, within pop(). The ten seconds afterwards show that
        // no beat is left to open the next video.
        QVERIFY(!s->countdown()->running());
        pass(10s);
        QCOMPARE(media->created.size(), 1);
    }

    void nextLabel_data()
    {
        // A title from the list comes first, with the usual wrap at the end. Without titles the
        // label is the last part of the next address with its percent codes decoded, so %20
        // becomes a blank.
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("label");
        const QStringList none;
        QTest::newRow("title of the next") << QStringList{u"A"_s, u"B"_s} << 0 << u"B"_s;
        QTest::newRow("wraps to the first") << QStringList{u"A"_s, u"B"_s} << 1 << u"A"_s;
        QTest::newRow("decoded file name") << none << 0 << u"12 POWER PLANT GENERAL INFORMATION.mp4"_s;
    }
    void nextLabel()
    {
        QFETCH(QStringList, titles);
        QFETCH(int, position);
        QFETCH(QString, label);
        const QStringList list{u"https://archive.org/download/da40/11%20ENGINE.mp4"_s,
                               u"https://archive.org/download/da40/12%20POWER%20PLANT%20GENERAL%20INFORMATION.mp4"_s};
        // No url is passed: the label depends on the playlist and the index alone.
        PlayerShellState* s = open({{u"playlistUrls"_s, list}, {u"playlistTitles"_s, titles}, {u"index"_s, position}});
        idle(20ms);
        QCOMPARE(s->playlist()->nextLabel(), label);
    }
};

SKYVANE_TEST_MAIN(PlayerStateTest)
#include "tst_player_state.moc"
