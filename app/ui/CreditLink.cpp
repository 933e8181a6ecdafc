/*
 * Starts a coroutine that hands the configured link to the platform's URL launcher; callers get no
 * result back, and a launch that fails is reported on stdout.
 */
#include "CreditLink.h"

#include "core/Zone.h"
#include "platform/Settings.h"
#include "platform/UrlLauncher.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QCoro::Task<> openLink(QString link)
{
    const QUrl address(link);
    const bool launched = co_await UrlLauncher::instance().launch(address);
    if (!launched) {
        std::printf("Could not launch %s\n", qPrintable(link));
        std::fflush(stdout);
    }
}

} // namespace

void openAuthorCreditLink()
{
    Zone::spawn(openLink(Settings::value(u"author_credit_link"_s)));
}
