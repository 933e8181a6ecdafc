/*
 * Streams an installer to disk as a small state machine driven by the signals of one network
 * reply. start() and resume() send a request; onHead checks the answer and opens the file, onData
 * appends to it, and onFinished checks the length and closes it. Failures after that first step go
 * through fail(), which resets the state and emits failed(). m_reply names the one reply that
 * counts, and m_generation cancels delayed steps, so both must change whenever a transfer is given
 * up.
 */
#include "InstallerDownload.h"

#include "core/AppException.h"
#include "core/Console.h"
#include "platform/AppDirectories.h"
#include "platform/Http.h"

#include <QDateTime>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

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

InstallerDownload::InstallerDownload(QObject* parent) : QObject(parent)
{
    // Restarted by the answer's head and by each chunk, so it fires only after a full limit of
    // silence.
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] {
        fail(u"no data for %1 ms"_s.arg(m_stallLimit.count()));
    });
}

InstallerDownload::~InstallerDownload()
{
    m_stallTimer.stop();
    dropReply();
    closeFile();
}

void InstallerDownload::start(const QString& url)
{
    m_url = url;
    m_downloading = true;
    m_paused = false;
    m_progress = 0;
    m_total = 0;
    m_received = 0;
    try {
        // A folder of the program's own (owner only), not the shared temporary folder itself.
        if (!m_folder) {
            auto folder = std::make_unique<QTemporaryDir>(AppDirectories::temporary() + u"/Skyvane-update-XXXXXX"_s);
            if (!folder->isValid())
                throw AppException(u"No private temporary folder: "_s + folder->errorString());
            // Otherwise the folder, and the installer in it, would vanish together with this
            // object.
            folder->setAutoRemove(false);
            m_folder = std::move(folder);
        }
        m_filePath = m_folder->path() + u"/Skyvane_Setup_"_s + QString::number(QDateTime::currentMSecsSinceEpoch())
                     + kInstallerExtension;
        _startOrResumeDownload(0);
    } catch (...) {
        say(u"[UpdateRequiredPage] Download failed (init): "_s + errorText(std::current_exception()));
        // The reason is already logged above, so fail() gets an empty one and logs nothing more.
        fail({});
    }
}

void InstallerDownload::_startOrResumeDownload(qint64 offset)
{
    ++m_generation;
    // The old reply goes before its file is closed, so that no late signal can write to the file.
    dropReply();
    closeFile();

    const QUrl url(m_url);
    if (!Http::isAllowed(url))
        throw AppException(u"Address refused (only https reaches the network): "_s + Http::redacted(url));
    QNetworkRequest request(url);
    // The bytes as stored: a range counts them, so nothing may inflate them on the way.
    request.setRawHeader("Accept-Encoding", "identity");
    if (offset > 0)
        request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
    // Under this policy Qt follows a redirect only once redirectAllowed is emitted, so every hop
    // passes Http::isAllowed first.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);

    m_offset = offset;
    m_headTaken = false;
    QNetworkReply* reply = Http::manager().get(request);
    m_reply = reply;
    // Qt stops reading from the network when this buffer is full, which keeps a large installer
    // out of memory when the disk is slow.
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

void InstallerDownload::onHead()
{
    if (m_headTaken)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || (status >= 300 && status < 400))
        return;  // no final answer yet (a redirect is being followed)
    // Set only for a final status; onFinished takes a false value to mean that no answer came.
    m_headTaken = true;
    m_stallTimer.start(m_stallLimit);

    const QVariant lengthHeader = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 length = lengthHeader.isValid() ? lengthHeader.toLongLong() : 0;
    // A 200 to a range request carries the whole file, and appending that would corrupt the part
    // already on disk.
    if (m_offset > 0 && status == 200) {
        restartFromZero(length);
        return;
    }
    // Only the answer to what was asked is written: the whole file, or the rest of it.
    const bool accepted = m_offset > 0 ? status == 206 : status < 300;
    // A resumed request accepts 206 alone; a fresh one accepts 200 to 299.
    if (!accepted) {
        fail(u"HTTP %1"_s.arg(status));
        return;
    }
    const QByteArray contentRange = m_reply->rawHeader("content-range");
    // A missing or unreadable content-range counts as agreement, through value_or; only a start
    // that differs fails the download.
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
    // Append keeps the bytes of earlier requests; Truncate clears any file left under this name.
    const QIODevice::OpenMode mode = m_offset == 0 ? QIODevice::WriteOnly | QIODevice::Truncate
                                                   : QIODevice::WriteOnly | QIODevice::Append;
    if (!m_file.open(mode)) {
        fail(u"cannot write "_s + m_filePath + u": "_s + m_file.errorString());
        return;
    }
    emit progressed();
    // Bytes may have come in before the file was open; they waited in the reply and are written
    // now.
    onData();
}

