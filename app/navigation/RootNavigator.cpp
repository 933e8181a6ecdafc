/*
 * Keeps a stack of pages, each a Route that owns one QML item shown as a visual child of the
 * navigator. The ways of pushing build the page first, then change m_routes, start the entry
 * animation if one is due and end in settle(), which updates visibility, focus and signals.
 * Leaving goes the other way: a route is taken off m_routes first and its item is deleted later,
 * so depth, top and routeOf ignore pages that are still fading out. List order decides both
 * stacking and which pages are hidden.
 */
#include "RootNavigator.h"

#include "core/AppException.h"
#include "core/ErrorLog.h"
#include "core/Logging.h"
#include "Pages.h"
#include "ViewRoot.h"

#include <QCoroSignal>
#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

namespace {
// Turns null by itself when that navigator is destroyed; an older navigator does not take its
// place again.
QPointer<RootNavigator> s_root;

bool holdsActiveFocus(const QQuickItem* page)
{
    const QQuickWindow* window = page->window();
    for (QQuickItem* item = window ? window->activeFocusItem() : nullptr; item; item = item->parentItem())
        if (item == page)
            return true;
    return false;
}
constexpr int kTransitionMs = 300;
} // namespace

bool isFirstRoute(const Route& route)
{
    return route.isFirst();
}

bool keepNoRoute(const Route&)
{
    return false;
}

RootNavigator::RootNavigator(QQuickItem* parent) : QQuickItem(parent)
{
    s_root = this;
}

// Routes still on the stack answer with an empty result, so a caller waiting on popped is told.
// They are children of the navigator and still exist here; the base destructor deletes them
// afterwards.
RootNavigator::~RootNavigator()
{
    for (Route* route : std::as_const(m_routes))
        emit route->popped({});
}

RootNavigator* RootNavigator::root()
{
    return s_root;
}

void RootNavigator::layout(QQuickItem* item)
{
    item->setWidth(width());
    item->setHeight(height());
}

void RootNavigator::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    // Pages are sized by hand, so each one on the stack must follow the navigator. A page already
    // off the stack keeps the size it had.
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    for (Route* route : std::as_const(m_routes))
        if (route->m_item)
            layout(route->m_item);
}

// Throws before the stack is touched: the callers run it first, so a page that fails to open
// leaves the current pages as they were. The route returned is not yet in m_routes.
Route* RootNavigator::create(const QUrl& page, const QVariantMap& properties, Options options)
{
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        throw AppException(u"The navigator is not in a view"_s);
    // Every page but the splash screen may hold a control, which takes its font from the
    // controls' scope of the view.
    if (page != Pages::url(Page::Splash))
        if (ViewRoot* root = ViewRoot::of(this))
            root->ensureControlScope();
    QQmlComponent component(engine, page);
    // isReady() is also false while a component is still loading, so the page must come from a URL
    // that loads synchronously.
    QObject* object = component.isReady()
                          ? component.createWithInitialProperties(properties, qmlContext(this))
                          : nullptr;
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        // An object was made but its root is not a QQuickItem, so nobody else would delete it.
        delete object;
        for (const QQmlError& error : component.errors())
            ErrorLog::_logError(error.description(), error.url().toString(), u"ViewError"_s);
        // The page's own errors are for the log; the user reads a sentence.
        qCWarning(lcApp).noquote() << u"Cannot open "_s + page.toString() + u": "_s + component.errorString();
        throw AppException(u"La page ne peut pas s'ouvrir."_s);
    }
    auto* route = new Route;
    route->setParent(this);
    route->m_item = item;
    route->m_opaque = options.opaque;
    // A page without this property gives an invalid variant, which reads as false, so it slides
    // in.
    route->m_atOnce = item->property("entersAtOnce").toBool();
    item->setParentItem(this);
    // The visual parent draws the item, while the QObject parent owns it: deleting the route
    // deletes its page.
    item->setParent(route);
    layout(item);
    return route;
}

Route* RootNavigator::push(const QUrl& page, const QVariantMap& properties, Options options)
{
    Route* previous = top();
    Route* route = create(page, properties, options);
    // Read before the append, as is the previous top; afterwards the new route itself would be
    // counted. The first page has nothing to slide over and appears at once.
    route->m_first = m_routes.isEmpty();
    m_routes.append(route);
    if (options.animated && !route->m_first && !route->m_atOnce)
        animateIn(route);
    settle(previous, route);
    return route;
}

void RootNavigator::settle(Route* previousTop, Route* added)
{
    emit depthChanged();
    updateVisibility();
    // A page that has already given the focus to one of its items (a dialog's field) keeps it.
    if (!added->m_item->hasActiveFocus() && !holdsActiveFocus(added->m_item))
        added->m_item->forceActiveFocus();
    emit added->didPush();
    // pushAndRemoveUntil may just have removed the previous top; only a route still on the stack
    // hears that it was covered.
    if (previousTop && m_routes.contains(previousTop))
        emit previousTop->didPushNext();
}

Route* RootNavigator::routeOf(const QQuickItem* page) const
{
    for (Route* route : m_routes)
        if (route->m_item == page)
            return route;
    return nullptr;
}

Route* RootNavigator::replace(const QUrl& page, const QVariantMap& properties, Options options)
{
    Route* old = top();
    Route* route = create(page, properties, options);
    if (old) {
        route->m_first = old->m_first;
        // The old route leaves the list before remove() emits popped, so a listener already finds
        // the new route on top.
        m_routes.removeLast();
    } else {
        route->m_first = true;
    }
    m_routes.append(route);
    if (old)
        remove(old, {}, false);
    if (options.animated && !route->m_atOnce)
        animateIn(route);
    settle(nullptr, route);
    return route;
}

