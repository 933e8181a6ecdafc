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
#include "VideoAddress.h"

// The training video player: the video being opened or played, its retries, the playlist,
// the controls, full screen and the auto-advance countdown.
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

    Q_PROPERTY(VideoController* controller READ controller NOTIFY valueChanged)
    Q_PROPERTY(VideoArea videoArea READ videoArea NOTIFY valueChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY valueChanged)
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY valueChanged)
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY valueChanged)
    Q_PROPERTY(double volume READ volume NOTIFY valueChanged)
    Q_PROPERTY(int volumePercent READ volumePercent NOTIFY valueChanged)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY valueChanged)
    Q_PROPERTY(double seekFraction READ seekFraction NOTIFY valueChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY valueChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY valueChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY valueChanged)

    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(bool hasPrev READ hasPrev NOTIFY changed)
    Q_PROPERTY(bool hasNext READ hasNext NOTIFY changed)
    Q_PROPERTY(int playlistPosition READ playlistPosition NOTIFY changed)
    Q_PROPERTY(QString currentAddress READ currentAddress NOTIFY changed)
    Q_PROPERTY(QString lastAttemptedAddress READ lastAttemptedAddress NOTIFY changed)
    Q_PROPERTY(double volumeLevel READ volumeLevel NOTIFY changed)
    Q_PROPERTY(double playbackSpeed READ playbackSpeed NOTIFY changed)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY changed)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY changed)
    Q_PROPERTY(bool showRemainingTime READ showRemainingTime NOTIFY changed)

    Q_PROPERTY(bool countdownRunning READ countdownRunning NOTIFY changed)
    Q_PROPERTY(int secondsLeft READ secondsLeft NOTIFY changed)
    Q_PROPERTY(double ringProgress READ ringProgress NOTIFY changed)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY changed)

    Q_PROPERTY(QString sampleVideoAddress READ sampleVideoAddress CONSTANT)

public:
    enum class VideoArea { Empty, Loading, Ready };
    Q_ENUM(VideoArea)

    // How long the player waits for things.
    struct Timings {
        std::chrono::milliseconds startLimit{15000};        // a video must open within it
        std::chrono::milliseconds hideDelay{3000};          // the controls hide after it
        std::chrono::milliseconds fullScreenRecheck{80};    // full screen is checked again after it
        std::chrono::milliseconds countdownSecond{1000};    // one second of the countdown
        std::chrono::milliseconds countdownRing{100};       // one tenth of it, for the ring
    };

    static constexpr int kCountdownSeconds = 6;
    static constexpr qint64 kEndWindowMs = 200;
    static const QList<double> kSpeeds;

    explicit PlayerShellState(QObject* parent = nullptr);
    ~PlayerShellState() override;

    QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    QStringList playlistUrls() const { return m_playlistUrls; }
    void setPlaylistUrls(const QStringList& urls) { m_playlistUrls = urls; }
    QStringList playlistTitles() const { return m_playlistTitles; }
    void setPlaylistTitles(const QStringList& titles) { m_playlistTitles = titles; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    VideoController* controller() const { return m_current.get(); }
    VideoArea videoArea() const;
    bool playing() const { return value().playing; }
    qint64 positionMs() const { return value().positionMs; }
    qint64 durationMs() const { return value().durationMs; }
    double volume() const { return value().volume; }
    int volumePercent() const;
    double aspectRatio() const;
    double seekFraction() const;
    QString positionText() const { return fmt(positionMs()); }
    QString durationText() const { return fmt(durationMs()); }
    QString timeText() const;

    QString currentTitle() const;
    QString headerTitle() const;
    bool hasPrev() const { return !m_playlistUrls.isEmpty(); }
    bool hasNext() const { return !m_playlistUrls.isEmpty(); }
    int playlistPosition() const { return m_position; }
    QString currentAddress() const { return m_currentAddress; }
    QString lastAttemptedAddress() const { return m_lastAttempted; }
    double volumeLevel() const { return m_volumeLevel; }
    double playbackSpeed() const { return m_speed; }
    bool fullScreen() const { return m_fullScreen; }
    bool controlsVisible() const { return m_controlsVisible; }
    bool showRemainingTime() const { return m_showRemaining; }

    bool countdownRunning() const { return m_countdownRunning; }
    int secondsLeft() const { return m_secondsLeft; }
    double ringProgress() const { return m_ringProgress; }
    bool autoAdvanceDone() const { return m_autoAdvanceDone; }
    QString nextLabel() const;

    QString sampleVideoAddress() const;
    const Timings& timings() const { return m_timings; }
    // Takes effect for the waits started afterwards.
    void setTimings(const Timings& timings);
    const QSet<QString>& triedAddresses() const { return m_tried; }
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

    // Minutes and seconds, with hours from one hour up: 01:05, 01:02:03.
    static QString fmt(qint64 ms);

    // Leaves the screen: timers stop, every player is released, the window is put back.
    void close();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();
    void valueChanged();

private:
    struct Opening;
    struct WindowSnapshot {
        std::optional<bool> fullScreen;
        std::optional<bool> alwaysOnTop;
        std::optional<bool> resizable;
    };

    VideoValue value() const { return m_current ? m_current->value() : VideoValue(); }
    // The current controller, when the controls may drive it.
    bool usable() const { return m_current && !m_currentFailed && !m_closed; }
    void start();
    void loadControllerFromUrl(const QString& address, std::shared_ptr<Opening> opening, bool normalize = true);
    QCoro::Task<> initializePlay(std::shared_ptr<VideoController> controller, QString address,
                                 std::shared_ptr<Opening> opening);
    void snack();
    void setCurrent(std::shared_ptr<VideoController> controller);
    void releaseController(const std::shared_ptr<VideoController>& controller);
    void releaseReplaced();
    void attachCompletionListener(VideoController* controller);
    void detachCompletionListener(VideoController* controller);
    void onControllerTick();
    void startAutoAdvanceCountdown();
    void onRingTick();
    void onSecondTick();
    QCoro::Task<> enterFullScreenWindow();
    void restoreWindow();
    // Runs a playlist move or an opening for a user action; an error goes to the error log.
    template<typename F> void guarded(F&& action);

    QString m_url;
    QString m_title;
    QStringList m_playlistUrls;
    QStringList m_playlistTitles;
    int m_index = 0;
    VideoAddress::Hosts m_hosts;
    Timings m_timings;

    int m_position = 0;
    QString m_currentAddress;
    QString m_lastAttempted;
    QSet<QString> m_tried;
    std::shared_ptr<VideoController> m_current;
    bool m_currentFailed = false;  // its last attempt failed: it stays only for the indicator
    // Every controller created and not yet released, the current one included.
    QList<std::shared_ptr<VideoController>> m_live;
    QMetaObject::Connection m_valueConnection;

    double m_volumeLevel = 0.7;
    double m_speed = 1.0;
    bool m_fullScreen = false;
    bool m_wasAlwaysOnTop = false;
    bool m_fullScreenAtFirstPlay = true;
    bool m_controlsVisible = true;
    bool m_showRemaining = true;
    QTimer m_hideTimer;

    bool m_autoAdvanceDone = false;
    bool m_countdownRunning = false;
    // Set by "Cancel" near the end; cleared once the position leaves the last 200 ms.
    bool m_countdownHeld = false;
    int m_secondsLeft = 0;
    double m_ringProgress = 0.0;
    int m_ringTicks = 0;
    QTimer m_secondTimer;
    QTimer m_ringTimer;

    WindowSnapshot m_windowBefore;
    bool m_windowTouched = false;
    bool m_started = false;
    bool m_closed = false;
};
