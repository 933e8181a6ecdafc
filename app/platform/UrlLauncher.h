#pragma once
#include <QCoroTask>
#include <QUrl>

// Opens web addresses in the user's browser. Only http and https addresses are handed over.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // False when the address is refused or nothing could open it (no browser).
    virtual QCoro::Task<bool> launch(QUrl url) = 0;

    static bool isWebAddress(const QUrl& url);
    // The process-wide launcher (the desktop one unless a test installs another).
    static UrlLauncher& instance();
    static void setInstance(UrlLauncher* launcher);
};