// With routes A, B, C and isFirstRoute, C and B go, A stays, and the new page slides in at index
// 1. With keepNoRoute all go, and the new page becomes the first and appears without animation.
Route* RootNavigator::pushAndRemoveUntil(const QUrl& page, const QVariantMap& properties, RoutePredicate keep)
{
    Route* previous = top();
    Route* route = create(page, properties, {});
    QList<Route*> gone;
    while (!m_routes.isEmpty() && !keep(*m_routes.last()))
        gone.append(m_routes.takeLast());
    route->m_first = m_routes.isEmpty();
    m_routes.append(route);
    QAbstractAnimation* entry = !route->m_first && !route->m_atOnce ? animateIn(route) : nullptr;
    for (Route* old : gone) {
        // What the user saw stays under the new page until it covers it, rather than the
        // page below showing through for the length of the slide.
        if (entry && old == previous && old->m_item)
            keepUnder(old, route, entry);
        else
            remove(old, {}, false);
    }
    settle(previous, route);
    return route;
}

// The arguments are taken by value because they must live in the coroutine's frame across the
// wait.
QCoro::Task<QVariant> RootNavigator::pushForResult(QUrl page, QVariantMap properties, Options options)
{
    QPointer<Route> route = push(page, properties, options);
    const QVariant result = co_await qCoro(route.data(), &Route::popped);
    co_return result;
}

void RootNavigator::pop(const QVariant& result)
{
    if (m_routes.isEmpty())
        return;
    Route* route = m_routes.takeLast();
    emit depthChanged();
    // Runs before the removal so the page below is already visible while the popped one fades. The
    // popped item is no longer in the list and keeps its old z, above that page.
    updateVisibility();
    remove(route, result, true);
    // Asked for only after remove(), since a listener of popped may have changed the stack.
    if (Route* now = top()) {
        if (now->m_item)
            now->m_item->forceActiveFocus();
        emit now->didPopNext();
    }
}

// Unlike pop(), leaves the last page in place: with two routes it pops one and returns true, with
// one it returns false.
bool RootNavigator::maybePop()
{
    if (m_routes.size() < 2)
        return false;
    pop();
    return true;
}

void RootNavigator::popUntil(const RoutePredicate& stop)
{
    while (!m_routes.isEmpty() && !stop(*m_routes.last()))
        pop();
}

// The route must already be off m_routes. m_done makes popped go out once, and deletion is
// deferred so that a handler of the page that asked for its own removal can finish.
void RootNavigator::remove(Route* route, const QVariant& result, bool animated)
{
    if (!route->m_done) {
        route->m_done = true;
        emit route->popped(result);
    }
    QQuickItem* item = route->m_item;
    if (!animated || !item) {
        route->deleteLater();
        return;
    }
    item->setEnabled(false);
    // No start values are set, so both animations run from where the page stands. With a height of
    // 800 it sinks to y 200.
    auto* group = new QParallelAnimationGroup(route);
    auto* fade = new QPropertyAnimation(item, "opacity", group);
    fade->setEndValue(0.0);
    fade->setDuration(kTransitionMs);
    auto* slide = new QPropertyAnimation(item, "y", group);
    slide->setEndValue(height() * 0.25);
    slide->setDuration(kTransitionMs);
    slide->setEasingCurve(QEasingCurve::InCubic);
    connect(group, &QAbstractAnimation::finished, route, &QObject::deleteLater);
    group->start();
}

// The caller must have put the new route in m_routes. If that is index 1, the old page gets z 0.5,
// above the page at 0 and below the new one. Its result is sent now, without waiting for the
// slide.
void RootNavigator::keepUnder(Route* old, Route* above, QAbstractAnimation* entry)
{
    if (!old->m_done) {
        old->m_done = true;
        emit old->popped({});
    }
    old->m_item->setEnabled(false);
    old->m_item->setZ(double(m_routes.indexOf(above)) - 0.5);
    // Also when the new page goes before it has slid in.
    connect(entry, &QObject::destroyed, old, &QObject::deleteLater);
}

QAbstractAnimation* RootNavigator::animateIn(Route* route)
{
    QQuickItem* item = route->m_item;
    // Set before the animations start, because they take their start values from the item. They
    // also mark the page as not yet covering those below.
    item->setOpacity(0.0);
    item->setY(height() * 0.25);
    auto* group = new QParallelAnimationGroup(route);
    auto* fade = new QPropertyAnimation(item, "opacity", group);
    fade->setEndValue(1.0);
    fade->setDuration(kTransitionMs);
    fade->setEasingCurve(QEasingCurve::InQuad);
    auto* slide = new QPropertyAnimation(item, "y", group);
    slide->setEndValue(0.0);
    slide->setDuration(kTransitionMs);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(group, &QAbstractAnimation::finished, this, &RootNavigator::updateVisibility);
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}

void RootNavigator::updateVisibility()
{
    // Pages under an opaque page are hidden once it covers them.
    bool covered = false;
    for (qsizetype i = m_routes.size() - 1; i >= 0; --i) {
        Route* route = m_routes[i];
        if (!route->m_item)
            continue;
        route->m_item->setVisible(!covered);
        route->m_item->setZ(double(i));
        // An entering page starts at opacity 0, so what lies beneath stays visible. When the
        // animation ends at exactly 1.0 and 0.0, this runs again and hides it.
        const bool settled = route->m_item->opacity() >= 1.0 && route->m_item->y() == 0.0;
        if (route->m_opaque && settled)
            covered = true;
    }
}
