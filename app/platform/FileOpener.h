#pragma once
#include <QCoroTask>
#include <QString>

// Opens a local file with the system's default application for its type.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    // False when no application could open it.
    virtual QCoro::Task<bool> open(QString filePath) = 0;

    static FileOpener& instance();
    static void setInstance(FileOpener* opener);
};
