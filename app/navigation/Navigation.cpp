/*
 * Wraps the root navigator for QML and gives C++ code its ways to push pages. Each pop action
 * looks the root navigator up afresh and does nothing when there is none. The push functions meet
 * in pushOn(), which turns an AppException into a log line and a message; the confirmation dialog
 * goes to the navigator directly and waits for an answer.
 */
#include "Navigation.h"

#include "core/AppException.h"
#include "core/Logging.h"
#include "ScreenGuard.h"
#include "ui/MessageBar.h"

using namespace Qt::StringLiterals;

bool Navigation::maybePopRoute()
{
    RootNavigator* nav = RootNavigator::root();
    return nav && nav->maybePop();
}

bool Navigation::canPop() const
{
    RootNavigator* nav = RootNavigator::root();
    // The first route counts as depth 1, so going back needs at least 2.
    return nav && nav->depth() > 1;
}

void Navigation::popRoute()
{
    if (RootNavigator* nav = RootNavigator::root())
        nav->pop();
}

void Navigation::popTrue()
{
    if (RootNavigator* nav = RootNavigator::root())
        nav->pop(true);
}

void Navigation::popFalse()
{
    if (RootNavigator* nav = RootNavigator::root())
        nav->pop(false);
}

void Navigation::popWith(const QVariant& result)
{
    if (RootNavigator* nav = RootNavigator::root())
        nav->pop(result);
}

void Navigation::popToFirst()
{
    if (RootNavigator* nav = RootNavigator::root())
        nav->popUntil(isFirstRoute);
}

namespace {

// A null navigator gives false without a log line or message; only a push that throws AppException
// is reported. The category comes as its accessor function, which qCWarning calls itself.
bool pushOn(RootNavigator* nav, const QUrl& page, const QVariantMap& properties,
            const QLoggingCategory& (*category)(), RouteOptions options)
{
    if (!nav)
        return false;
    try {
        nav->push(page, properties, options);
        return true;
    } catch (const AppException& e) {
        qCWarning(category).noquote() << e.message();
        MessageBar::instance()->showError(e.message());
        return false;
    }
}

} // namespace

bool Navigation::open(const QUrl& page, const QVariantMap& properties)
{
    return pushOn(RootNavigator::root(), page, properties, lcApp, {});
}

void pushPage(const QObject* from, const QUrl& page, const QVariantMap& properties,
              const QLoggingCategory& (*category)(), RouteOptions options)
{
    pushOn(ScreenGuard::navigatorOf(from), page, properties, category, options);
}

void pushPage(const QObject* from, Page page, const QVariantMap& properties,
              const QLoggingCategory& (*category)(), RouteOptions options)
{
    pushPage(from, Pages::url(page), properties, category, options);
}

// The texts are taken by value because the coroutine may suspend, and references could outlive the
// caller's strings.
QCoro::Task<std::optional<bool>> showGlassConfirmDialog(QString title, QString message, QString icon,
                                                        QString confirmLabel)
{
    RootNavigator* nav = RootNavigator::root();
    if (!nav)
        co_return std::nullopt;
    QVariantMap properties;
    properties.insert(u"title"_s, title);
    properties.insert(u"message"_s, message);
    properties.insert(u"icon"_s, icon);
    properties.insert(u"confirmLabel"_s, confirmLabel);
    const QVariant result =
        co_await nav->pushForResult(Pages::url(Page::GlassConfirmDialog), properties, RouteOptions::dialog());
    // Only a real bool counts as an answer. Calling toBool() on an empty result would give false
    // and make a dismissal look like "Annuler".
    if (result.typeId() == QMetaType::Bool)
        co_return result.toBool();
    co_return std::nullopt;
}
