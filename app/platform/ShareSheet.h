#pragma once
#include <QString>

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
    // A line for the message bar on what happened; throws AppException when nothing could be done.
    virtual QString share(const Item& item) = 0;

    // The process-wide one (the desktop one unless a test installs another).
    static ShareSheet& instance();
    static void setInstance(ShareSheet* sheet);
};
