#include "DesktopHandler.h"

#include <QCoroSignal>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

QCoro::Task<bool> handToDesktop(QUrl url)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt starts xdg-open detached and takes its start for success; its answer comes at its exit.
    const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (!opener.isEmpty()) {
        // The child of nothing: never killed when the program ends.
        auto* process = new QProcess;
        process->setProgram(opener);
        // An absolute path or a scheme: never read as an option.
        process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
        process->setStandardInputFile(QProcess::nullDevice());
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start();
        if (!process->waitForStarted()) {
            delete process;
            co_return false;
        }
        co_await qCoro(process, &QProcess::finished);
        const bool taken = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        process->deleteLater();
        co_return taken;
    }
#endif
    co_return QDesktopServices::openUrl(url);
}
