/*
 * Shows a file to the user by asking the session bus's file manager to select it and, if that
 * fails, by running an opener program on its folder. Both attempts return an empty string for
 * success and a reason for failure, so share() moves from one to the other and throws only when
 * both have failed. A replacement sheet is only pointed to, so whoever installs it must keep it
 * alive while it is in use.
 */
#include "ShareSheet.h"

#include "core/AppException.h"
#include "core/Logging.h"

#include <QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The end of an opener process: it exited, could not start, or is still running at the limit.
class OpenerWait : public QObject {
    Q_OBJECT
signals:
    void ended();
};

class DesktopShareSheet : public ShareSheet {
public:
    DesktopShareSheet(QString opener, std::chrono::milliseconds patience)
        : m_opener(std::move(opener)), m_patience(patience)
    {
    }

    // Only the path matters here; the type, subject and text are not used. The item is taken by
    // value so that it lives in the coroutine frame across the awaits.
    QCoro::Task<QString> share(Item item) override
    {
        // Named values only: g++ 12 frees temporaries inside a co_await twice.
        const QFileInfo file(item.filePath);
        const QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
        const QString folder = file.absolutePath();
        const QString noManager = co_await showInFileManager(url);
        if (noManager.isEmpty())
            co_return u"Le fichier est affiché dans le gestionnaire de fichiers : vous pouvez le partager."_s;
        qCInfo(lcPlatform).noquote() << u"No file manager answered (%1); opening the folder"_s.arg(noManager);
        const QString failure = co_await openFolder(m_opener, folder, m_patience);
        if (failure.isEmpty())
            co_return u"Le dossier du fichier est ouvert : vous pouvez le partager."_s;
        qCWarning(lcPlatform).noquote() << u"The folder cannot be opened: "_s + failure;
        throw AppException(u"Aucun gestionnaire de fichiers ne peut montrer le fichier ("_s + failure + u")."_s);
    }

private:
    // The desktop's file-manager interface selects the file in a window of its folder. Empty
    // when it did; else why not.
    static QCoro::Task<QString> showInFileManager(QUrl url)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            co_return u"no session bus"_s;
        QDBusMessage call = QDBusMessage::createMethodCall(u"org.freedesktop.FileManager1"_s, u"/org/freedesktop/FileManager1"_s,
                                                           u"org.freedesktop.FileManager1"_s, u"ShowItems"_s);
        call << QStringList{url.toString()} << QString();
        // Without an answer in 3000 ms the call ends in an error, and share() goes on to the
        // folder.
        QDBusPendingCallWatcher watcher(bus.asyncCall(call, 3000));
        if (!watcher.isFinished())
            co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
        // The error's D-Bus name, which share() only logs.
        if (watcher.isError())
            co_return watcher.error().name();
        co_return QString();
    }

    // Opens `folder` with `opener`; empty when it did, else why not.
    static QCoro::Task<QString> openFolder(QString opener, QString folder, std::chrono::milliseconds patience)
    {
        // On the heap because it may outlive this coroutine: destroying a QProcess that still runs
        // would kill the opener.
        auto* process = new QProcess;
        OpenerWait wait;
        QTimer limit;
        limit.setSingleShot(true);
        // The coroutine can await one signal, so the time limit, the exit and the failed start all
        // lead to ended().
        QObject::connect(&limit, &QTimer::timeout, &wait, &OpenerWait::ended);
        QObject::connect(process, &QProcess::finished, &wait, &OpenerWait::ended);
        // A failed start never emits finished(), so it needs its own way out. Other errors are
        // passed over here: a crash, for one, emits finished() as well.
        QObject::connect(process, &QProcess::errorOccurred, &wait, [&wait](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                emit wait.ended();
        });
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(opener, {folder});
        limit.start(patience);
        // start() can fail at once, emitting ended() before anybody awaits it; waiting then would
        // last the whole patience for nothing.
        if (process->state() != QProcess::NotRunning)
            co_await qCoro(&wait, &OpenerWait::ended);
        // Still running at the limit counts as success. Qt drops the connections to wait and limit
        // when they go with this coroutine, so a later exit reaches only deleteLater().
        if (process->state() != QProcess::NotRunning) {
            // Still busy with the program it started: left to end by itself.
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
            co_return QString();
        }
        // The failed start is ruled out first, as a process that never ran has no exit status to
        // judge. An exit code of 3 from xdg-open gives "xdg-open a échoué, code 3".
        QString failure;
        if (process->error() == QProcess::FailedToStart)
            failure = opener + u" ne démarre pas : "_s + process->errorString();
        else if (process->exitStatus() != QProcess::NormalExit)
            failure = opener + u" s'est arrêté"_s;
        else if (process->exitCode() != 0)
            failure = opener + u" a échoué, code "_s + QString::number(process->exitCode());
        // Not a plain delete: the coroutine may have been resumed from inside one of the process's
        // own signals.
        process->deleteLater();
        co_return failure;
    }

    QString m_opener;
    std::chrono::milliseconds m_patience;
};

ShareSheet* s_instance = nullptr;

} // namespace

std::unique_ptr<ShareSheet> createDesktopShareSheet(QString opener, std::chrono::milliseconds patience)
{
    return std::make_unique<DesktopShareSheet>(std::move(opener), patience);
}

ShareSheet& ShareSheet::instance()
{
    static const std::unique_ptr<ShareSheet> desktop = createDesktopShareSheet();
    return s_instance ? *s_instance : *desktop;
}

void ShareSheet::setInstance(ShareSheet* sheet)
{
    s_instance = sheet;
}

#include "ShareSheet.moc"
