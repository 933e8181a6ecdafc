// The video player page as the user drives it: keys, taps, the "Open URL" dialog, the
// settings menu, the seek bar, the two control rows and the countdown card. Each test saves
// what the window shows under /tmp/skyvane-player-*.png.
#include "FakeMediaPlayer.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "player/PlayerShellState.h"
#include "PlayerFixture.h"
#include "TestMain.h"
#include "ui/MessageBar.h"

#include "core/AppServices.h"
#include "library/CatalogueScreenState.h"
#include "platform/PreferenceStore.h"
#include "ui/ThemeService.h"

#include <QQuickItem>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {
// The player is pushed over a base page, so there is a page to go back to: the navigator's depth
// is 2 with the player open and 1 once it is left.
const QUrl kPlayer = Pages::url(Page::Player);
const QUrl kBase = Pages::url(Page::Upcoming);
// openPlaying() gives a title for the first address alone. The second has none, so its labels must
// come from the address: the header shows it whole, the countdown card shows "Taxi.mp4".
const QStringList kList{u"https://cdn.example.org/v/Engine%20start.mp4"_s, u"https://cdn.example.org/v/Taxi.mp4"_s};

// The controls stay until a test wants them gone, and the countdown stays at 6.
PlayerShellState::Timings steadyTimings()
{
    // Ten minutes outlasts any wait in these tests, so neither timer fires by itself. A test that
    // needs the controls to hide shortens hideDelay in its own copy, as tapShowsHiddenControls()
    // does.
    PlayerShellState::Timings t;
    t.hideDelay = 10min;
    t.countdownSecond = 10min;
    t.countdownRing = 1min;
    return t;
}
} // namespace

// QtTest runs init() before and cleanup() after each test slot. In between, a test opens the page
// through open() or openPlaying(), drives it with real mouse and key events sent to the window,
// and reads the outcome from three places: the page's items, the PlayerShellState behind it, and
// the calls and addresses recorded by the fake media player.
class PlayerViewTest : public QObject, PlayerFixture {
    Q_OBJECT
    std::unique_ptr<FakeMediaPlayer> media;
    // One directory serves the whole run, as it belongs to the test object. Each test makes a new
    // PreferenceStore on the same prefs.json path in it.
    QTemporaryDir dir;
    std::unique_ptr<PreferenceStore> prefs;
    // Built on the raw pointer from prefs, so prefs is made before it and reset after it.
    std::unique_ptr<ThemeService> theme;
    // Borrowed, like state: both belong to the page on the navigator. cleanup() doesn't clear
    // them, so a test must set them, mostly through open(), before it uses child() or state.
    QQuickItem* page = nullptr;
    PlayerShellState* state = nullptr;

    // Pushes the base page, then the player over it, both without animation, so the new page is in
    // place when push() returns. The timings go in after the page exists, as its PlayerShellState
    // is created with it. A QVERIFY that fails in a helper returns from the helper alone; the test
    // slot goes on running.
    void open(QVariantMap properties, const PlayerShellState::Timings& timings = steadyTimings())
    {
        nav->push(kBase, {{u"title"_s, u"Base"_s}}, {.opaque = true, .animated = false});
        // An index given by the caller is kept; without one the player gets 0.
        properties.insert(u"index"_s, properties.value(u"index"_s, 0));
        Route* route = nav->push(kPlayer, properties, {.opaque = true, .animated = false});
        page = route->item();
        state = page->findChild<PlayerShellState*>();
        QVERIFY(state);
        state->setTimings(timings);
        QVERIFY(harness->waitForFrame());
    }
    // Opens the two-video playlist and returns once the first video plays. The window is then in
    // full screen with the top bar hidden, so a test that needs the top bar calls exitFullScreen()
    // first.
    void openPlaying(const PlayerShellState::Timings& timings = steadyTimings())
    {
        open({{u"url"_s, kList[0]}, {u"playlistUrls"_s, kList}, {u"playlistTitles"_s, QStringList{u"Engine start"_s}}},
             timings);
        // last() is tested for null first, as the macro polls and the player may not have been
        // created at the first look.
        QTRY_VERIFY(media->last() && media->last()->isPlaying());
        // The first video to play puts the window in full screen.
        QTRY_VERIFY(wm->calls.contains(u"focus"_s));
        QVERIFY(harness->waitForFrame());
    }
    // The click goes to the window at the item's centre, not to the item itself, so whatever lies
    // on top there receives it. countdownCard() depends on this. The item must be visible but may
    // be disabled, which lets a test show that a disabled button does nothing.
    void click(QQuickItem* item)
    {
        QVERIFY(item);
        QVERIFY2(item->isVisible(), qPrintable(item->objectName()));
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, centreOf(item));
    }
    // Looks in the page's visual tree first, then among its QObject children. The result is null
    // when neither has the name; click() checks for that, while other callers use the pointer
    // directly.
    QQuickItem* child(const QString& name)
    {
        // Popups keep their items outside the page's item tree.
        if (QQuickItem* found = findItem(page, name))
            return found;
        return page->findChild<QQuickItem*>(name);
    }

