#pragma once
#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

#include "platform/MediaPlayer.h"
#include "PlayerControls.h"
#include "PlayerCountdown.h"
#include "PlayerPlayback.h"
#include "PlayerPlaylist.h"
#include "VideoAddress.h"

// The training video player: its parts (the video and its playback, the playlist, the
// auto-advance countdown, the controls' visibility), which it drives together, and full screen.
class PlayerShellState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)

    // Construction values of the page.
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QStringList playlistUrls READ playlistUrls WRITE setPlaylistUrls NOTIFY changed)
    Q_PROPERTY(QStringList playlistTitles READ playlistTitles WRITE setPlaylistTitles NOTIFY changed)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY changed)

    // The parts of the state, each with its own change signals.
    Q_PROPERTY(PlayerPlayback* playback READ playback CONSTANT)
    Q_PROPERTY(PlayerPlaylist* playlist READ playlist CONSTANT)
    Q_PROPERTY(PlayerCountdown* countdown READ countdown CONSTANT)
    Q_PROPERTY(PlayerControls* controls READ controls CONSTANT)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)

    Q_PROPERTY(QString sampleVideoAddress READ sampleVideoAddress CONSTANT)

public:
    // How long the player waits for things. Each wait is a beat of a tick source (Ticks), and
    // the countdown keeps to the steady clock.
    struct Timings {
        std::chrono::milliseconds startLimit{15000};        // a video must open within it
        std::chrono::milliseconds hideDelay{3000};          // the controls hide after it
        std::chrono::milliseconds fullScreenRecheck{80};    // full screen is checked again after it
        std::chrono::milliseconds countdownSecond{1000};    // one second of the countdown
        std::chrono::milliseconds countdownRing{100};       // how often the countdown looks at the clock
    };

    explicit PlayerShellState(QObject* parent = nullptr);
    ~PlayerShellState() override;

    QString url() const { return m_url; }
    void setUrl(const QString& url);
    QString title() const { return m_playlist.title(); }
    void setTitle(const QString& title);
    QStringList playlistUrls() const { return m_playlist.urls(); }
    void setPlaylistUrls(const QStringList& urls);
    QStringList playlistTitles() const { return m_playlist.titles(); }
    void setPlaylistTitles(const QStringList& titles);
    int index() const { return m_index; }
    void setIndex(int index);

    PlayerPlayback* playback() { return &m_playback; }
    PlayerPlaylist* playlist() { return &m_playlist; }
    PlayerCountdown* countdown() { return &m_countdown; }
    PlayerControls* controls() { return &m_controls; }
    bool fullScreen() const { return m_fullScreen; }

    QString sampleVideoAddress() const;
    const Timings& timings() const { return m_timings; }
    // Takes effect for the waits started afterwards.
    void setTimings(const Timings& timings);
    bool isClosed() const { return m_closed; }

    // Playback.
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void seekBy(qint64 deltaMs);
    Q_INVOKABLE void seekToFraction(double fraction);
    Q_INVOKABLE void setSpeed(double speed);
    Q_INVOKABLE void speedUp();
    Q_INVOKABLE void speedDown();
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void toggleRemainingTime();

    // Controls, full screen, keys.
    Q_INVOKABLE void showNowAndAutoHide();
    Q_INVOKABLE void enterFullScreen();
    Q_INVOKABLE void exitFullScreen();
    Q_INVOKABLE void toggleFullScreen();
    // A key pressed on the page; true when it is one of the player's shortcuts.
    Q_INVOKABLE bool handleKey(int key, int modifiers);

    // Playlist and addresses.
    Q_INVOKABLE void playFromPlaylistIndex(int position);
    Q_INVOKABLE void playNextInPlaylist();
    Q_INVOKABLE void playPrevInPlaylist();
    // The "Open URL" dialog's answer.
    Q_INVOKABLE void openFromDialog(const QString& address, const QString& qualityLabel);

    // Countdown.
    Q_INVOKABLE void cancelAutoAdvanceCountdown();
    Q_INVOKABLE void playNow();

    // Leaves the screen: timers stop, every player is released, the window is put back.
    void close();

    void classBegin() override {}
    void componentComplete() override;

signals:
    // A construction value changed.
    void changed();
    void fullScreenChanged();

private:
    struct WindowSnapshot {
        std::optional<bool> fullScreen;
        std::optional<bool> alwaysOnTop;
        std::optional<bool> resizable;
    };

    void start();
    // The playing video moved on: the countdown follows it.
    void onPlaybackProgress();
    void setFullScreen(bool fullScreen);
    QCoro::Task<> enterFullScreenWindow();
    void restoreWindow();
    // Runs a playlist move or an opening for a user action; an error goes to the error log.
    template<typename F> void guarded(F&& action);

    QString m_url;
    int m_index = 0;
    Timings m_timings;

    PlayerPlayback m_playback{this};
    PlayerPlaylist m_playlist{this};
    PlayerCountdown m_countdown{this};
    PlayerControls m_controls{this};

    bool m_fullScreen = false;
    bool m_wasAlwaysOnTop = false;
    bool m_fullScreenAtFirstPlay = true;

    WindowSnapshot m_windowBefore;
    bool m_windowTouched = false;
    bool m_started = false;
    bool m_closed = false;
};
