/*
 * Plays network videos through QtMultimedia, after a helper process has shown that a player can be
 * made at all. The controllers created by one QtMediaPlayer share one check, so the helper runs
 * once, at the first initialize(). A controller then makes its player, sets the source and waits
 * for a media status or an error to settle the opening. Playback operations need that player and
 * throw before it exists or after release(). Player, audio and sink signals are passed on as
 * valueChanged() and frameChanged(), on which a view reads value() and currentFrame() again.
 */
#include "MediaPlayer.h"

#include "AppDirectories.h"
#include "core/Logging.h"

#include <QAudioOutput>
#include <QCoroSignal>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QVideoSink>
#include <algorithm>
#include <chrono>
#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Whether QtMultimedia can make a player on this machine, found out once by the probe program.
class MediaBackendCheck : public QObject {
    Q_OBJECT
public:
    explicit MediaBackendCheck(QString probe) : m_probe(std::move(probe)) {}
    // Throws MediaPlayerUnavailable when no player can be made here.
    QCoro::Task<> ensureUsable();

signals:
    void settled();
    void probeEnded();

private:
    // Moves forward only: Unknown, Checking, then Usable or Unusable. The answer is kept as long
    // as this object lives, so a failed check is not tried again.
    enum class State { Unknown, Checking, Usable, Unusable };
    QCoro::Task<> runProbe();
    void conclude(State state, const QString& reason = {});

    QString m_probe;
    State m_state = State::Unknown;
    QString m_reason;
};

namespace {

// Not owned; null selects the QtMultimedia facility.
MediaPlayer* s_instance = nullptr;

// A probe that has not answered in this time is taken as stuck: its back-end is not used.
constexpr auto kProbeLimit = 30s;

// The line of the probe's console that names the back-end's trouble, if any.
QString troubleLine(const QString& console)
{
    // Takes the first line that mentions multimedia in any letter case, and answers an empty
    // string when there is none.
    const QStringList lines = console.split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines)
        if (line.contains(u"multimedia"_s, Qt::CaseInsensitive))
            return line.trimmed();
    return {};
}

} // namespace

MediaPlayerUnavailable::MediaPlayerUnavailable(const QString& reason)
    : MediaPlayerError((u"Le lecteur vidéo ne peut pas être créé : "_s + reason).toStdString()), m_reason(reason)
{
}

// The first caller runs the probe, and callers arriving meanwhile wait for the same result. The
// state becomes Checking before the first suspension; otherwise a second caller could start
// another probe.
QCoro::Task<> MediaBackendCheck::ensureUsable()
{
    if (m_state == State::Unknown) {
        m_state = State::Checking;
        co_await runProbe();
    }
    // The state is tested before each wait, because a check that has already concluded sends no
    // further signal. The first caller finds it concluded here and passes straight through.
    while (m_state == State::Checking)
        co_await qCoro(this, &MediaBackendCheck::settled);
    if (m_state == State::Unusable)
        throw MediaPlayerUnavailable(m_reason);
}

// Runs the helper and turns the way it ends into a verdict. Each path ends in conclude(), without
// which the callers waiting in ensureUsable() would stay suspended.
QCoro::Task<> MediaBackendCheck::runProbe()
{
    if (!QFileInfo(m_probe).isExecutable()) {
        conclude(State::Unusable, u"le programme qui contrôle le module multimédia manque ("_s + m_probe + u")"_s);
        co_return;
    }
    QProcess process;
    QTimer limit;
    limit.setSingleShot(true);
    // Killing a stuck helper makes it finish, which ends the wait below through the same signal as
    // a normal exit.
    connect(&limit, &QTimer::timeout, &process, &QProcess::kill);
    connect(&process, &QProcess::finished, this, &MediaBackendCheck::probeEnded);
    // A program that fails to start sends no finished(), so this error has to end the wait. A
    // crash is left out because finished() follows it.
    connect(&process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit probeEnded();
    });
    process.start(m_probe, QStringList());
    limit.start(kProbeLimit);
    // A start that fails at once has already sent its signal, and waiting for it now would last
    // forever.
    if (process.state() != QProcess::NotRunning)
        co_await qCoro(this, &MediaBackendCheck::probeEnded);
    // The process object lives until this coroutine ends; nothing it signals from here on is to
    // reach probeEnded().
    process.disconnect(this);
    const QString said = QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    const QString console = QString::fromLocal8Bit(process.readAllStandardError());
    // Tested first, since the exit status and exit code mean nothing for a process that did not
    // run.
    if (process.error() == QProcess::FailedToStart) {
        conclude(State::Unusable, u"le programme qui contrôle le module multimédia ne démarre pas ("_s
                                      + process.errorString() + u")"_s);
    } else if (!limit.isActive()) {
        // The timer is single-shot and is not stopped elsewhere, so an inactive one means that the
        // 30 seconds ran out and the helper was killed.
        conclude(State::Unusable, u"le module multimédia ne répond pas"_s);
    } else if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        conclude(State::Usable);
    } else if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 2 && !said.isEmpty()) {
        // Exit code 2 with text on standard output is the helper's own refusal, and that text
        // becomes the reason shown to the user.
        conclude(State::Unusable, said);
    } else {
        // Any other ending, such as a crash or exit code 1, leaves no stated reason, so one is
        // looked for in the error output.
        const QString trouble = troubleLine(console);
        conclude(State::Unusable, trouble.isEmpty() ? u"le module multimédia s'arrête en le créant"_s : trouble);
    }
    // Only the last 2000 characters are logged, and only on failure.
    if (m_state == State::Unusable && !console.trimmed().isEmpty())
        qCInfo(lcPlayer).noquote() << u"What the multimedia back-end said:\n"_s + console.right(2000).trimmed();
}

