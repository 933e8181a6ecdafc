#include "UpdateRequiredPageState.h"

#include "core/AppException.h"
#include "core/Console.h"
#include "core/Zone.h"
#include "InstallerCheck.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "platform/AppDirectories.h"
#include "platform/FileOpener.h"
#include "platform/Http.h"
#include "platform/ProcessControl.h"
#include "platform/UrlLauncher.h"
#include "UpdateService.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// How much of a body Qt may hold before it is written out.
constexpr qint64 kReadBufferBytes = 256 * 1024;

#ifdef Q_OS_WIN
constexpr QLatin1StringView kInstallerExtension(".exe");
#else
constexpr QLatin1StringView kInstallerExtension(".deb");
#endif

using Console::say;

// The start of a "content-range: bytes <first>-<last>/<size>" value; none when absent.
std::optional<qint64> rangeStart(const QByteArray& contentRange)
{
    static const QRegularExpression pattern(u"^\\s*bytes\\s+(\\d+)-"_s);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(contentRange));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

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
            co_await QCoro::sleepFor(200ms);
            navigator = RootNavigator::root();
            if (!navigator) {
                say(u"[UpdateService] Still no Navigator available; giving up for now."_s);
                co_return;
            }
        }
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
    m_speedTimer.setInterval(100);
    connect(&m_speedTimer, &QTimer::timeout, this, &UpdateRequiredPageState::updateSpeedLine);
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] {
        fail(u"no data for %1 ms"_s.arg(m_stallLimit.count()));
    });
}

// The page goes: the transfer stops, the partial file stays.
UpdateRequiredPageState::~UpdateRequiredPageState()
{
    m_speedTimer.stop();
    m_stallTimer.stop();
    dropReply();
    closeFile();
}

void UpdateRequiredPageState::setLatestVersion(const QString& value)
{
    m_latestVersion = value;
    emit releaseChanged();
}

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

void UpdateRequiredPageState::setStatus(std::optional<QString> status)
{
    m_status = std::move(status);
}

void UpdateRequiredPageState::downloadAndRunInstaller()
{
    if (m_downloading)
        return;
    m_downloading = true;
    m_paused = false;
    m_launching = false;
    setStatus(u"Téléchargement…"_s);
    m_progress = 0;
    m_total = 0;
    m_received = 0;
    m_startTime.start();
    emit changed();
    try {
        // A folder of the program's own (owner only), not the shared temporary folder itself.
        if (!m_folder) {
            auto folder = std::make_unique<QTemporaryDir>(AppDirectories::temporary() + u"/Skyvane-update-XXXXXX"_s);
            if (!folder->isValid())
                throw AppException(u"No private temporary folder: "_s + folder->errorString());
            folder->setAutoRemove(false);
            m_folder = std::move(folder);
        }
        m_filePath = m_folder->path() + u"/Skyvane_Setup_"_s + QString::number(QDateTime::currentMSecsSinceEpoch())
                     + kInstallerExtension;
        _startOrResumeDownload(0);
    } catch (...) {
        say(u"[UpdateRequiredPage] Download failed (init): "_s + errorText(std::current_exception()));
        fail({});
    }
}

void UpdateRequiredPageState::_startOrResumeDownload(qint64 offset)
{
    ++m_generation;
    m_speedTimer.start();
    dropReply();
    closeFile();

    const QUrl url(m_installerUrl);
    if (!Http::isAllowed(url))
        throw AppException(u"Address refused (only https reaches the network): "_s + Http::redacted(url));
    QNetworkRequest request(url);
    // The bytes as stored: a range counts them, so nothing may inflate them on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    if (offset > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);

    m_offset = offset;
    m_headTaken = false;
    QNetworkReply* reply = Http::manager().get(request);
    m_reply = reply;
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        if (reply != m_reply)
            return;
        if (Http::isAllowed(target))
            emit reply->redirectAllowed();
        else
            fail(u"redirect refused to "_s + Http::redacted(target));
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        if (reply == m_reply)
            onHead();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (reply == m_reply)
            onData();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply == m_reply)
            onFinished();
    });
    m_stallTimer.start(m_stallLimit);
}

