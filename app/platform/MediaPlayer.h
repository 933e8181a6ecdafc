#pragma once
#include <QCoroTask>
#include <QObject>
#include <QUrl>
#include <QVideoFrame>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <stdexcept>

// Options of a network video player.
struct VideoPlayerOptions {
    bool mixWithOthers = true;             // share the audio output with other applications
    bool allowBackgroundPlayback = false;  // keep playing while the application is hidden
};

// What a video controller reports; every change is announced by valueChanged().
struct VideoValue {
    bool initialized = false;
    qint64 durationMs = 0;
    qint64 positionMs = 0;
    bool playing = false;
    double volume = 1.0;       // 0 ... 1
    double aspectRatio = 0.0;  // width / height; 0 while unknown
};

class MediaPlayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No video can be played on this machine: no multimedia back-end, or one that cannot make a
// player. Its message is for the user: "Le lecteur vidéo ne peut pas être créé : <reason>".
class MediaPlayerUnavailable : public MediaPlayerError {
public:
    explicit MediaPlayerUnavailable(const QString& reason);
    const QString& reason() const { return m_reason; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    QString m_reason;
};

// One video played from a network address. Operations throw MediaPlayerError once the
// controller has been released.
class VideoController : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    ~VideoController() override = default;

    virtual QUrl source() const = 0;
    // Opens the stream; throws MediaPlayerError when it cannot be opened, MediaPlayerUnavailable
    // when no player can be made at all. Keep the controller alive until the task has finished;
    // release() makes a pending initialisation fail.
    virtual QCoro::Task<> initialize() = 0;
    virtual void setVolume(double volume) = 0;
    virtual void setLooping(bool looping) = 0;
    virtual void setPlaybackSpeed(double speed) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seekTo(qint64 positionMs) = 0;
    // Stops and frees the player; safe to call more than once.
    virtual void release() = 0;
    virtual bool isReleased() const = 0;
    virtual VideoValue value() const = 0;
    // The latest decoded frame (invalid before the first one).
    virtual QVideoFrame currentFrame() const = 0;

signals:
    void valueChanged();
    void frameChanged();
};

// The network video player facility: creates controllers.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    virtual std::shared_ptr<VideoController> create(const QUrl& url, VideoPlayerOptions options) = 0;

    // The process-wide facility (the QtMultimedia one unless a test installs another).
    static MediaPlayer& instance();
    static void setInstance(MediaPlayer* player);
};

class MediaBackendCheck;

// QtMultimedia: QMediaPlayer with a QAudioOutput and a QVideoSink per controller. Qt 6.4 stops
// the process when it makes a player without a usable back-end, so before the first player the
// helper program `probe` (mediaprobe beside the application library) makes one in a process of
// its own; when it cannot, every initialisation fails with MediaPlayerUnavailable.
class QtMediaPlayer : public MediaPlayer {
public:
    explicit QtMediaPlayer(QString probe = {});
    ~QtMediaPlayer() override;
    std::shared_ptr<VideoController> create(const QUrl& url, VideoPlayerOptions options) override;

    static QString defaultProbe();

private:
    std::shared_ptr<MediaBackendCheck> m_backend;
};
