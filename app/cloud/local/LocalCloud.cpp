#include "LocalCloud.h"

std::unique_ptr<CloudBackend> createLocalCloud(const QString&)
{
    return nullptr;
}
