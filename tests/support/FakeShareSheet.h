#pragma once
// The share facility and the default-application opener of tests: they record each call.
#include "platform/FileOpener.h"
#include "platform/ShareSheet.h"

#include <QList>
#include <QStringList>

class FakeShareSheet : public ShareSheet {
public:
    QList<Item> shared;
    FakeShareSheet() { ShareSheet::setInstance(this); }
    ~FakeShareSheet() override { ShareSheet::setInstance(nullptr); }
    QCoro::Task<QString> share(Item item) override
    {
        shared.append(item);
        co_return QStringLiteral("Partagé.");
    }
};

class FakeFileOpener : public FileOpener {
public:
    QStringList opened;
    bool answer = true;  // false: no application takes the file
    FakeFileOpener() { FileOpener::setInstance(this); }
    ~FakeFileOpener() override { FileOpener::setInstance(nullptr); }
    QCoro::Task<bool> open(QString filePath) override
    {
        opened.append(filePath);
        co_return answer;
    }
};
