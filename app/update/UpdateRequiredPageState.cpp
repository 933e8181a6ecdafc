/*
 * Decides whether the forced-update page is shown, then runs its installer from download to
 * launch. checkAndShow asks UpdateService for a required release and hands its fields to the page
 * as properties. A press starts the transfer, whose signals come back to this object; completion
 * leads to the installer check and the launch, after which the program ends. The downloading,
 * paused and launching flags decide which actions have an effect. The methods set flags and status
 * text first and emit changed() afterwards, so that bindings read a finished state.
 */
#include "UpdateRequiredPageState.h"

#include "core/AppException.h"
#include "core/Console.h"
#include "core/Zone.h"
#include "InstallerCheck.h"
#include "InstallerDownload.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "platform/FileOpener.h"
#include "platform/Http.h"
#include "platform/ProcessControl.h"
#include "platform/UrlLauncher.h"
#include "UpdateService.h"

#include <QCoroTimer>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using Console::say;

} // namespace

QCoro::Task<> UpdateRequiredPageState::checkAndShow()
{
    using namespace std::chrono_literals;
    const std::optional<UpdateService::RequiredUpdate> update = co_await UpdateService::checkForMandatoryUpdate();
    if (!update)
        co_return;
    try {
        RootNavigator* navigator = RootNavigator::root();
        if (!navigator) {
            say(u"[UpdateService] rootNavigatorKey has no state yet; deferring navigation."_s);
            // The check can finish before the root navigator exists, so it waits once for 200 ms
            // and looks again. With still no navigator the page is not shown by this call.
            co_await QCoro::sleepFor(200ms);
            navigator = RootNavigator::root();
            if (!navigator) {
                say(u"[UpdateService] Still no Navigator available; giving up for now."_s);
                co_return;
            }
        }
        // The keys must match the property names declared by this class, otherwise the page would
        // miss the release it is to show.
        QVariantMap properties;
        properties.insert(u"latestVersion"_s, update->latestVersion);
        properties.insert(u"notes"_s, update->notes);
        properties.insert(u"installerUrl"_s, update->installerUrl);
        navigator->pushAndRemoveUntil(Pages::url(Page::UpdateRequired), properties, keepNoRoute);
    } catch (...) {
        say(u"[UpdateService] Unexpected error during update check: "_s + errorText(std::current_exception()));
        say(u"[UpdateService] Stack: at the navigation step of the update check"_s);
    }
}
UpdateRequiredPageState::UpdateRequiredPageState(QObject* parent) : QObject(parent)
{
    // Ten status refreshes a second while the timer runs; it is stopped on pause, cancel,
    // completion and failure so that a late tick does not overwrite their status text.
    m_speedTimer.setInterval(100);
    connect(&m_speedTimer, &QTimer::timeout, this, &UpdateRequiredPageState::updateSpeedLine);
    connect(&m_download, &InstallerDownload::progressed, this, &UpdateRequiredPageState::changed);
    connect(&m_download, &InstallerDownload::completed, this, &UpdateRequiredPageState::onCompleted);
    connect(&m_download, &InstallerDownload::failed, this, &UpdateRequiredPageState::onFailed);
}

// The page goes: the transfer stops, the partial file stays.
UpdateRequiredPageState::~UpdateRequiredPageState() = default;

void UpdateRequiredPageState::setLatestVersion(const QString& value)
{
    m_latestVersion = value;
    emit releaseChanged();
}

// The list model is refilled before the signal, because changelogAsItems reads its row count when
// the bindings are evaluated again.
void UpdateRequiredPageState::setNotes(const QString& value)
{
    m_notes = value;
    m_changelog.setStringList(_extractChangelogItems(value));
    emit releaseChanged();
}

void UpdateRequiredPageState::setInstallerUrl(const QString& value)
{
    m_installerUrl = value;
    emit releaseChanged();
}

// Emits nothing itself: callers emit changed() once their other fields are set. An empty optional
// reads as an empty status, and failed() is true exactly when the text equals kFailed.
void UpdateRequiredPageState::setStatus(std::optional<QString> status)
{
    m_status = std::move(status);
}