void UpdateRequiredPageState::onHead()
{
    if (m_headTaken)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || (status >= 300 && status < 400))
        return;  // no final answer yet (a redirect is being followed)
    m_headTaken = true;
    m_stallTimer.start(m_stallLimit);

    const QVariant lengthHeader = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 length = lengthHeader.isValid() ? lengthHeader.toLongLong() : 0;
    if (m_offset > 0 && status == 200) {
        restartFromZero(length);
        return;
    }
    // Only the answer to what was asked is written: the whole file, or the rest of it.
    const bool accepted = m_offset > 0 ? status == 206 : status < 300;
    if (!accepted) {
        fail(u"HTTP %1"_s.arg(status));
        return;
    }
    const QByteArray contentRange = m_reply->rawHeader("content-range");
    if (m_offset > 0 && rangeStart(contentRange).value_or(m_offset) != m_offset) {
        fail(u"the server sent another range than the one asked ("_s + QString::fromLatin1(contentRange) + u')');
        return;
    }
    if (m_total == 0) {
        if (length > 0)
            m_total = m_offset + length;
        if (!contentRange.isEmpty()) {
            bool ok = false;
            const qint64 size = contentRange.mid(contentRange.lastIndexOf('/') + 1).trimmed().toLongLong(&ok);
            if (ok && size > 0)
                m_total = size;
        }
    }
    m_file.setFileName(m_filePath);
    const QIODevice::OpenMode mode = m_offset == 0 ? QIODevice::WriteOnly | QIODevice::Truncate
                                                   : QIODevice::WriteOnly | QIODevice::Append;
    if (!m_file.open(mode)) {
        fail(u"cannot write "_s + m_filePath + u": "_s + m_file.errorString());
        return;
    }
    emit changed();
    onData();
}

void UpdateRequiredPageState::onData()
{
    if (!m_file.isOpen() || !m_reply)
        return;
    const QByteArray chunk = m_reply->readAll();
    if (chunk.isEmpty())
        return;
    m_stallTimer.start(m_stallLimit);
    if (m_paused)
        return;
    if (m_file.write(chunk) != chunk.size()) {
        fail(u"cannot write "_s + m_filePath + u": "_s + m_file.errorString());
        return;
    }
    m_received += chunk.size();
    if (m_total > 0) {
        const double fraction = std::min(1.0, double(m_received) / double(m_total));
        if (fraction - m_progress >= 0.001) {
            m_progress = fraction;
            emit changed();
        }
    }
}

void UpdateRequiredPageState::onFinished()
{
    onData();
    if (!m_reply)
        return;  // the last data failed the download
    const QNetworkReply::NetworkError error = m_reply->error();
    const bool headTaken = m_headTaken;
    dropReply();
    m_stallTimer.stop();
    if (error != QNetworkReply::NoError) {
        const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
        fail(u"network error "_s + QString::fromLatin1(name ? name : "unknown"));
        return;
    }
    if (!headTaken) {
        fail(u"no answer"_s);
        return;
    }
    // A body that stops short of the announced size is not an installer.
    if (m_total > 0 && m_received < m_total) {
        fail(u"the body ended after %1 of %2 bytes"_s.arg(m_received).arg(m_total));
        return;
    }
    if (!closeFile()) {
        fail(u"cannot write "_s + m_filePath);
        return;
    }
    m_speedTimer.stop();
    if (m_paused || !ScreenGuard::of(this))
        return;
    m_launching = true;
    setStatus(u"Lancement de l'installateur…"_s);
    emit changed();
    Zone::spawn(_runInstaller());
}

void UpdateRequiredPageState::restartFromZero(qint64 length)
{
    // The server ignored the range: the file starts again from its first byte.
    dropReply();
    closeFile();
    const int generation = ++m_generation;
    QTimer::singleShot(10, this, [this, generation, length] {
        if (generation != m_generation || !m_downloading || m_paused)
            return;
        if (QFile::exists(m_filePath))
            QFile::remove(m_filePath);
        m_received = 0;
        m_progress = 0;
        m_total = length;
        emit changed();
        try {
            _startOrResumeDownload(0);
        } catch (...) {
            fail(errorText(std::current_exception()));
        }
    });
}

