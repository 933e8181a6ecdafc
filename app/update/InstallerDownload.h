#pragma once
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <memory>

class QNetworkReply;

// The installer's download into a private folder: one file per start, resumed from where it
// stopped by a range request (from its first byte again when the server ignores the range), and
// failed on an error answer, a redirect away from https, another range than the one asked, a
// body short of its announced size, or a transfer that goes too long without a byte.
class InstallerDownload : public QObject {
    Q_OBJECT
public:
    explicit InstallerDownload(QObject* parent = nullptr);
    // The transfer stops, the partial file stays.
    ~InstallerDownload() override;

    // A new file from the first byte. Failures, this one's included, come as failed().
    void start(const QString& url);
    // Stops the transfer and keeps what was written.
    void pause();
    // Asks for the rest of the file.
    void resume();
    // Stops the transfer and removes the file.
    void cancel();

    double progress() const { return m_progress; }
    qint64 total() const { return m_total; }
    qint64 received() const { return m_received; }
    // The file of the current or latest download; empty before the first.
    QString filePath() const { return m_filePath; }
    // How long the transfer may go without a byte before it counts as failed.
    void setStallLimit(std::chrono::milliseconds limit) { m_stallLimit = limit; }
    std::chrono::milliseconds stallLimit() const { return m_stallLimit; }

signals:
    // The size, or the share received, changed.
    void progressed();
    // The whole file is written and closed.
    void completed();
    void failed();

private:
    // Throws AppException when the request cannot be made.
    void _startOrResumeDownload(qint64 offset);
    void onHead();
    void onData();
    void onFinished();
    void restartFromZero(qint64 length);
    void fail(const QString& reason);
    void dropReply();
    bool closeFile();

    QString m_url;
    bool m_downloading = false;
    bool m_paused = false;
    double m_progress = 0;
    qint64 m_total = 0;
    qint64 m_received = 0;
    QTimer m_stallTimer;
    std::chrono::milliseconds m_stallLimit{30000};

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_filePath;
    QFile m_file;
    // The request whose signals count; every other reply is ignored.
    QPointer<QNetworkReply> m_reply;
    qint64 m_offset = 0;
    bool m_headTaken = false;
    // Bumped by each start, pause, cancel and failure, so a delayed step of an earlier
    // request does nothing.
    int m_generation = 0;
};