// m_downloading stays true through the check and launch as well, so a second press in that phase
// has no effect. Flags, clock and timer are set before the transfer starts because a refusal may
// call onFailed from inside start(); setting them afterwards would undo its reset.
void UpdateRequiredPageState::downloadAndRunInstaller()
{
    if (m_downloading)
        return;
    m_downloading = true;
    m_paused = false;
    m_launching = false;
    setStatus(u"Téléchargement…"_s);
    m_startTime.start();
    m_speedTimer.start();
    // A start refused at once has already said so (failed).
    m_download.start(m_installerUrl);
    // After an immediate refusal the flag is already false and onFailed has emitted changed(), so
    // nothing more is announced.
    if (m_downloading)
        emit changed();
}

// The launch coroutine is spawned, not awaited, since this is a plain slot. Setting m_launching
// first closes pause and cancel, so the file cannot be withdrawn by them while it is checked and
// started.
void UpdateRequiredPageState::onCompleted()
{
    m_speedTimer.stop();
    if (m_paused || !ScreenGuard::of(this))
        return;
    m_launching = true;
    setStatus(u"Lancement de l'installateur…"_s);
    emit changed();
    Zone::spawn(_runInstaller());
}

void UpdateRequiredPageState::onFailed()
{
    m_speedTimer.stop();
    m_downloading = false;
    m_paused = false;
    m_launching = false;
    setStatus(kFailed);
    emit changed();
}

// Accepted only during a running transfer, not when already paused or launching. The timer is
// stopped too, or its next tick would replace the pause text with a speed line.
void UpdateRequiredPageState::pauseDownload()
{
    if (!m_downloading || m_paused || m_launching)
        return;
    m_paused = true;
    setStatus(u"En pause"_s);
    m_download.pause();
    m_speedTimer.stop();
    emit changed();
}

void UpdateRequiredPageState::resumeDownload()
{
    if (!m_downloading || !m_paused)
        return;
    m_paused = false;
    m_startTime.start();
    // Shown until the first timer tick, about 100 ms later, puts the speed line in its place.
    setStatus(u"Reprise…"_s);
    emit changed();
    m_speedTimer.start();
    m_download.resume();
}

void UpdateRequiredPageState::cancelDownload()
{
    if (!m_downloading || m_launching)
        return;
    m_paused = false;
    m_download.cancel();
    m_speedTimer.stop();
    m_downloading = false;
    // No status at all, so a cancelled download does not count as failed and can be started again.
    setStatus(std::nullopt);
    emit changed();
}

void UpdateRequiredPageState::updateSpeedLine()
{
    if (!ScreenGuard::of(this))
        return;
    setStatus(speedLine(m_download.received(), m_download.total(), m_download.progress(), m_startTime.isValid() ? m_startTime.elapsed() : 0));
    emit changed();
}

// Builds the line from plain numbers, without touching the object. With 5242880 of 20971520 bytes,
// progress 0.25 and 2000 ms elapsed, the speed is 2621440 bytes a second and the 15728640 left
// take 6 s: "25.0% • 5.00 Mo / 20.0 Mo • 2.50 Mo/s • ETA 6s".
QString UpdateRequiredPageState::speedLine(qint64 received, qint64 total, double progress, qint64 elapsedMs)
{
    // Below one millisecond the speed counts as 0, which avoids a division by zero and also leaves
    // out the ETA.
    const double speed = elapsedMs < 1 ? 0.0 : double(received) * 1000.0 / double(elapsedMs);
    const qint64 remaining = total > 0 ? total - received : 0;
    QString eta;
    if (speed > 0 && remaining > 0)
        eta = _formatDuration(std::chrono::milliseconds(std::llround(double(remaining) / speed * 1000.0)));
    // A total of 0 means the size is unknown: no percentage can be given, only the bytes received
    // so far.
    if (total == 0)
        return received == 0 ? u"Connexion…"_s : _formatBytes(double(received)) + u" téléchargés…"_s;
    QString line = QString::number(progress * 100.0, 'f', 1) + u"% • "_s + _formatBytes(double(received)) + u" / "_s
                   + _formatBytes(double(total)) + u" • "_s + _formatBytes(double(std::llround(speed))) + u"/s"_s;
    if (!eta.isEmpty())
        line += u" • ETA "_s + eta;
    return line;
}

