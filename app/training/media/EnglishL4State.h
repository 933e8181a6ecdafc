#pragma once
#include "library/CatalogueScreenState.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The English level 4 hub: the task folders, in order; a tap opens the folder's videos.
class EnglishL4HubState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The folders' names.
    Q_PROPERTY(QStringList folders READ folders CONSTANT)
public:
    using QObject::QObject;
    QStringList folders() const;
    // The task page the folder at `index` opens.
    static PageRequest requestFor(int index);
    Q_INVOKABLE void open(int index);
};

// One task folder: its videos in play order, searched by title; a tap plays one with the shown
// videos as the playlist.
class EnglishL4TaskState : public CatalogueScreenState {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString folderName READ folderName WRITE setFolderName NOTIFY folderChanged)
    Q_PROPERTY(QStringList fileNames READ fileNames WRITE setFileNames NOTIFY folderChanged)
public:
    using CatalogueScreenState::CatalogueScreenState;
    QString folderName() const { return m_folder; }
    void setFolderName(const QString& name);
    QStringList fileNames() const { return m_files; }
    void setFileNames(const QStringList& names);

signals:
    void folderChanged();

private:
    void rebuild();
    QString m_folder;
    QStringList m_files;
};
