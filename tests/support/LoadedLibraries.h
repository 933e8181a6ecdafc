#pragma once
#include <QByteArray>
#include <QFile>
#include <QStringList>

// The files this process has mapped whose path holds `part` ("/imageformats/"), read from
// /proc/self/maps (Linux only), each once.
inline QStringList loadedLibraries(const QByteArray& part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(unreadable)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        const QString path = slash < 0 ? QString() : QString::fromUtf8(line.mid(slash));
        if (line.contains(part) && !found.contains(path))
            found << path;
    }
    return found;
}