private slots:
    void init()
    {
        media = std::make_unique<FakeMediaPlayer>();
        prefs = std::make_unique<PreferenceStore>(dir.filePath(u"prefs.json"_s));
        theme = std::make_unique<ThemeService>(prefs.get());
        AppServices::instance()->provide(theme.get());
        setUpPlayer();
        QVERIFY(nav);
        harness->view.requestActivate();
        // Qt Quick gives keyboard focus to items of an active window, so without this wait the
        // simulated keys could get lost.
        QVERIFY(QTest::qWaitForWindowActive(&harness->view));
    }

    void cleanup()
    {
        // The page goes first, while the fake player and the theme it may still use are alive. The
        // warnings are kept and checked at the very end, because a failing QVERIFY2 returns and
        // would skip the rest of the cleanup.
        const QStringList warnings = tearDownPlayer();
        media.reset();
        // Environment variables belong to the whole process. Unsetting them here rather than in
        // the tests keeps them from reaching the next test even when one stops halfway.
        qunsetenv("SKYVANE_PLAYER_SAMPLE_VIDEO");
        qunsetenv("SKYVANE_VIDEO_ARCHIVE_BASE");
        theme.reset();
        prefs.reset();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
    }

    void emptyStateOpensTheDialog()
    {
        // Set before the page opens; the dialog's address field must come up filled with this
        // sample.
        qputenv("SKYVANE_PLAYER_SAMPLE_VIDEO", "https://cdn.example.org/sample.mp4");
        open({});
        QVERIFY(findText(page, u"Open a video to start"_s));
        QVERIFY(findText(page, u"Shortcuts: Space/K Play-Pause • J/L ±5s • F Fullscreen • M Mute • +/- Speed"_s));
        QVERIFY(findText(page, u"Skyvane Pro Player"_s));
        QVERIFY(harness->waitForFrame());
        QObject* dialog = page->findChild<QObject*>(u"openUrlDialog"_s);
        QVERIFY(dialog);

        // "Cancel" closes it and opens nothing.
        click(child(u"openUrlButton"_s));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QCOMPARE(child(u"urlField"_s)->property("text").toString(), u"https://cdn.example.org/sample.mp4"_s);
        QCOMPARE(child(u"qualityField"_s)->property("text").toString(), u"Source"_s);
        QVERIFY(harness->waitForFrame());
        click(child(u"dialogCancel"_s));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // Filling the field with the sample and cancelling must not have started a player.
        QVERIFY(media->created.isEmpty());

        // Typed keys go to the field, not to the player's shortcuts.
        click(child(u"openUrlButton"_s));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QQuickItem* field = child(u"urlField"_s);
        // Clears the sample so that the typed characters make up the whole address.
        field->setProperty("text", QString());
        field->forceActiveFocus();
        // The text holds a space, an "m", an "l" and exactly one "f", which are player shortcuts
        // too. If the keys leaked to the page, the single "f" would leave the player in full
        // screen, which the next check would catch. The spaces at both ends must be gone from the
        // address that is opened.
        for (char ch : QByteArray(" https://cdn.example.org/f.mp4 "))
            QTest::keyClick(&harness->view, ch);
        QVERIFY(!state->fullScreen());
        // Holds the new player in its initialization until finishInitialization() is called below,
        // so the loading indicator can be seen without a race.
        media->fallback = FakeVideoController::Outcome::Wait;
        click(child(u"dialogOpen"_s));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QCOMPARE(media->addresses(), QStringList{u"https://cdn.example.org/f.mp4"_s});
        QVERIFY(findItem(page, u"loadingIndicator"_s)->isVisible());
        QVERIFY(harness->waitForFrame());
        media->last()->finishInitialization(true);
        QTRY_VERIFY(media->last()->isPlaying());
        // The dialog gives no title, so the header falls back to the full address.
        QTRY_COMPARE(state->playlist()->headerTitle(), u"https://cdn.example.org/f.mp4"_s);
        // The page has the keys again.
        QTest::keyClick(&harness->view, Qt::Key_Space);
        QVERIFY(!media->last()->isPlaying());
    }

    // Each row starts from a video at 20000 ms playing at normal speed. Left and J go back 5000 ms
    // to 15000, Right and L go on to 25000, and the speed keys move one step of 0.25 from 1.0.
    // Both keys of a pair must make the same call.
    void keysReachThePlayer_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("fullScreenFirst");
        QTest::addColumn<QString>("expected");  // the controller call, or the full-screen state
        QTest::newRow("Space") << int(Qt::Key_Space) << true << u"pause"_s;
        QTest::newRow("K") << int(Qt::Key_K) << true << u"pause"_s;
        QTest::newRow("Left") << int(Qt::Key_Left) << true << u"seekTo(15000)"_s;
        QTest::newRow("J") << int(Qt::Key_J) << true << u"seekTo(15000)"_s;
        QTest::newRow("Right") << int(Qt::Key_Right) << true << u"seekTo(25000)"_s;
        QTest::newRow("L") << int(Qt::Key_L) << true << u"seekTo(25000)"_s;
        QTest::newRow("M") << int(Qt::Key_M) << true << u"setVolume(0)"_s;
        QTest::newRow("=") << int(Qt::Key_Equal) << true << u"setPlaybackSpeed(1.25)"_s;
        QTest::newRow("-") << int(Qt::Key_Minus) << true << u"setPlaybackSpeed(0.75)"_s;
        // This value and "full screen" below are no controller calls. The test branches on the two
        // texts and then expects the controller to be left alone, so they must match its
        // comparisons exactly.
        QTest::newRow("Escape") << int(Qt::Key_Escape) << true << u"windowed"_s;
        QTest::newRow("F") << int(Qt::Key_F) << false << u"full screen"_s;
    }
    void keysReachThePlayer()
    {
        QFETCH(int, key);
        QFETCH(bool, fullScreenFirst);
        QFETCH(QString, expected);
        openPlaying();
        FakeVideoController* c = media->last();
        // Sets the position the seek rows count from. moveTo() adds nothing to the recorded calls.
        c->moveTo(20000);
        // The first playback has already put the player in full screen, so the F row must leave it
        // before F can be seen to enter it.
        if (!fullScreenFirst)
            state->exitFullScreen();
        QCOMPARE(state->fullScreen(), fullScreenFirst);
        QCOMPARE(findItem(page, u"topBar"_s)->isVisible(), !fullScreenFirst);
        // Starting the video has recorded calls already. Remembering the count here lets
        // mid(before) pick out just those made by the key.
        const qsizetype before = c->calls.size();
        QTest::keyClick(&harness->view, Qt::Key(key));
        const QStringList made = c->calls.mid(before);
        if (expected == u"windowed"_s || expected == u"full screen"_s) {
            const bool on = expected == u"full screen"_s;
            // The state changes within the key event and is compared at once; the window follows
            // later, so the next line polls for it.
            QCOMPARE(state->fullScreen(), on);
            QTRY_COMPARE(wm->fullScreen, on);
            QVERIFY(made.isEmpty());
            QVERIFY(harness->waitForFrame());
            // The window's title bar and the top bar are there only out of full screen.
            QCOMPARE(findItem(page, u"topBar"_s)->isVisible(), !on);
        } else {
            QCOMPARE(made, QStringList{expected});
        }
        // Holds for every row: a key press leaves the controls on show, even the one that enters
        // full screen.
        QVERIFY(state->controls()->visible());
    }

    void tapShowsHiddenControls()
    {
        PlayerShellState::Timings timings = steadyTimings();
        // Short enough for the polling below to see the controls go, long enough to find them
        // still there just after the key press.
        timings.hideDelay = 300ms;
        openPlaying(timings);
        // Pauses the video, so the test also shows that the controls hide while it is paused.
        QTest::keyClick(&harness->view, Qt::Key_Space);
        QQuickItem* panel = findItem(page, u"controlPanel"_s);
        QVERIFY(panel->isVisible());
        QTRY_VERIFY(!panel->isVisible());
        QVERIFY(!findItem(page, u"topBar"_s)->isVisible());
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, QPoint(640, 300));
        QVERIFY(panel->isVisible());
        // A double tap toggles full screen.
        const bool before = state->fullScreen();
        // Compared with the state just before, so the test doesn't depend on which mode the player
        // was in. It must change exactly once: a double tap handled twice would end where it
        // began.
        QTest::mouseDClick(&harness->view, Qt::LeftButton, {}, QPoint(640, 300));
        QCOMPARE(state->fullScreen(), !before);
    }

    void transportButtons()
    {
        openPlaying();
        FakeVideoController* c = media->last();
        // The button steps by 10000 ms, twice the step of the keys: 30000 becomes 20000.
        c->moveTo(30000);
        click(child(u"back10Button"_s));
        QCOMPARE(c->calls.last(), u"seekTo(20000)"_s);
        click(child(u"playButton"_s));
        QVERIFY(!c->isPlaying());
        click(child(u"nextButton"_s));
        // Changing the video makes a new controller, so c still points to the first one and
        // media->last() has to be read again from here on.
        QCOMPARE(media->created.size(), 2);
        QCOMPARE(state->playlist()->headerTitle(), kList[1]);
        QTRY_VERIFY(media->last()->isPlaying());
        click(child(u"prevButton"_s));
        // Going back makes a third controller instead of returning to the first.
        QCOMPARE(media->created.size(), 3);
        QCOMPARE(state->playlist()->headerTitle(), u"Engine start"_s);
    }

    void playlistButtonsNeedAPlaylist()
    {
        // An address without playlistUrls plays by itself and leaves nothing to step to.
        open({{u"url"_s, kList[0]}});
        QTRY_VERIFY(media->last() && media->last()->isPlaying());
        QVERIFY(!child(u"prevButton"_s)->isEnabled());
        QVERIFY(!child(u"nextButton"_s)->isEnabled());
        // click() asks for a visible item, not an enabled one, so this really presses the disabled
        // button. The count staying at 1 shows that no second video was opened.
        click(child(u"nextButton"_s));
        QCOMPARE(media->created.size(), 1);
    }

    // The two rows sit on either side of the limit: at 520 the wide row is shown, at 519 the
    // compact one.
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
        // The row is 48 pixels narrower than the window, so a window of 567 gives a row of 519 and
        // one of 568 gives 520. If the page's margins change, this number must change with them.
        harness->view.resize(rowWidth + 48, 600);
        openPlaying();
        QTRY_COMPARE(child(u"wideRow"_s)->isVisible(), wide);
        QCOMPARE(child(u"compactRow"_s)->isVisible(), !wide);
        QVERIFY(harness->waitForFrame());
        if (!wide) {
            // The time text switches between the remaining time and the duration.
            media->last()->moveTo(15000);
            QQuickItem* time = child(u"timeText"_s);
            // The fake video lasts 60 seconds: 60 - 15 leaves 45, shown with a minus sign. After
            // the click the same text shows the duration, 01:00.
            QCOMPARE(time->property("text").toString(), u"-00:45"_s);
            click(time);
            QCOMPARE(time->property("text").toString(), u"01:00"_s);
        }
    }

    void settingsMenuVolume()
    {
        openPlaying();
        // Muted first, so the entry has to offer the opposite action, "Unmute".
        state->setVolume(0.0);
        click(child(u"settingsButton"_s));
        QQuickItem* mute = child(u"muteEntry"_s);
        QTRY_VERIFY(mute && mute->isVisible());
        QCOMPARE(mute->property("text").toString(), u"Unmute"_s);
        // A popup's "opened" turns true once its opening transition has finished; "visible" is
        // true earlier, while it is still moving.
        QTRY_VERIFY(page->findChild<QObject*>(u"settingsMenu"_s)->property("opened").toBool());
        QVERIFY(harness->waitForFrame());
        // The Volume submenu's entries.
        QQuickItem* v75 = child(u"volume-75"_s);
        QVERIFY(v75);
        QVERIFY(!v75->property("marked").toBool());
        // Triggers the entry without opening the submenu. The choice must show in three places
        // that follow the same volume: the playback state, the entry's mark and the slider.
        QMetaObject::invokeMethod(v75, "triggered");
        QCOMPARE(state->playback()->volume(), 0.75);
        QVERIFY(v75->property("marked").toBool());
        QVERIFY(!child(u"volume-25"_s)->property("marked").toBool());
        QCOMPARE(child(u"volumeSlider"_s)->property("value").toDouble(), 0.75);
        // Normal speed carries the mark at first. Choosing 1.75x must move the mark, not add a
        // second one.
        QCOMPARE(child(u"speed-1.0x"_s)->property("marked").toBool(), true);
        QMetaObject::invokeMethod(child(u"speed-1.75x"_s), "triggered");
        QCOMPARE(state->playback()->speed(), 1.75);
        QVERIFY(child(u"speed-1.75x"_s)->property("marked").toBool());
        QVERIFY(!child(u"speed-1.0x"_s)->property("marked").toBool());
    }

    // The settings button's tooltip goes when its menu opens and stays away while the menu is
    // shown, the pointer resting on the button or coming back to it: "Speed" stays uncovered.
    void settingsTooltipLeavesTheMenuUncovered()
    {
        openPlaying();
        QQuickItem* button = child(u"settingsButton"_s);
        QObject* tip = nullptr;
        // The tooltip is found by its class name among the button's children, through Qt's private
        // type name, so a Qt that renames the class would break this lookup.
        for (QObject* c : button->findChildren<QObject*>())
            if (c->inherits("QQuickToolTip"))
                tip = c;
        QVERIFY(tip);
        const QPoint at = centreOf(button);
        QTest::mouseMove(&harness->view, at);
        // Shows first that the tooltip does appear on hover; otherwise its absence further down
        // would prove nothing.
        QTRY_VERIFY(tip->property("opened").toBool());
        QTest::mouseClick(&harness->view, Qt::LeftButton, {}, at);
        QObject* menu = page->findChild<QObject*>(u"settingsMenu"_s);
        QTRY_VERIFY(menu->property("opened").toBool());
        QTRY_VERIFY(!tip->property("visible").toBool());
        // Moving away and back gives the button a new hover, which would start the tooltip's delay
        // again if the open menu didn't hold it back.
        QTest::mouseMove(&harness->view, at + QPoint(60, 0));
        QTest::mouseMove(&harness->view, at);
        QTest::qWait(700);  // longer than the tooltip's delay
        QVERIFY(menu->property("opened").toBool());
        QVERIFY(!tip->property("visible").toBool());
    }

    // A menu entry chosen, the keys go to the player again.
    void keysAfterTheSettingsMenu()
    {
        openPlaying();
        click(child(u"settingsButton"_s));
        QQuickItem* mute = child(u"muteEntry"_s);
        QTRY_VERIFY(mute && mute->isVisible());
        // Clicked once the menu has come in.
        QTRY_VERIFY(page->findChild<QObject*>(u"settingsMenu"_s)->property("opened").toBool());
        QVERIFY(harness->waitForFrame());
        click(mute);
        QTRY_COMPARE(state->playback()->volume(), 0.0);
        QObject* menu = page->findChild<QObject*>(u"settingsMenu"_s);
        QVERIFY(menu);
        // The key is sent after the menu has gone completely, as an open menu would take it.
        QTRY_VERIFY(!menu->property("visible").toBool());
        QTest::keyClick(&harness->view, Qt::Key_M);
        // M has brought the sound back from 0, which shows that the key reached the player and not
        // the closed menu.
        QCOMPARE(state->playback()->volume(), 0.7);
    }

    void seekBarSeeksOnRelease()
    {
        openPlaying();
        FakeVideoController* c = media->last();
        QQuickItem* slider = child(u"seekSlider"_s);
        // The drag runs from a quarter to three quarters of the bar, in window coordinates because
        // the mouse events are sent to the window.
        const QPointF left = slider->mapToScene(QPointF(slider->width() * 0.25, slider->height() / 2));
        const QPointF right = slider->mapToScene(QPointF(slider->width() * 0.75, slider->height() / 2));
        const qsizetype before = c->calls.size();
        QTest::mousePress(&harness->view, Qt::LeftButton, {}, left.toPoint());
        // Ten small moves of 5% each, from 30% up to 75%, so that the slider sees a drag and not
        // one jump.
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(&harness->view, (left + (right - left) * (i / 10.0)).toPoint());
        // While dragging the thumb follows the pointer and nothing is sought.
        c->moveTo(1000);
        QVERIFY(slider->property("value").toDouble() > 0.6);
        QCOMPARE(c->calls.size(), before);
        QTest::mouseRelease(&harness->view, Qt::LeftButton, {}, right.toPoint());
        const QStringList made = c->calls.mid(before);
        QCOMPARE(made.size(), 1);
        QVERIFY(made[0].startsWith(u"seekTo("_s));
        // Skips the seven characters of "seekTo(" and drops the closing bracket, so
        // "seekTo(45000)" gives 45000.
        const qint64 target = made[0].mid(7).chopped(1).toLongLong();
        // Three quarters of 60000 ms is 45000. The range leaves room for the thumb's width and for
        // rounding to whole pixels.
        QVERIFY2(target > 40000 && target < 50000, qPrintable(made[0]));
    }

    void backButtonLeavesThePlayer()
    {
        openPlaying();
        QCOMPARE(nav->depth(), 2);
        // openPlaying() ends in full screen with the top bar hidden, and click() needs a visible
        // button.
        state->exitFullScreen();
        click(child(u"backButton"_s));
        QCOMPARE(nav->depth(), 1);
        // Leaving the page must release the controller exactly once: 0 would leave it held, 2
        // would be a double release.
        QCOMPARE(media->last()->releaseCount, 1);
    }

    void countdownCard()
    {
        openPlaying();
        FakeVideoController* c = media->last();
        // 100 ms before the end is near enough to bring up the card. The second round below goes
        // to the exact end, so both cases are covered.
        c->moveTo(c->durationMs - 100);
        QQuickItem* overlay = child(u"countdownOverlay"_s);
        QTRY_VERIFY(overlay->isVisible());
        QCOMPARE(child(u"countdownSeconds"_s)->property("text").toString(), u"6"_s);
        QCOMPARE(child(u"nextLabel"_s)->property("text").toString(), u"Taxi.mp4"_s);
        QVERIFY(harness->waitForFrame());
        // The page beneath takes no clicks meanwhile: its Next button does nothing.
        state->showNowAndAutoHide();
        click(child(u"nextButton"_s));
        QCOMPARE(media->created.size(), 1);
        QVERIFY(overlay->isVisible());
        click(child(u"countdownCancel"_s));
        QVERIFY(!overlay->isVisible());
        QCOMPARE(media->created.size(), 1);
        // After "Cancel", the position goes back to the middle and then to the end again, and the
        // card must come a second time.
        c->moveTo(30000);
        c->moveTo(c->durationMs);
        QTRY_VERIFY(overlay->isVisible());
        click(child(u"countdownPlayNow"_s));
        QVERIFY(!overlay->isVisible());
        QCOMPARE(media->created.size(), 2);
        QCOMPARE(media->addresses().last(), kList[1]);
    }

    // The DA40 NG playlist hands the player the tapped video and the list as filtered.
    void playlistTileOpensThePlayer()
    {
        qputenv("SKYVANE_VIDEO_ARCHIVE_BASE", "https://videos.example.org");
        // The playlist page is the bottom page here and open() isn't used, so the test sets page
        // and state itself after the player has been pushed.
        Route* route = nav->push(Pages::url(Page::Playlist), {},
                                 {.opaque = true, .animated = false});
        auto* playlist = route->item()->findChild<CatalogueScreenState*>();
        QVERIFY(playlist);
        playlist->toggleSearch();
        playlist->setSearchText(u"power plant"_s);
        QCOMPARE(playlist->shownCount(), 7);
        // The index counts in the filtered list, not in the full catalogue: the seven matches run
        // from "12" to "18", so index 2 is "14 POWER PLANT PROPELLER".
        playlist->open(2);
        QCOMPARE(nav->depth(), 2);
        page = nav->top()->item();
        state = page->findChild<PlayerShellState*>();
        QVERIFY(state);
        const QString base = u"https://videos.example.org/download/22-avionics-part-1/"_s;
        QTRY_COMPARE(media->addresses(), QStringList{base + u"14%20POWER%20PLANT%20PROPELLER.mp4"_s});
        QCOMPARE(state->playlistUrls().size(), 7);
        QCOMPARE(state->playlistTitles().size(), 7);
        QCOMPARE(state->playlist()->position(), 2);
        QCOMPARE(state->playlist()->headerTitle(), u"14 POWER PLANT PROPELLER"_s);
        QCOMPARE(state->playlist()->nextLabel(), u"15 POWER PLANT FUEL SYSTEM"_s);
        // After the last of the seven comes the first.
        state->playFromPlaylistIndex(6);
        QCOMPARE(state->playlist()->headerTitle(), u"18 POWER PLANT OIL SYSTEM"_s);
        // From index 6, the last, the next one is index 0, the video numbered 12.
        state->playNextInPlaylist();
        QCOMPARE(state->playlist()->headerTitle(), u"12 POWER PLANT GENERAL INFORMATION"_s);
        QCOMPARE(media->addresses().last(), base + u"12%20POWER%20PLANT%20GENERAL%20INFORMATION.mp4"_s);
        // Back on the playlist, its search is as it was; no player is left.
        nav->pop();
        QTRY_COMPARE(nav->depth(), 1);
        QCOMPARE(playlist->shownCount(), 7);
        // Three videos were played, numbers 14, 18 and 12. Each one's controller must have been
        // released once, whether by a change of video or by leaving the page.
        for (const auto& c : media->created)
            QCOMPARE(c->releaseCount, 1);
    }

    void firstPlaylistVideoTriesItsOtherName()
    {
        qputenv("SKYVANE_VIDEO_ARCHIVE_BASE", "https://archive.org");
        // Makes every initialization fail, so the player has to go through all the addresses it is
        // willing to try.
        media->fallback = FakeVideoController::Outcome::Fail;
        Route* route = nav->push(Pages::url(Page::Playlist), {},
                                 {.opaque = true, .animated = false});
        auto* playlist = route->item()->findChild<CatalogueScreenState*>();
        QVERIFY(playlist);
        playlist->open(0);
        const QString base = u"https://archive.org/download/3-performance/1%20GENERAL%20INFO"_s;
        QTRY_COMPARE(media->created.size(), 2);
        // The count of 2 is met as soon as the second player exists. The extra wait gives a third
        // attempt time to show up, so the comparison below also proves that the player stops after
        // both names.
        QTest::qWait(100);
        QCOMPARE(media->addresses(), (QStringList{base + u".ia.mp4"_s, base + u".mp4"_s}));
    }
};

SKYVANE_TEST_MAIN(PlayerViewTest)
#include "tst_player_view.moc"
