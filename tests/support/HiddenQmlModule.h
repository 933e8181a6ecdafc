#pragma once
// An import folder offering every QML module of the system but one, so that an engine using it
// meets that module as "not installed" while it stays on the disk. A module already loaded by
// another engine of the process stays found: hide it before anything loads it.
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QQmlEngine>
#include <QTemporaryDir>

class HiddenQmlModule {
public:
    explicit HiddenQmlModule(const QString& uri)
    {
        const QStringList parts = uri.split(u'.');
        QString from = QLibraryInfo::path(QLibraryInfo::QmlImportsPath);
        QString to = m_dir.path();
        for (const QString& part : parts) {
            const QStringList entries = QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
            for (const QString& entry : entries)
                if (entry != part)
                    QFile::link(from + u'/' + entry, to + u'/' + entry);
            from += u'/' + part;
            to += u'/' + part;
            if (&part != &parts.last())
                QDir().mkpath(to);
        }
    }

    bool isValid() const { return m_dir.isValid(); }

    // The engine looks for modules in this folder in place of the system's.
    void applyTo(QQmlEngine* engine) const
    {
        QStringList paths = engine->importPathList();
        paths.removeAll(QLibraryInfo::path(QLibraryInfo::QmlImportsPath));
        paths.append(m_dir.path());
        engine->setImportPathList(paths);
    }

private:
    QTemporaryDir m_dir;
};
