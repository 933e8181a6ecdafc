#include "CplScreenState.h"

#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"
#include "shell/HomeScreenState.h"

using namespace Qt::StringLiterals;

namespace {
void open(const QObject* from, const QString& name, const QString& title)
{
    if (RootNavigator* nav = ScreenGuard::navigatorOf(from)) {
        const auto [url, properties] = HomeScreenState::screen(name, title);
        nav->push(url, properties);
    }
}
} // namespace

void CplScreenState::openQcm()
{
    open(this, u"QcmCategoryScreen"_s, u"QCM"_s);
}

void CplScreenState::openQr()
{
    open(this, u"QrScreen"_s, u"Q/R"_s);
}

int CplScreenState::tileWidth(double availableWidth)
{
    return availableWidth >= 1100 ? 360 : 300;
}
