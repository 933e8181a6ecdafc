#pragma once
#include <QUrl>

// Opens web addresses in the user's browser. Only http and https addresses are handed over.
class UrlLauncher {
public:
    virtual ~UrlLauncher() = default;
    // False when the address is refused or cannot be opened.
    virtual bool launch(const QUrl& url) = 0;

    static bool isWebAddress(const QUrl& url);
    // The process-wide launcher (the desktop one unless a test installs another).
    static UrlLauncher& instance();
    static void setInstance(UrlLauncher* launcher);
};
