#pragma once
#include "cloud/CloudApp.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

struct LocalCloudOptions {
    // The time of day (UTC); the system clock when empty.
    std::function<QDateTime()> now;
};

// The embedded cloud: accounts, documents and files kept in `folder` (one SQLite database
// cloud.db and a files folder), with the access rules of a cloud deployment. Messages it would
// send by e-mail are left in <folder>/../outbox. Throws AppException when the folder or its
// database cannot be used (an unreadable database is left untouched).
std::unique_ptr<CloudBackend> createLocalCloud(const QString& folder);
std::unique_ptr<CloudBackend> createLocalCloud(const QString& folder, LocalCloudOptions options);
