#pragma once
#include "InstallerDownload.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QStringListModel>
#include <QTimer>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>

// The blocking update page: the release it asks for, its notes, and the installer's download
// (pause, resume, cancel), check and start: on Windows the installer program is run, elsewhere
// the package is handed to the desktop's installer for its type.
class UpdateRequiredPageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString latestVersion READ latestVersion WRITE setLatestVersion NOTIFY releaseChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY releaseChanged)
    Q_PROPERTY(QString installerUrl READ installerUrl WRITE setInstallerUrl NOTIFY releaseChanged)
    Q_PROPERTY(QString simpleVersion READ simpleVersion NOTIFY releaseChanged)
    // The changelog as items, shown as rows when there are two or more.
    Q_PROPERTY(QAbstractItemModel* changelog READ changelog CONSTANT)
    Q_PROPERTY(bool changelogAsItems READ changelogAsItems NOTIFY releaseChanged)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The file is in: its signature is being checked, then the installer starts.
    Q_PROPERTY(bool launching READ launching NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool sizeKnown READ sizeKnown NOTIFY changed)
public:
    static inline const QString kFailed = QStringLiteral("Échec du téléchargement.");

    explicit UpdateRequiredPageState(QObject* parent = nullptr);
    ~UpdateRequiredPageState() override;

    QString latestVersion() const { return m_latestVersion; }
    void setLatestVersion(const QString& value);
    QString notes() const { return m_notes; }
    void setNotes(const QString& value);
    QString installerUrl() const { return m_installerUrl; }
    void setInstallerUrl(const QString& value);
    QString simpleVersion() const { return _simpleVersion(m_latestVersion); }
    QAbstractItemModel* changelog() { return &m_changelog; }
    bool changelogAsItems() const { return m_changelog.rowCount() >= 2; }

    bool downloading() const { return m_downloading; }
    bool paused() const { return m_paused; }
    QString status() const { return m_status.value_or(QString()); }
    bool failed() const { return m_status == kFailed; }
    bool launching() const { return m_launching; }
    double progress() const { return m_download.progress(); }
    bool sizeKnown() const { return m_download.total() > 0; }
    qint64 total() const { return m_download.total(); }
    qint64 received() const { return m_download.received(); }
    // The installer file of the current or latest download; empty before the first.
    QString filePath() const { return m_download.filePath(); }
    // How long the transfer may go without a byte before it counts as failed.
    void setStallLimit(std::chrono::milliseconds limit) { m_download.setStallLimit(limit); }

    Q_INVOKABLE void downloadAndRunInstaller();
    Q_INVOKABLE void pauseDownload();
    Q_INVOKABLE void resumeDownload();
    Q_INVOKABLE void cancelDownload();

    // Runs the update check and, when an update is required, makes this page the only route.
    // Never throws.
    static QCoro::Task<> checkAndShow();

    static QStringList _extractChangelogItems(const QString& notes);
    static QString _formatBytes(double bytes);
    static QString _formatDuration(std::chrono::milliseconds duration);
    static QString _simpleVersion(const QString& version);
    // The status line of the speed timer.
    static QString speedLine(qint64 received, qint64 total, double progress, qint64 elapsedMs);

signals:
    void releaseChanged();
    void changed();

private:
    void onCompleted();
    void onFailed();
    void updateSpeedLine();
    void setStatus(std::optional<QString> status);
    QCoro::Task<> _runInstaller();

    QString m_latestVersion;
    QString m_notes;
    QString m_installerUrl;
    QStringListModel m_changelog;

    bool m_downloading = false;
    bool m_paused = false;
    bool m_launching = false;
    std::optional<QString> m_status;
    QElapsedTimer m_startTime;
    QTimer m_speedTimer;
    InstallerDownload m_download;
};
