#pragma once
#include <QCoroTask>
#include <QString>
#include <chrono>
#include <memory>

// Hands one file to the system's sharing. This desktop has no share sheet: its form shows the
// file in the file manager (the folder opened when no file manager answers) so the user can
// pass it on, and says so.
class ShareSheet {
public:
    struct Item {
        QString filePath;
        QString mimeType;
        QString subject;
        QString text;
    };
    virtual ~ShareSheet() = default;
    // A line for the message bar on what happened; fails with an AppException naming why when
    // nothing could show the file.
    virtual QCoro::Task<QString> share(Item item) = 0;

    // The process-wide one (the desktop one unless a test installs another).
    static ShareSheet& instance();
    static void setInstance(ShareSheet* sheet);
};

// The desktop's form: the file shown by the file manager of the session bus, else its folder
// opened by `opener` (xdg-open), which fails when it exits with an error. An opener still
// running after `patience` is taking its time with a program that opened the folder.
std::unique_ptr<ShareSheet> createDesktopShareSheet(QString opener = QStringLiteral("xdg-open"),
                                                    std::chrono::milliseconds patience = std::chrono::seconds(5));