// Path and address are copied before the first wait, and the guard is tested after each wait,
// because the page may be destroyed meanwhile. If it is gone, the coroutine ends without starting
// anything. Otherwise the program exits with code 0, whether or not the installer was started.
QCoro::Task<> UpdateRequiredPageState::_runInstaller()
{
    const auto alive = ScreenGuard::of(this);
    const QString path = m_download.filePath();
    const QUrl address(m_installerUrl);
    // Collects the reason from either a failed check or a failed start; empty means the installer
    // was started.
    QString refusal;
    try {
        co_await InstallerCheck::check(path, address);
    } catch (...) {
        refusal = errorText(std::current_exception());
    }
    if (!alive)
        co_return;
    if (refusal.isEmpty()) {
#ifdef Q_OS_WIN
        if (!ProcessControl::instance().start(path))
            refusal = u"the program "_s + path + u" could not be started"_s;
#else
        const bool opened = co_await FileOpener::instance().open(path);
        if (!alive)
            co_return;
        if (!opened)
            refusal = u"the package "_s + path + u" could not be handed to the desktop's installer"_s;
#endif
    } else {
        // A file that fails the check is never started, nor kept.
        QFile::remove(path);
    }
    if (!refusal.isEmpty()) {
        say(u"[UpdateRequiredPage] Failed to start installer: "_s + refusal);
        // Started before the program ends; nobody is left to hear its answer.
        if (Http::isAllowed(address))
            (void)UrlLauncher::instance().launch(address);
    }
    ProcessControl::instance().exit(0);
}

// Turns the notes into one item per non-blank line, without its bullet or number. "- Fix", "2)
// Fix" and "3. Fix" all give "Fix". "7.1 is out" stays whole, because the pattern wants white
// space right after the dot.
QStringList UpdateRequiredPageState::_extractChangelogItems(const QString& notes)
{
    static const QRegularExpression numbered(u"^(\\d+)[\\.)]\\s+"_s);
    QStringList items;
    for (const QString& raw : notes.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        QString item;
        if (line.startsWith(u"- "_s) || line.startsWith(u"* "_s) || line.startsWith(u"• "_s)) {
            item = line.mid(2).trimmed();
        } else if (const QRegularExpressionMatch match = numbered.match(line); match.hasMatch()) {
            item = line.mid(match.capturedLength()).trimmed();
        } else {
            item = line;
        }
        if (!item.isEmpty())
            items.append(item);
    }
    return items;
}

// Divides by 1024 until the value is below it or the largest unit is reached. Values under 10 get
// two decimals, others one: 1536 gives "1.50 Ko", 10240 gives "10.0 Ko", and 5 × 1024⁴ stays in
// the last unit as "5120.0 Go".
QString UpdateRequiredPageState::_formatBytes(double bytes)
{
    static const char* const units[] = {"o", "Ko", "Mo", "Go"};
    double value = bytes;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QString::number(value, 'f', value >= 10 ? 1 : 2) + u' ' + QString::fromLatin1(units[unit]);
}

// Shows at most two units and cuts off fractions of a second: 59999 ms gives "59s", 125000 ms "2m
// 5s", and 3725000 ms "1h 2m", where the 5 seconds are dropped.
QString UpdateRequiredPageState::_formatDuration(std::chrono::milliseconds duration)
{
    const qint64 s = duration.count() / 1000;
    const qint64 m = s / 60;
    const qint64 h = m / 60;
    if (s < 60)
        return QString::number(s) + u's';
    if (m > 59)
        return QString::number(h) + u"h "_s + QString::number(m % 60) + u'm';
    return QString::number(m) + u"m "_s + QString::number(s % 60) + u's';
}

// Cuts the build number off for display: "7.1.0+15" becomes "7.1.0"; text without a plus is
// returned unchanged.
QString UpdateRequiredPageState::_simpleVersion(const QString& version)
{
    const qsizetype plus = version.indexOf(u'+');
    return plus < 0 ? version : version.left(plus);
}