void UpdateRequiredPageState::fail(const QString& reason)
{
    if (!reason.isEmpty())
        say(u"[UpdateRequiredPage] Download failed: "_s + reason);
    ++m_generation;
    dropReply();
    closeFile();
    m_speedTimer.stop();
    m_stallTimer.stop();
    m_downloading = false;
    m_paused = false;
    m_launching = false;
    setStatus(kFailed);
    emit changed();
}

void UpdateRequiredPageState::dropReply()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    disconnect(reply, nullptr, this, nullptr);
    // A reply that has met an error is ending anyway; aborting it then makes Qt report a second.
    if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    reply->deleteLater();
}

bool UpdateRequiredPageState::closeFile()
{
    if (!m_file.isOpen())
        return true;
    const bool flushed = m_file.flush();
    m_file.close();
    return flushed && m_file.error() == QFileDevice::NoError;
}

void UpdateRequiredPageState::pauseDownload()
{
    if (!m_downloading || m_paused || m_launching)
        return;
    ++m_generation;
    m_paused = true;
    setStatus(u"En pause"_s);
    dropReply();
    closeFile();
    m_speedTimer.stop();
    m_stallTimer.stop();
    emit changed();
}

void UpdateRequiredPageState::resumeDownload()
{
    if (!m_downloading || !m_paused)
        return;
    m_paused = false;
    m_startTime.start();
    setStatus(u"Reprise…"_s);
    emit changed();
    try {
        _startOrResumeDownload(m_received);
    } catch (...) {
        say(u"[UpdateRequiredPage] Download failed (resume): "_s + errorText(std::current_exception()));
        fail({});
    }
}

void UpdateRequiredPageState::cancelDownload()
{
    if (!m_downloading || m_launching)
        return;
    ++m_generation;
    m_paused = false;
    dropReply();
    closeFile();
    m_speedTimer.stop();
    m_stallTimer.stop();
    if (!m_filePath.isEmpty() && QFile::exists(m_filePath))
        QFile::remove(m_filePath);
    m_downloading = false;
    m_progress = 0;
    m_total = 0;
    m_received = 0;
    setStatus(std::nullopt);
    emit changed();
}

void UpdateRequiredPageState::updateSpeedLine()
{
    if (!ScreenGuard::of(this))
        return;
    setStatus(speedLine(m_received, m_total, m_progress, m_startTime.isValid() ? m_startTime.elapsed() : 0));
    emit changed();
}

QString UpdateRequiredPageState::speedLine(qint64 received, qint64 total, double progress, qint64 elapsedMs)
{
    const double speed = elapsedMs < 1 ? 0.0 : double(received) * 1000.0 / double(elapsedMs);
    const qint64 remaining = total > 0 ? total - received : 0;
    QString eta;
    if (speed > 0 && remaining > 0)
        eta = _formatDuration(std::chrono::milliseconds(std::llround(double(remaining) / speed * 1000.0)));
    if (total == 0)
        return received == 0 ? u"Connexion…"_s : _formatBytes(double(received)) + u" téléchargés…"_s;
    QString line = QString::number(progress * 100.0, 'f', 1) + u"% • "_s + _formatBytes(double(received)) + u" / "_s
                   + _formatBytes(double(total)) + u" • "_s + _formatBytes(double(std::llround(speed))) + u"/s"_s;
    if (!eta.isEmpty())
        line += u" • ETA "_s + eta;
    return line;
}

QCoro::Task<> UpdateRequiredPageState::_runInstaller()
{
    const auto alive = ScreenGuard::of(this);
    const QString path = m_filePath;
    const QUrl address(m_installerUrl);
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

QString UpdateRequiredPageState::_simpleVersion(const QString& version)
{
    const qsizetype plus = version.indexOf(u'+');
    return plus < 0 ? version : version.left(plus);
}