// State and reason are stored before the signal, because waiting callers resume on it and read
// both.
void MediaBackendCheck::conclude(State state, const QString& reason)
{
    m_state = state;
    m_reason = reason;
    if (state == State::Unusable)
        qCWarning(lcPlayer).noquote() << u"No video player can be made: "_s + reason;
    emit settled();
}

namespace {

// One player with its audio output and sink, made by initialize() and given up by release(). A
// released controller cannot be opened again.
class QtVideoController : public VideoController {
    Q_OBJECT
public:
    QtVideoController(const QUrl& url, VideoPlayerOptions options, std::shared_ptr<MediaBackendCheck> backend);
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
    // Leaves Pending once, for Opened or Failed, and does not change afterwards; later calls of
    // initialize() report the same outcome.
    enum class Opening { NotStarted, Pending, Opened, Failed };
    // Makes the player, its audio output and its video sink; throws MediaPlayerUnavailable.
    void makePlayer();
    void settle(Opening outcome, const QString& error = {});
    void onStatus(QMediaPlayer::MediaStatus status);
    void ensureUsable(const char* operation) const;

    QUrl m_url;
    VideoPlayerOptions m_options;
    std::shared_ptr<MediaBackendCheck> m_backend;
    // These objects have no parent, so release() must free them. The guarded pointers become null
    // once the deferred deletion has run.
    QPointer<QMediaPlayer> m_player;
    QPointer<QAudioOutput> m_audio;
    QPointer<QVideoSink> m_sink;
    QVideoFrame m_frame;
    Opening m_opening = Opening::NotStarted;
    QString m_error;
    bool m_unavailable = false;  // the failure is that no player can be made
    double m_volume = 1.0;  // as asked for; the audio output keeps a float
    bool m_released = false;
};

QtVideoController::QtVideoController(const QUrl& url, VideoPlayerOptions options,
                                     std::shared_ptr<MediaBackendCheck> backend)
    : m_url(url), m_options(options), m_backend(std::move(backend))
{
}

void QtVideoController::makePlayer()
{
    m_player = new QMediaPlayer;
    m_audio = new QAudioOutput;
    m_sink = new QVideoSink;
    if (!m_player->isAvailable())
        throw MediaPlayerUnavailable(m_player->errorString().isEmpty() ? u"aucun module multimédia n'est disponible"_s
                                                                       : m_player->errorString());
    // The desktop has no shared audio session: every player mixes with other applications.
    m_player->setAudioOutput(m_audio);
    // The signals are connected before initialize() sets the source, so no status or error of the
    // opening is missed.
    m_player->setVideoSink(m_sink);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &QtVideoController::onStatus);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
        // An error during the opening decides its outcome. One that comes later leaves the
        // controller opened and is only announced as a change.
        if (error != QMediaPlayer::NoError && m_opening == Opening::Pending)
            settle(Opening::Failed, text.isEmpty() ? u"the stream cannot be opened"_s : text);
        emit valueChanged();
    });
    connect(m_player, &QMediaPlayer::positionChanged, this, &VideoController::valueChanged);
    connect(m_player, &QMediaPlayer::durationChanged, this, &VideoController::valueChanged);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &VideoController::valueChanged);
    connect(m_audio, &QAudioOutput::volumeChanged, this, &VideoController::valueChanged);
    // Taken in after the sink's call has returned: the GStreamer sink waits for that call from
    // its streaming thread for 300 ms at most, and ends the stream with an error when what the
    // window does with a frame (a layout, a busy machine) takes longer.
    connect(
        m_sink, &QVideoSink::videoFrameChanged, this,
        [this](const QVideoFrame& frame) {
            // A frame queued before release() can still be delivered after the sink is
            // disconnected; without this test it would refill the cleared frame.
            if (m_released)
                return;
            // The aspect ratio in value() comes from the frame size, so a new size is also a
            // change of value.
            const bool resized = frame.size() != m_frame.size();
            m_frame = frame;
            emit frameChanged();
            if (resized)
                emit valueChanged();
        },
        Qt::QueuedConnection);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Merely losing the focus does not count as background. Playback paused here is not
        // resumed when the application comes back.
        const bool background = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
        if (background && !m_options.allowBackgroundPlayback && m_player)
            m_player->pause();
    });
}

