#include "CreditLink.h"

#include "platform/Settings.h"
#include "platform/UrlLauncher.h"

#include <cstdio>

using namespace Qt::StringLiterals;

void openAuthorCreditLink()
{
    const QString link = Settings::value(u"author_credit_link"_s);
    if (!UrlLauncher::instance().launch(QUrl(link))) {
        std::printf("Could not launch %s\n", qPrintable(link));
        std::fflush(stdout);
    }
}
