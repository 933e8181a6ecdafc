#pragma once
#include <QPointer>

class RootNavigator;
class Route;

// Taken by a screen's state before it awaits: afterwards, whether it may still touch its screen.
// That is so while the state exists, the view still holds it (a Loader or a route lets go of its
// item at once and deletes it later), and the page it belongs to, when that page is one of the
// navigator's, is still a route. A state that no view holds counts while it exists.
class ScreenGuard {
public:
    static ScreenGuard of(const QObject* state);

    bool alive() const;
    explicit operator bool() const { return alive(); }

    // The navigator whose page holds `state`, else the application window's: the one way states
    // reach the navigator.
    static RootNavigator* navigatorOf(const QObject* state);
    // The route whose page holds `state`, if any.
    static Route* routeOf(const QObject* state);

private:
    QPointer<QObject> m_state;
};
