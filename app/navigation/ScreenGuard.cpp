/*
 * Tells whether a state's screen may still be used, and finds its route and navigator. Each lookup
 * takes the nearest QQuickItem among the state's QObject parents and climbs the visual parents
 * from there; a page is the item whose visual parent is a RootNavigator.
 */
#include "ScreenGuard.h"

#include "RootNavigator.h"

#include <QQuickItem>

namespace {

QQuickItem* nearestItem(const QObject* object)
{
    for (const QObject* o = object; o; o = o->parent())
        if (auto* item = qobject_cast<const QQuickItem*>(o))
            return const_cast<QQuickItem*>(item);
    return nullptr;
}

} // namespace

ScreenGuard ScreenGuard::of(const QObject* state)
{
    ScreenGuard guard;
    guard.m_state = const_cast<QObject*>(state);
    return guard;
}

bool ScreenGuard::alive() const
{
    if (!m_state)
        return false;
    QQuickItem* item = nearestItem(m_state);
    if (!item)
        return true;
    if (!item->window())
        return false;
    // A popped page may still be fading out in the window, but its route has left the list, so the
    // answer is false.
    for (QQuickItem* page = item; page; page = page->parentItem())
        if (auto* nav = qobject_cast<RootNavigator*>(page->parentItem()))
            return nav->routeOf(page) != nullptr;
    return true;
}

Route* ScreenGuard::routeOf(const QObject* state)
{
    for (QQuickItem* page = nearestItem(state); page; page = page->parentItem())
        if (auto* nav = qobject_cast<RootNavigator*>(page->parentItem()))
            return nav->routeOf(page);
    return nullptr;
}

RootNavigator* ScreenGuard::navigatorOf(const QObject* state)
{
    for (QQuickItem* item = nearestItem(state); item; item = item->parentItem())
        if (auto* nav = qobject_cast<RootNavigator*>(item))
            return nav;
    // May be null when no navigator exists.
    return RootNavigator::root();
}