void InstallerDownload::onData()
{
    // Until onHead has accepted the answer the file is closed, so the body of a refused or
    // redirected answer is never written.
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
        // Signals at steps of at least 0.1 percent, so about a thousand at most per download, not
        // one per chunk; m_received is exact in between.
        if (fraction - m_progress >= 0.001) {
            m_progress = fraction;
            emit progressed();
        }
    }
}

void InstallerDownload::onFinished()
{
    // Takes what is still buffered. A failed write here calls fail(), which clears m_reply.
    onData();
    if (!m_reply)
        return;  // the last data failed the download
    // Read before dropReply(), which clears m_reply.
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
    // A full disk may show only when the last buffer is flushed, so completed() waits for a good
    // close.
    if (!closeFile()) {
        fail(u"cannot write "_s + m_filePath);
        return;
    }
    // m_downloading stays true, so cancel() can still remove the finished file.
    emit completed();
}

void InstallerDownload::restartFromZero(qint64 length)
{
    // The server ignored the range: the file starts again from its first byte.
    dropReply();
    closeFile();
    // Taken after the bump: a pause, cancel or new start within the 10 ms changes m_generation,
    // and the delayed step then does nothing.
    const int generation = ++m_generation;
    QTimer::singleShot(10, this, [this, generation, length] {
        if (generation != m_generation || !m_downloading || m_paused)
            return;
        if (QFile::exists(m_filePath))
            QFile::remove(m_filePath);
        m_received = 0;
        m_progress = 0;
        // The length of the 200 answer is that of the whole file. If it is 0, onHead works the
        // size out from the next answer.
        m_total = length;
        emit progressed();
        try {
            _startOrResumeDownload(0);
        } catch (...) {
            fail(errorText(std::current_exception()));
        }
    });
}

void InstallerDownload::fail(const QString& reason)
{
    if (!reason.isEmpty())
        say(u"[UpdateRequiredPage] Download failed: "_s + reason);
    // The partial file stays on disk, unlike after cancel(). The signal goes last, once the state
    // is settled.
    ++m_generation;
    dropReply();
    closeFile();
    m_stallTimer.stop();
    m_downloading = false;
    m_paused = false;
    emit failed();
}

void InstallerDownload::dropReply()
{
    QNetworkReply* reply = m_reply;
    // Cleared before abort(), which emits finished() at once: handlers compare their reply with
    // m_reply and must no longer match.
    m_reply = nullptr;
    if (!reply)
        return;
    disconnect(reply, nullptr, this, nullptr);
    // A reply that has met an error is ending anyway; aborting it then makes Qt report a second.
    if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
        reply->abort();
    // Deferred because this often runs inside one of the reply's own signals, where deleting it
    // would crash.
    reply->deleteLater();
}

bool InstallerDownload::closeFile()
{
    if (!m_file.isOpen())
        return true;
    // QFile::close() ignores flush errors, so the result is taken first.
    const bool flushed = m_file.flush();
    m_file.close();
    return flushed && m_file.error() == QFileDevice::NoError;
}

void InstallerDownload::pause()
{
    if (!m_downloading || m_paused)
        return;
    ++m_generation;
    m_paused = true;
    dropReply();
    closeFile();
    // Otherwise a pause longer than the stall limit would count as a failure.
    m_stallTimer.stop();
}

void InstallerDownload::resume()
{
    if (!m_downloading || !m_paused)
        return;
    m_paused = false;
    try {
        // m_received counts bytes written to the file, not bytes received by Qt, so it is the
        // right offset: with 500 written, byte 500 is the next one.
        _startOrResumeDownload(m_received);
    } catch (...) {
        say(u"[UpdateRequiredPage] Download failed (resume): "_s + errorText(std::current_exception()));
        fail({});
    }
}

void InstallerDownload::cancel()
{
    if (!m_downloading)
        return;
    ++m_generation;
    m_paused = false;
    dropReply();
    closeFile();
    m_stallTimer.stop();
    // Comes after closeFile(), since Windows does not delete a file that is held open.
    if (!m_filePath.isEmpty() && QFile::exists(m_filePath))
        QFile::remove(m_filePath);
    m_downloading = false;
    m_progress = 0;
    m_total = 0;
    m_received = 0;
}
