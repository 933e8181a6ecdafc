#pragma once
#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

class QAbstractAnimation;

// One page (or dialog) on the root navigator. A page whose root item has the property
// `entersAtOnce` set to true stands whole from its first frame, without sliding in.
class Route : public QObject {
    Q_OBJECT
public:
    QQuickItem* item() const { return m_item; }
    bool opaque() const { return m_opaque; }
    bool isFirst() const { return m_first; }

signals:
    // What a screen that follows its own route is told.
    void didPush();      // the route has been pushed
    void didPushNext();  // a route has been pushed above it
    void didPopNext();   // the route above it has gone: it is on top again
    // Emitted once when the route leaves the navigator, with the result it was popped with.
    void popped(const QVariant& result);

private:
    friend class RootNavigator;
    QPointer<QQuickItem> m_item;
    bool m_opaque = true;
    bool m_first = false;
    bool m_done = false;
    bool m_atOnce = false;  // the page's own entersAtOnce
};

// Route tests for popUntil and pushAndRemoveUntil.
bool isFirstRoute(const Route& route);
bool keepNoRoute(const Route& route);

struct RouteOptions {
    bool opaque = true;  // false: the route below stays visible (dialogs)
    bool animated = true;

    // A dialog: the route below stays visible, and it comes and goes at once.
    static RouteOptions dialog() { return {.opaque = false, .animated = false}; }
};

// The application's one stack of pages. Pages are QML files, created with their construction
// values as initial properties, and fade in upwards.
class RootNavigator : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
public:
    using Options = RouteOptions;
    using RoutePredicate = std::function<bool(const Route&)>;

    explicit RootNavigator(QQuickItem* parent = nullptr);
    ~RootNavigator() override;

    // The navigator of the application window (the last one created).
    static RootNavigator* root();

    // Each throws AppException when the page cannot be created.
    Route* push(const QUrl& page, const QVariantMap& properties = {}, Options options = {});
    Route* replace(const QUrl& page, const QVariantMap& properties = {}, Options options = {});
    Route* pushAndRemoveUntil(const QUrl& page, const QVariantMap& properties, RoutePredicate keep);
    // Pushes and completes with the result the route is popped with.
    QCoro::Task<QVariant> pushForResult(QUrl page, QVariantMap properties, Options options);

    void pop(const QVariant& result = {});
    bool maybePop();
    void popUntil(const RoutePredicate& stop);

    int depth() const { return int(m_routes.size()); }
    Route* top() const { return m_routes.isEmpty() ? nullptr : m_routes.last(); }
    const QList<Route*>& routes() const { return m_routes; }
    // The route that shows this page, if any.
    Route* routeOf(const QQuickItem* page) const;

signals:
    void depthChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    Route* create(const QUrl& page, const QVariantMap& properties, Options options);
    void remove(Route* route, const QVariant& result, bool animated);
    // Slides the route's page in; the animation, which is deleted when it ends.
    QAbstractAnimation* animateIn(Route* route);
    // A route removed from under `entry`'s page stays drawn below it until it has slid in.
    void keepUnder(Route* old, Route* above, QAbstractAnimation* entry);
    void updateVisibility();
    void settle(Route* previousTop, Route* added);
    void layout(QQuickItem* item);

    QList<Route*> m_routes;
};
