#include "MediaPlayer.h"

#include <QAudioOutput>
#include <QCoroSignal>
#include <QGuiApplication>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QVideoSink>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

MediaPlayer* s_instance = nullptr;

class QtVideoController : public VideoController {
    Q_OBJECT
public:
    QtVideoController(const QUrl& url, VideoPlayerOptions options);
    ~QtVideoController() override { release(); }

    QUrl source() const override { return m_url; }
    QCoro::Task<> initialize() override;
    void setVolume(double volume) override;
    void setLooping(bool looping) override;
    void setPlaybackSpeed(double speed) override;
    void play() override;
    void pause() override;
    void seekTo(qint64 positionMs) override;
    void release() override;
    bool isReleased() const override { return m_released; }
    VideoValue value() const override;
    QVideoFrame currentFrame() const override { return m_frame; }

signals:
    void settled();

private:
    enum class Opening { NotStarted, Pending, Opened, Failed };
    void settle(Opening outcome, const QString& error = {});
    void onStatus(QMediaPlayer::MediaStatus status);
    void ensureUsable(const char* operation) const;

    QUrl m_url;
    VideoPlayerOptions m_options;
    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_audio;
    QPointer<QVideoSink> m_sink;
    QVideoFrame m_frame;
    Opening m_opening = Opening::NotStarted;
    QString m_error;
    double m_volume = 1.0;  // as asked for; the audio output keeps a float
    bool m_released = false;
};

QtVideoController::QtVideoController(const QUrl& url, VideoPlayerOptions options)
    : m_url(url), m_options(options), m_player(new QMediaPlayer), m_audio(new QAudioOutput),
      m_sink(new QVideoSink)
{
    // The desktop has no shared audio session: every player mixes with other applications.
    m_player->setAudioOutput(m_audio);
    m_player->setVideoSink(m_sink);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtVideoController::onStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
        if (error != QMediaPlayer::NoError && m_opening == Opening::Pending)
            settle(Opening::Failed, text.isEmpty() ? u"the stream cannot be opened"_s : text);
        emit valueChanged();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, &VideoController::valueChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &VideoController::valueChanged);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &VideoController::valueChanged);
    connect(m_audio, &QAudioOutput::volumeChanged, this, &VideoController::valueChanged);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        const bool resized = frame.size() != m_frame.size();
        m_frame = frame;
        emit frameChanged();
        if (resized)
            emit valueChanged();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        const bool background = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
        if (background && !m_options.allowBackgroundPlayback && m_player)
            m_player->pause();
    });
}

void QtVideoController::ensureUsable(const char* operation) const
{
    if (m_released || !m_player)
        throw MediaPlayerError(std::string(operation) + ": the video player has been released");
}

void QtVideoController::settle(Opening outcome, const QString& error)
{
    if (m_opening != Opening::Pending)
        return;
    m_opening = outcome;
    m_error = error;
    emit settled();
    emit valueChanged();
}

void QtVideoController::onStatus(QMediaPlayer::MediaStatus status)
{
    switch (status) {
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferingMedia:
    case QMediaPlayer::BufferedMedia:
    case QMediaPlayer::EndOfMedia:
        settle(Opening::Opened);
        break;
    case QMediaPlayer::InvalidMedia:
        settle(Opening::Failed, m_player && !m_player->errorString().isEmpty() ? m_player->errorString()
                                                                               : u"the stream is not a playable video"_s);
        break;
    default:
        break;
    }
    emit valueChanged();
}

QCoro::Task<> QtVideoController::initialize()
{
    ensureUsable("initialize");
    if (m_opening == Opening::NotStarted) {
        m_opening = Opening::Pending;
        m_player->setSource(m_url);
    }
    while (m_opening == Opening::Pending)
        co_await qCoro(this, &QtVideoController::settled);
    if (m_opening == Opening::Failed)
        throw MediaPlayerError(m_error.toStdString());
}

void QtVideoController::setVolume(double volume)
{
    ensureUsable("setVolume");
    m_volume = std::clamp(volume, 0.0, 1.0);
    m_audio->setVolume(float(m_volume));
}

void QtVideoController::setLooping(bool looping)
{
    ensureUsable("setLooping");
    m_player->setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

void QtVideoController::setPlaybackSpeed(double speed)
{
    ensureUsable("setPlaybackSpeed");
    m_player->setPlaybackRate(speed);
}

void QtVideoController::play()
{
    ensureUsable("play");
    m_player->play();
}

void QtVideoController::pause()
{
    ensureUsable("pause");
    m_player->pause();
}

void QtVideoController::seekTo(qint64 positionMs)
{
    ensureUsable("seekTo");
    m_player->setPosition(positionMs);
}

void QtVideoController::release()
{
    if (m_released)
        return;
    m_released = true;
    settle(Opening::Failed, u"the video player has been released"_s);
    // The player may be inside one of its own signals: it is stopped now and freed later.
    if (m_player) {
        m_player->disconnect(this);
        m_player->stop();
        m_player->deleteLater();
    }
    if (m_audio) {
        m_audio->disconnect(this);
        m_audio->deleteLater();
    }
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->deleteLater();
    }
    m_frame = {};
}

VideoValue QtVideoController::value() const
{
    VideoValue v;
    if (m_released || !m_player)
        return v;
    v.initialized = m_opening == Opening::Opened;
    v.durationMs = m_player->duration();
    // At the end some back-ends report the start again; the end is where the video is.
    v.positionMs = m_player->mediaStatus() == QMediaPlayer::EndOfMedia ? v.durationMs : m_player->position();
    v.playing = m_player->playbackState() == QMediaPlayer::PlayingState;
    const double heard = m_audio ? double(m_audio->volume()) : 0.0;
    v.volume = std::abs(heard - m_volume) < 1e-4 ? m_volume : heard;
    QSize size = m_frame.size();
    if (!size.isValid() || size.isEmpty())
        size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
    if (size.isValid() && size.height() > 0)
        v.aspectRatio = double(size.width()) / double(size.height());
    return v;
}

} // namespace

MediaPlayer& MediaPlayer::instance()
{
    static QtMediaPlayer qt;
    return s_instance ? *s_instance : qt;
}

void MediaPlayer::setInstance(MediaPlayer* player)
{
    s_instance = player;
}

std::shared_ptr<VideoController> QtMediaPlayer::create(const QUrl& url, VideoPlayerOptions options)
{
    return std::make_shared<QtVideoController>(url, options);
}

#include "MediaPlayer.moc"
