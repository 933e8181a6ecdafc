// The video player page as the user drives it: keys, taps, the "Open URL" dialog, the
// settings menu, the seek bar, the two control rows and the countdown card. Each test saves
// what the window shows under /tmp/skyvane-player-*.png.
#include "FakeMediaPlayer.h"
#include "PlayerFixture.h"
#include "TestMain.h"
#include "screens/PlayerShellState.h"
#include "views/MessageBar.h"
#include "views/RootNavigator.h"

#include "screens/da40/PlaylistScreenState.h"
#include "services/AppServices.h"
#include "services/ThemeService.h"
#include "platform/PreferenceStore.h"

#include <QQuickItem>

using namespace std::chrono_literals;

namespace {
// Drives the player page through key and mouse events in a window, with fake video controllers in
// place of playback. Each controller records its calls and is moved along the timeline by hand, so
// reaching the end of a video needs no waiting. open() and openPlaying() push the page above a
// base page and set page and state, which child() and the tests then use; openPlaying() returns
// with the first video playing in full screen. The last two tests reach the player from the
// playlist screen instead.
const QUrl kPlayer(u"qrc:/qt/qml/Skyvane/screens/PlayerShell.qml"_qs);
const QUrl kBase(u"qrc:/qt/qml/Skyvane/screens/UpcomingScreen.qml"_qs);
// Only the first address gets a title in openPlaying(). The second shows how a video without one
// is named: by its whole address in the header and by its last part, Taxi.mp4, as the next video.
const QStringList kList{u"https://cdn.example.org/v/Engine%20start.mp4"_qs, u"https://cdn.example.org/v/Taxi.mp4"_qs};

// The controls stay until a test wants them gone, and the countdown stays at 6.
PlayerShellState::Timings steadyTimings()
{
    PlayerShellState::Timings t;
    // Far longer than a test runs, so neither the hiding nor the next countdown tick can happen by
    // chance.
    t.hideDelay = 10min;
    t.countdownSecond = 10min;
    t.countdownRing = 1min;
    return t;
}
} // namespace

// The fixture is set up in init() and torn down in cleanup(), but a test opens the page itself,
// since environment variables and window size have to be settled before that.
class PlayerViewTest : public QObject, PlayerFixture {
    Q_OBJECT
    std::unique_ptr<FakeMediaPlayer> media;
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    std::unique_ptr<ThemeService> theme;
    // Both are set by open() and point into the pushed route, so they are of use only while that
    // page is on the stack. A test that enters through the playlist screen and needs them sets
    // them itself.
    QQuickItem* page = nullptr;
    PlayerShellState* state = nullptr;

    void open(QVariantMap properties, const PlayerShellState::Timings& timings = steadyTimings())
    {
        // The base page gives Back something to return to and makes the depth 2 once the player is
        // up. Without animation the page is in place at once, so it can be clicked straight away.
        nav->push(kBase, {{u"title"_qs, u"Base"_qs}}, {.opaque = true, .animated = false});
        properties.insert(u"index"_qs, properties.value(u"index"_qs, 0));
        Route* route = nav->push(kPlayer, properties, {.opaque = true, .animated = false});
        page = route->item();
        state = page->findChild<PlayerShellState*>();
        QVERIFY(state);
        state->setTimings(timings);
        QVERIFY(harness->waitForFrame());
    }
    void openPlaying(const PlayerShellState::Timings& timings = steadyTimings())
    {
        open({{u"url"_qs, kList[0]}, {u"playlistUrls"_qs, kList}, {u"playlistTitles"_qs, QStringList{u"Engine start"_qs}}},
             timings);
        QTRY_VERIFY(media->last() && media->last()->isPlaying());
        // The first video to play puts the window in full screen.
        QTRY_VERIFY(wm->calls.contains(u"focus"_qs));
        QVERIFY(harness->waitForFrame());
    }
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        // Fails with the item's name when hidden, as a click at its place would land on something
        // else.
        QVERIFY2(item->isVisible(), qPrintable(item->objectName()));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
    }
    QQuickItem* child(const QString& name)
    {
        // Popups keep their items outside the page's item tree.
        if (QQuickItem* found = findItem(page, name))
            return found;
        // findChild() follows QObject parents instead, so it also reaches entries of menus and
        // submenus that are not open.
        return page->findChild<QQuickItem*>(name);
    }

