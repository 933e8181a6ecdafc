#pragma once
// What the keyring tests look at: the files a keyring left, and the failure an action raised.
#include "platform/SecureStorage.h"

#include <QDirIterator>
#include <QStringList>
#include <functional>
#include <optional>

inline QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

inline std::optional<SecureStorageError> failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const SecureStorageError& e) {
        return e;
    }
    return std::nullopt;
}
