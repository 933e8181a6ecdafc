#pragma once
// The program's standard output, redirected into a file while the capture lives.
#include <QFile>
#include <QString>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Everything written to stdout while it lives.
class StdoutCapture {
public:
    explicit StdoutCapture(const QString& file) : m_file(file)
    {
        std::fflush(stdout);
        m_saved = ::dup(1);
        const int fd = ::open(qPrintable(file), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::close(fd);
    }
    ~StdoutCapture() { restore(); }
    QString text()
    {
        restore();
        QFile f(m_file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(m_saved, 1);
        ::close(m_saved);
        m_saved = -1;
    }
    QString m_file;
    int m_saved = -1;
};
