#pragma once
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>

#include "platform/MediaPlayer.h"
#include "VideoAddress.h"

// The player's video: the one being opened or played, its retries, and what the controls show
// of it and do to it. Each group of values has its own change signal, so that a position tick
// reaches only what shows the position.
class PlayerPlayback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The player's screen state makes its playback.")

    // The video being opened or shown.
    Q_PROPERTY(VideoController* controller READ controller NOTIFY videoChanged)
    Q_PROPERTY(VideoArea videoArea READ videoArea NOTIFY videoChanged)
    Q_PROPERTY(double aspectRatio READ aspectRatio NOTIFY videoChanged)
    Q_PROPERTY(QString lastAttemptedAddress READ lastAttemptedAddress NOTIFY videoChanged)
    // Why no video shows once every retry failed; empty otherwise.
    Q_PROPERTY(QString failureText READ failureText NOTIFY videoChanged)

    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    // The position and what is shown of it against the duration.
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY positionChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(double seekFraction READ seekFraction NOTIFY positionChanged)
    Q_PROPERTY(QString timeText READ timeText NOTIFY positionChanged)
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY durationChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(int volumePercent READ volumePercent NOTIFY volumeChanged)
    Q_PROPERTY(double volumeLevel READ volumeLevel NOTIFY volumeChanged)
    Q_PROPERTY(double speed READ speed NOTIFY speedChanged)
    Q_PROPERTY(bool showRemainingTime READ showRemainingTime NOTIFY showRemainingTimeChanged)

public:
    // Failed: every retry of the last opening failed.
    enum class VideoArea { Empty, Loading, Ready, Failed };
    Q_ENUM(VideoArea)

    static const QList<double> kSpeeds;

    explicit PlayerPlayback(QObject* parent = nullptr);
    ~PlayerPlayback() override;

    VideoController* controller() const { return m_current.get(); }
    VideoArea videoArea() const;
    double aspectRatio() const;
    QString lastAttemptedAddress() const { return m_lastAttempted; }
    QString failureText() const;
    bool playing() const { return value().playing; }
    qint64 positionMs() const { return value().positionMs; }
    QString positionText() const { return fmt(positionMs()); }
    double seekFraction() const;
    QString timeText() const;
    qint64 durationMs() const { return value().durationMs; }
    QString durationText() const { return fmt(durationMs()); }
    double volume() const { return value().volume; }
    int volumePercent() const;
    double volumeLevel() const { return m_volumeLevel; }
    double speed() const { return m_speed; }
    bool showRemainingTime() const { return m_showRemaining; }

    // What the current controller reports (defaults without one).
    VideoValue value() const { return m_current ? m_current->value() : VideoValue(); }
    // The current controller, when the controls may drive it.
    bool usable() const { return m_current && !m_currentFailed && !m_closed; }
    const QSet<QString>& triedAddresses() const { return m_tried; }

    void setHosts(const VideoAddress::Hosts& hosts) { m_hosts = hosts; }
    // A video must open within it; takes effect for the openings started afterwards.
    void setStartLimit(std::chrono::milliseconds limit) { m_startLimit = limit; }

    // Opens the (normalised) address in a new controller, which becomes the current one and
    // plays once it has opened; a failure retries the address's variants. Where no player can
    // be made, says so on the message bar and shows no video. Throws AppException for an
    // address that cannot be played.
    void open(const QString& address);
    // Opens again the address of the opening whose retries all failed.
    Q_INVOKABLE void retry();
    // Every controller is released; the controls do nothing afterwards.
    void close();

    void togglePlay();
    void seekBy(qint64 deltaMs);
    void seekToFraction(double fraction);
    void setSpeed(double speed);
    void speedUp();
    void speedDown();
    void setVolume(double volume);
    void toggleMute();
    void toggleRemainingTime();

    // Minutes and seconds, with hours from one hour up: 01:05, 01:02:03.
    static QString fmt(qint64 ms);

signals:
    void videoChanged();
    void playingChanged();
    void positionChanged();
    void durationChanged();
    void volumeChanged();
    void speedChanged();
    void showRemainingTimeChanged();

    // The video just opened is about to be played.
    void aboutToPlay();
    // The video just opened plays; the controllers it replaced are released.
    void started();
    // The playing video reported a change (a tick, a pause, its end...).
    void progressed();

private:
    struct Opening;
    // The values announced last, to tell which of them a change touched.
    struct Shown {
        VideoController* controller = nullptr;
        VideoArea area = VideoArea::Empty;
        double aspectRatio = 0.0;
        QString lastAttempted;
        QString failureText;
        bool playing = false;
        qint64 positionMs = 0;
        qint64 durationMs = 0;
        double volume = 0.0;
        double volumeLevel = 0.0;
        double speed = 0.0;
        bool showRemaining = false;
    };

    Shown shown() const;
    // Emits the change signal of each group whose values differ from the ones announced last.
    void announce();
    void load(const QString& address, std::shared_ptr<Opening> opening, bool normalize = true);
    QCoro::Task<> initializePlay(std::shared_ptr<VideoController> controller, QString address,
                                 std::shared_ptr<Opening> opening);
    void setCurrent(std::shared_ptr<VideoController> controller);
    void releaseController(const std::shared_ptr<VideoController>& controller);
    void releaseReplaced();
    // The opening failed for good: the address goes to the desktop's handler, once.
    void giveUp(const QString& address);
    QCoro::Task<> handOut(QString address);
    void attachCompletionListener(VideoController* controller);
    void detachCompletionListener(VideoController* controller);

    VideoAddress::Hosts m_hosts;
    std::chrono::milliseconds m_startLimit{15000};

    QString m_lastAttempted;
    QSet<QString> m_tried;
    std::shared_ptr<VideoController> m_current;
    bool m_currentFailed = false;  // its last attempt failed: it stays only for the indicator
    QString m_givenUp;             // the address of the opening that failed for good
    bool m_handedOut = false;      // ... which the desktop's handler took
    QSet<QString> m_handedOutAddresses;
    // Every controller created and not yet released, the current one included.
    QList<std::shared_ptr<VideoController>> m_live;
    QMetaObject::Connection m_valueConnection;

    double m_volumeLevel = 0.7;
    double m_speed = 1.0;
    bool m_showRemaining = true;
    bool m_closed = false;
    Shown m_shown;
};