private slots:
    void init()
    {
        media = std::make_unique<FakeMediaPlayer>();
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_qs));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
        setUpPlayer();
        QVERIFY(nav);
        harness->view.requestActivate();
        // Qt Quick gives active focus only in an active window; without it the key events would
        // reach no item.
        QVERIFY(QTest::qWaitForWindowActive(&harness->view));
    }

    void cleanup()
    {
        // The warnings are collected first but checked last, so a failing check cannot skip the
        // resets below.
        const QStringList warnings = tearDownPlayer();
        media.reset();
        // The environment outlives a test, so a variable set by one would change the next.
        qunsetenv("SKYVANE_PLAYER_SAMPLE_VIDEO");
        qunsetenv("SKYVANE_VIDEO_ARCHIVE_BASE");
        theme.reset();
        prefs.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void emptyStateOpensTheDialog()
    {
        qputenv("SKYVANE_PLAYER_SAMPLE_VIDEO", "https://cdn.example.org/sample.mp4");
        open({});
        QVERIFY(findText(page, u"Open a video to start"_qs));
        QVERIFY(findText(page, u"Shortcuts: Space/K Play-Pause • J/L ±5s • F Fullscreen • M Mute • +/- Speed"_qs));
        QVERIFY(findText(page, u"Skyvane Pro Player"_qs));
        QVERIFY(harness->waitForFrame());
        // A popup is a QObject and not an item, so findItem() cannot find it.
        QObject* dialog = page->findChild<QObject*>(u"openUrlDialog"_qs);
        QVERIFY(dialog);

        // "Cancel" closes it and opens nothing.
        click(child(u"openUrlButton"_qs));
        // opened turns true after the opening transition, whereas visible is already true while it
        // runs.
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(child(u"urlField"_qs)->property("text").toString(), u"https://cdn.example.org/sample.mp4"_qs);
        QCOMPARE(child(u"qualityField"_qs)->property("text").toString(), u"Source"_qs);
        QVERIFY(harness->waitForFrame());
        click(child(u"dialogCancel"_qs));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(media->created.isEmpty());

        // Typed keys go to the field, not to the player's shortcuts.
        click(child(u"openUrlButton"_qs));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QQuickItem* field = child(u"urlField"_qs);
        field->setProperty("text", QString());
        field->forceActiveFocus();
        // The text contains blanks and the letters f, l and m, all of them shortcuts of the
        // player. Had the f got through, the player would now be in full screen.
        for (char ch : QByteArray(" https://cdn.example.org/f.mp4 "))
            QTest::keyClick(&harness->view, ch);
        QVERIFY(!state->fullScreen());
        // Initialization stays pending until finishInitialization() is called, which gives time to
        // check the loading indicator.
        media->fallback = FakeVideoController::Outcome::Wait;
        click(child(u"dialogOpen"_qs));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(media->addresses(), QStringList{u"https://cdn.example.org/f.mp4"_qs});
        QVERIFY(findItem(page, u"loadingIndicator"_qs)->isVisible());
        QVERIFY(harness->waitForFrame());
        media->last()->finishInitialization(true);
        QTRY_VERIFY(media->last()->isPlaying());
        QTRY_COMPARE(state->playlist()->headerTitle(), u"https://cdn.example.org/f.mp4"_qs);
        // The page has the keys again.
        QTest::keyClick(&harness->view, Qt::Key_Space);
        QVERIFY(!media->last()->isPlaying());
    }

    void keysReachThePlayer_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("fullScreenFirst");
        // Seeks start from 20000 ms, so 5 seconds either way give 15000 and 25000. Speed starts at
        // 1 and moves by 0.25.
        QTest::addColumn<QString>("expected");  // the controller call, or the full-screen state
        QTest::newRow("Space") << int(Qt::Key_Space) << true << u"pause"_qs;
        QTest::newRow("K") << int(Qt::Key_K) << true << u"pause"_qs;
        QTest::newRow("Left") << int(Qt::Key_Left) << true << u"seekTo(15000)"_qs;
        QTest::newRow("J") << int(Qt::Key_J) << true << u"seekTo(15000)"_qs;
        QTest::newRow("Right") << int(Qt::Key_Right) << true << u"seekTo(25000)"_qs;
        QTest::newRow("L") << int(Qt::Key_L) << true << u"seekTo(25000)"_qs;
        QTest::newRow("M") << int(Qt::Key_M) << true << u"setVolume(0)"_qs;
        QTest::newRow("=") << int(Qt::Key_Equal) << true << u"setPlaybackSpeed(1.25)"_qs;
        QTest::newRow("-") << int(Qt::Key_Minus) << true << u"setPlaybackSpeed(0.75)"_qs;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true << u"windowed"_qs;
        QTest::newRow("F") << int(Qt::Key_F) << false << u"full screen"_qs;
    }
    void keysReachThePlayer()
    {
        QFETCH(int, key);
        QFETCH(bool, fullScreenFirst);
        QFETCH(QString, expected);
        openPlaying();
        FakeVideoController* c = media->last();
        c->moveTo(20000);
        // openPlaying() ends in full screen, which F could then only leave, so that row starts
        // from the window.
        if (!fullScreenFirst)
            state->exitFullScreen();
        QCOMPARE(state->fullScreen(), fullScreenFirst);
        QCOMPARE(findItem(page, u"topBar"_qs)->isVisible(), !fullScreenFirst);
        // Marks where the list stands, so only the calls this key causes are compared; comparing
        // with a one-entry list below also rules out extra calls.
        const qsizetype before = c->calls.size();
        QTest::keyClick(&harness->view, Qt::Key(key));
        const QStringList made = c->calls.mid(before);
        if (expected == u"windowed"_qs || expected == u"full screen"_qs) {
            const bool on = expected == u"full screen"_qs;
            QCOMPARE(state->fullScreen(), on);
            QTRY_COMPARE(wm->fullScreen, on);
            QVERIFY(made.isEmpty());
            QVERIFY(harness->waitForFrame());
            // The window's title bar and the top bar are there only out of full screen.
            QCOMPARE(findItem(page, u"topBar"_qs)->isVisible(), !on);
        } else {
            QCOMPARE(made, QStringList{expected});
        }
        QVERIFY(state->controls()->visible());
    }

    void tapShowsHiddenControls()
    {
        PlayerShellState::Timings timings = steadyTimings();
        // Short enough to wait for, since this test needs the controls to go away by themselves.
        timings.hideDelay = 300ms;
        openPlaying(timings);
        QTest::keyClick(&harness->view, Qt::Key_Space);
        QQuickItem* panel = findItem(page, u"controlPanel"_qs);
        QVERIFY(panel->isVisible());
        // The video was just paused by Space, so the controls hide while paused as well.
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(!findItem(page, u"topBar"_qs)->isVisible());
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, QPoint(640, 300));
        QVERIFY(panel->isVisible());
        // A double tap toggles full screen.
        const bool before = state->fullScreen();
        QTest::mouseDClick(&harness->view, Qt::LeftButton, {}, QPoint(640, 300));
        QCOMPARE(state->fullScreen(), !before);
    }

    void transportButtons()
    {
        openPlaying();
        FakeVideoController* c = media->last();
        c->moveTo(30000);
        click(child(u"back10Button"_qs));
        QCOMPARE(c->calls.last(), u"seekTo(20000)"_qs);
        click(child(u"playButton"_qs));
        QVERIFY(!c->isPlaying());
        click(child(u"nextButton"_qs));
        // Changing videos makes a new controller each time: the second one for Next, and a third
        // for Prev even though that video has been open before.
        QCOMPARE(media->created.size(), 2);
        QCOMPARE(state->playlist()->headerTitle(), kList[1]);
        QTRY_VERIFY(media->last()->isPlaying());
        click(child(u"prevButton"_qs));
        QCOMPARE(media->created.size(), 3);
        QCOMPARE(state->playlist()->headerTitle(), u"Engine start"_qs);
    }

    void playlistButtonsNeedAPlaylist()
    {
        open({{u"url"_qs, kList[0]}});
        QTRY_VERIFY(media->last() && media->last()->isPlaying());
        QVERIFY(!child(u"prevButton"_qs)->isEnabled());
        QVERIFY(!child(u"nextButton"_qs)->isEnabled());
        // click() works by position, so it also hits a disabled button; the event must not create
        // another controller.
        click(child(u"nextButton"_qs));
        QCOMPARE(media->created.size(), 1);
    }

    void rowLayoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("rowWidth");
        QTest::addColumn<bool>("wide");
        QTest::newRow("519") << 519 << false;
        QTest::newRow("520") << 520 << true;
    }
    void rowLayoutFollowsTheWidth()
    {
        QFETCH(int, rowWidth);
        QFETCH(bool, wide);
        // The row is 48 pixels narrower than the window: a width of 567 gives a row of 519, and
        // 568 gives 520, the first wide one.
        harness->view.resize(rowWidth + 48, 600);
        openPlaying();
        QTRY_COMPARE(child(u"wideRow"_qs)->isVisible(), wide);
        QCOMPARE(child(u"compactRow"_qs)->isVisible(), !wide);
        QVERIFY(harness->waitForFrame());
        if (!wide) {
            // The time text switches between the remaining time and the duration.
            media->last()->moveTo(15000);
            QQuickItem* time = child(u"timeText"_qs);
            // Position 15 s in a video of 60 s leaves 45; a click then shows the full 01:00.
            QCOMPARE(time->property("text").toString(), u"-00:45"_qs);
            click(time);
            QCOMPARE(time->property("text").toString(), u"01:00"_qs);
        }
    }

    void settingsMenuVolume()
    {
        openPlaying();
        state->setVolume(0.0);
        click(child(u"settingsButton"_qs));
        QQuickItem* mute = child(u"muteEntry"_qs);
        QTRY_VERIFY(mute && mute->isVisible());
        QCOMPARE(mute->property("text").toString(), u"Unmute"_qs);
        QTest::qWait(400);
        QVERIFY(harness->waitForFrame());
        // The Volume submenu's entries.
        QQuickItem* v75 = child(u"volume-75"_qs);
        QVERIFY(v75);
        QVERIFY(!v75->property("marked").toBool());
        // The submenu is not opened, so its entry cannot be clicked; invoking the signal by name
        // runs its handler directly.
        QMetaObject::invokeMethod(v75, "triggered");
        QCOMPARE(state->playback()->volume(), 0.75);
        QVERIFY(v75->property("marked").toBool());
        QVERIFY(!child(u"volume-25"_qs)->property("marked").toBool());
        QCOMPARE(child(u"volumeSlider"_qs)->property("value").toDouble(), 0.75);
        QCOMPARE(child(u"speed-1.0x"_qs)->property("marked").toBool(), true);
        QMetaObject::invokeMethod(child(u"speed-1.75x"_qs), "triggered");
        QCOMPARE(state->playback()->speed(), 1.75);
        QVERIFY(child(u"speed-1.75x"_qs)->property("marked").toBool());
        QVERIFY(!child(u"speed-1.0x"_qs)->property("marked").toBool());
    }

    // A menu entry chosen, the keys go to the player again.
    void keysAfterTheSettingsMenu()
    {
        openPlaying();
        click(child(u"settingsButton"_qs));
        QQuickItem* mute = child(u"muteEntry"_qs);
        QTRY_VERIFY(mute && mute->isVisible());
        QTest::qWait(300);
        click(mute);
        QTRY_COMPARE(state->playback()->volume(), 0.0);
        QObject* menu = page->findChild<QObject*>(u"settingsMenu"_qs);
        QVERIFY(menu);
        // An open menu takes the keys itself, so M is pressed only after it has closed.
        QTRY_VERIFY(!menu->property("visible").toBool());
        QTest::keyClick(&harness->view, Qt::Key_M);
        // Muting had set the volume to 0; M undoes it and gives 0.7.
        QCOMPARE(state->playback()->volume(), 0.7);
    }

    void seekBarSeeksOnRelease()
    {
        openPlaying();
        FakeVideoController* c = media->last();
        QQuickItem* slider = child(u"seekSlider"_qs);
        const QPointF left = slider->mapToScene(QPointF(slider->width() * 0.25, slider->height() / 2));
        const QPointF right = slider->mapToScene(QPointF(slider->width() * 0.75, slider->height() / 2));
        const qsizetype before = c->calls.size();
        QTest::mousePress(&harness->view, Qt::LeftButton, {}, left.toPoint());
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(&harness->view, (left + (right - left) * (i / 10.0)).toPoint());
        // While dragging the thumb follows the pointer and nothing is sought.
        c->moveTo(1000);
        // The video was just reported at 1 s of 60, about 0.02, so a thumb that followed playback
        // during the drag would fail here.
        QVERIFY(slider->property("value").toDouble() > 0.6);
        QCOMPARE(c->calls.size(), before);
        QTest::mouseRelease(&harness->view, Qt::LeftButton, {}, right.toPoint());
        const QStringList made = c->calls.mid(before);
        QCOMPARE(made.size(), 1);
        QVERIFY(made[0].startsWith(u"seekTo("_qs));
        // Takes the number out of the call: for "seekTo(45000)", 7 characters go from the front
        // and the closing bracket from the end.
        const qint64 target = made[0].mid(7).chopped(1).toLongLong();
        // Three quarters of 60 s is 45000 ms; the range allows 5000 either side.
        QVERIFY2(target > 40000 && target < 50000, qPrintable(made[0]));
    }

    void backButtonLeavesThePlayer()
    {
        openPlaying();
        QCOMPARE(nav->depth(), 2);
        state->exitFullScreen();
        click(child(u"backButton"_qs));
        QCOMPARE(nav->depth(), 1);
        // The fake keeps the controller after the page is gone, so its release can still be
        // counted: once, not zero times or twice.
        QCOMPARE(media->last()->releaseCount, 1);
    }

    void countdownCard()
    {
        openPlaying();
        FakeVideoController* c = media->last();
        // Being 100 ms short of the end is already enough to bring up the card.
        c->moveTo(c->durationMs - 100);
        QQuickItem* overlay = child(u"countdownOverlay"_qs);
        QTRY_VERIFY(overlay->isVisible());
        QCOMPARE(child(u"countdownSeconds"_qs)->property("text").toString(), u"6"_qs);
        QCOMPARE(child(u"nextLabel"_qs)->property("text").toString(), u"Taxi.mp4"_qs);
        QVERIFY(harness->waitForFrame());
        // The page beneath takes no clicks meanwhile: its Next button does nothing.
        state->showNowAndAutoHide();
        click(child(u"nextButton"_qs));
        QCOMPARE(media->created.size(), 1);
        QVERIFY(overlay->isVisible());
        click(child(u"countdownCancel"_qs));
        QVERIFY(!overlay->isVisible());
        QCOMPARE(media->created.size(), 1);
        // Leaving the end and reaching it again brings the card back after a cancel.
        c->moveTo(30000);
        c->moveTo(c->durationMs);
        QTRY_VERIFY(overlay->isVisible());
        click(child(u"countdownPlayNow"_qs));
        QVERIFY(!overlay->isVisible());
        QCOMPARE(media->created.size(), 2);
        QCOMPARE(media->addresses().last(), kList[1]);
    }

    // The DA40 NG playlist hands the player the tapped video and the list as filtered.
    void playlistTileOpensThePlayer()
    {
        qputenv("SKYVANE_VIDEO_ARCHIVE_BASE", "https://videos.example.org");
        Route* route = nav->push(QUrl(u"qrc:/qt/qml/Skyvane/screens/da40/PlaylistScreen.qml"_qs), {},
                                 {.opaque = true, .animated = false});
        auto* playlist = route->item()->findChild<PlaylistScreenState*>();
        QVERIFY(playlist);
        playlist->toggleSearch();
        playlist->setSearchText(u"power plant"_qs);
        // Seven titles contain the text, running from 12 to 18, and index 2 below counts within
        // these seven, which makes it video 14.
        QCOMPARE(playlist->shownCount(), 7);
        playlist->open(2);
        QCOMPARE(nav->depth(), 2);
        page = nav->top()->item();
        state = page->findChild<PlayerShellState*>();
        QVERIFY(state);
        const QString base = u"https://videos.example.org/download/22-avionics-part-1/"_qs;
        QTRY_COMPARE(media->addresses(), QStringList{base + u"14%20POWER%20PLANT%20PROPELLER.mp4"_qs});
        QCOMPARE(state->playlistUrls().size(), 7);
        QCOMPARE(state->playlistTitles().size(), 7);
        QCOMPARE(state->playlist()->position(), 2);
        QCOMPARE(state->playlist()->headerTitle(), u"14 POWER PLANT PROPELLER"_qs);
        QCOMPARE(state->playlist()->nextLabel(), u"15 POWER PLANT FUEL SYSTEM"_qs);
        // After the last of the seven comes the first.
        state->playFromPlaylistIndex(6);
        QCOMPARE(state->playlist()->headerTitle(), u"18 POWER PLANT OIL SYSTEM"_qs);
        state->playNextInPlaylist();
        QCOMPARE(state->playlist()->headerTitle(), u"12 POWER PLANT GENERAL INFORMATION"_qs);
        QCOMPARE(media->addresses().last(), base + u"12%20POWER%20PLANT%20GENERAL%20INFORMATION.mp4"_qs);
        // Back on the playlist, its search is as it was; no player is left.
        nav->pop();
        QTRY_COMPARE(nav->depth(), 1);
        QCOMPARE(playlist->shownCount(), 7);
        // Each change of video made a controller, and every one must have been released exactly
        // once, the replaced ones as well as the last.
        for (const auto& c : media->created)
            QCOMPARE(c->releaseCount, 1);
    }

    void firstPlaylistVideoTriesItsOtherName()
    {
        qputenv("SKYVANE_VIDEO_ARCHIVE_BASE", "https://archive.org");
        // Every initialization fails, so the player has to go through the names it knows for this
        // video.
        media->fallback = FakeVideoController::Outcome::Fail;
        Route* route = nav->push(QUrl(u"qrc:/qt/qml/Skyvane/screens/da40/PlaylistScreen.qml"_qs), {},
                                 {.opaque = true, .animated = false});
        auto* playlist = route->item()->findChild<PlaylistScreenState*>();
        QVERIFY(playlist);
        playlist->open(0);
        const QString base = u"https://archive.org/download/3-performance/1%20GENERAL%20INFO"_qs;
        QTRY_COMPARE(media->created.size(), 2);
        // A third attempt would come after the second fails, so the test waits a little before
        // checking that there are just these two, in this order.
        QTest::qWait(100);
        QCOMPARE(media->addresses(), (QStringList{base + u".ia.mp4"_qs, base + u".mp4"_qs}));
    }
};

SKYVANE_TEST_MAIN(PlayerViewTest)
#include "tst_player_view.moc"
