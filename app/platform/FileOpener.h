#pragma once
#include <QString>

// Opens a local file with the system's default application for its type.
class FileOpener {
public:
    virtual ~FileOpener() = default;
    // False when it could not be handed over.
    virtual bool open(const QString& filePath) = 0;

    static FileOpener& instance();
    static void setInstance(FileOpener* opener);
};