void QtVideoController::ensureUsable(const char* operation) const
{
    if (m_released)
        throw MediaPlayerError(std::string(operation) + ": the video player has been released");
    if (!m_player)
        throw MediaPlayerError(std::string(operation) + ": the video player is not open");
}

// Only the first outcome counts: when LoadedMedia is followed by BufferedMedia, the second call
// returns at once. The outcome is stored before settled(), since initialize() resumes on that
// signal and reads it.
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
    // Any status that shows the media was loaded counts as opened, EndOfMedia included, as
    // back-ends may not pass through LoadedMedia visibly for a very short stream.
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

// May be called several times, even at once: the first call opens the stream, and the others wait
// for the same outcome or get it immediately.
QCoro::Task<> QtVideoController::initialize()
{
    if (m_released)
        throw MediaPlayerError("initialize: the video player has been released");
    if (m_opening == Opening::NotStarted) {
        m_opening = Opening::Pending;
        // The coroutine's own share keeps the check alive while it is suspended in it.
        const std::shared_ptr<MediaBackendCheck> backend = m_backend;
        try {
            co_await backend->ensureUsable();
            // release() may have been called during the probe. The opening has then already
            // failed, and no player must be made that nobody would free.
            if (!m_released) {
                makePlayer();
                m_player->setSource(m_url);
            }
        } catch (const MediaPlayerUnavailable& e) {
            m_unavailable = true;
            settle(Opening::Failed, e.reason());
        }
    }
    // The opening may have settled before this point, for instance when the back-end is unusable,
    // so the state is tested before waiting.
    while (m_opening == Opening::Pending)
        co_await qCoro(this, &QtVideoController::settled);
    if (m_opening == Opening::Failed) {
        if (m_unavailable)
            throw MediaPlayerUnavailable(m_error);
        throw MediaPlayerError(m_error.toStdString());
    }
}

void QtVideoController::setVolume(double volume)
{
    ensureUsable("setVolume");
    // The wish is stored before the output is changed, because volumeChanged may lead a listener
    // straight into value(), which compares the two.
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

// Marks the controller released first, so that listeners called by settle() already see it as
// such. A pending initialize() is then made to fail; without that its caller would wait for a
// player that no longer reports.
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

// Answers the default values until a player exists and again after release(). The figures are read
// from the player at each call, not stored.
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
    // The output keeps a float, so 0.3 comes back as about 0.30000001. A difference under 0.0001
    // is taken as rounding and the requested 0.3 is reported; a larger one means that the volume
    // was changed elsewhere, and the heard value counts.
    const double heard = m_audio ? double(m_audio->volume()) : 0.0;
    v.volume = std::abs(heard - m_volume) < 1e-4 ? m_volume : heard;
    // The size of the latest frame comes first; before any frame the resolution in the metadata
    // serves. A 1920 by 1080 video gives about 1.78, and with neither known the ratio stays 0.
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

// The player is not owned and must stay alive while installed; null restores the default one.
void MediaPlayer::setInstance(MediaPlayer* player)
{
    s_instance = player;
}

// An empty path selects the default helper. Nothing is started here: the probe waits for the first
// initialize().
QtMediaPlayer::QtMediaPlayer(QString probe)
    : m_backend(std::make_shared<MediaBackendCheck>(probe.isEmpty() ? defaultProbe() : std::move(probe)))
{
}

QtMediaPlayer::~QtMediaPlayer() = default;

QString QtMediaPlayer::defaultProbe()
{
    return AppDirectories::library() + u"/mediaprobe"_s;
}

std::shared_ptr<VideoController> QtMediaPlayer::create(const QUrl& url, VideoPlayerOptions options)
{
    return std::make_shared<QtVideoController>(url, options, m_backend);
}

#include "MediaPlayer.moc"
