#pragma once
#include "cloud/CloudApp.h"

#include <QString>
#include <memory>

// The embedded cloud: accounts, documents and files kept in `folder` (one SQLite database and
// a files folder), with the access rules of a cloud deployment.
std::unique_ptr<CloudBackend> createLocalCloud(const QString& folder);
