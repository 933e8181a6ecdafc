/*
 * Hands web addresses to the desktop through a replaceable process-wide launcher, and answers
 * false at once for an address that isWebAddress() rejects.
 */
#include "UrlLauncher.h"

#include "DesktopHandler.h"

using namespace Qt::StringLiterals;

namespace {

class DesktopUrlLauncher : public UrlLauncher {
public:
    QCoro::Task<bool> launch(QUrl url) override
    {
        if (!isWebAddress(url))
            co_return false;
        co_return co_await handToDesktop(url);
    }
};

UrlLauncher* s_instance = nullptr;

} // namespace

bool UrlLauncher::isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"https"_s || scheme == u"http"_s);
}

UrlLauncher& UrlLauncher::instance()
{
    static DesktopUrlLauncher desktop;
    // The installed launcher is not owned here; passing null to setInstance() brings the desktop
    // one back.
    return s_instance ? *s_instance : desktop;
}

void UrlLauncher::setInstance(UrlLauncher* launcher)
{
    s_instance = launcher;
}
