#include "UrlLauncher.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace {

class DesktopUrlLauncher : public UrlLauncher {
public:
    bool launch(const QUrl& url) override
    {
        return isWebAddress(url) && QDesktopServices::openUrl(url);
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
    return s_instance ? *s_instance : desktop;
}

void UrlLauncher::setInstance(UrlLauncher* launcher)
{
    s_instance = launcher;
}
