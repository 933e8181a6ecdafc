/*
 * Opens a dialog page and waits for its result, either through an installed presenter or as a
 * dialog route on the navigator found from the calling object.
 */
#include "TrainingDialogs.h"

#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "navigation/ScreenGuard.h"

namespace {
TrainingDialogs::Presenter s_presenter;
}

namespace TrainingDialogs {

QCoro::Task<QVariant> show(const QObject* from, QString page, QVariantMap properties)
{
    // The presenter comes first: with one installed, neither a navigator nor a known page name is
    // needed.
    if (s_presenter)
        co_return co_await s_presenter(page, properties);
    RootNavigator* nav = ScreenGuard::navigatorOf(from);
    const std::optional<Page> target = Pages::named(page);
    if (!nav || !target)
        co_return QVariant();
    co_return co_await nav->pushForResult(Pages::url(*target), properties, RouteOptions::dialog());
}

void setPresenter(Presenter presenter)
{
    s_presenter = std::move(presenter);
}

} // namespace TrainingDialogs
