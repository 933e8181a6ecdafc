/*
 * Puts a view's items under a single scope item that is made late, either on request through
 * ensureControlScope() or after the first frame. itemChange() arranges the second case, and
 * whichever comes first sets m_scope, which turns later calls into no-ops.
 */
#include "ViewRoot.h"

#include "core/Logging.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

using namespace Qt::StringLiterals;

ViewRoot::ViewRoot(QQuickItem* parent) : QQuickItem(parent) {}

ViewRoot* ViewRoot::of(const QQuickItem* item)
{
    for (QQuickItem* above = item ? item->parentItem() : nullptr; above; above = above->parentItem())
        if (auto* root = qobject_cast<ViewRoot*>(above))
            return root;
    return nullptr;
}

void ViewRoot::ensureControlScope()
{
    if (m_scope)
        return;
    QQmlEngine* engine = qmlEngine(this);
    if (!engine)
        return;
    QQmlComponent component(engine, QUrl(u"qrc:/qt/qml/Skyvane/navigation/ControlScope.qml"_s));
    auto* scope = qobject_cast<QQuickItem*>(component.create(qmlContext(this)));
    if (!scope) {
        qCWarning(lcApp).noquote() << u"Cannot make the controls' scope: "_s + component.errorString();
        // m_scope stays null and the children stay where they are, so a later call tries again.
        return;
    }
    m_scope = scope;
    scope->setParent(this);
    scope->setSize(size());
    // In their stacking order, which the new parent keeps.
    const QList<QQuickItem*> children = childItems();
    // The child list is read before this line; otherwise the scope would be in it and be made its
    // own child.
    scope->setParentItem(this);
    for (QQuickItem* child : children)
        child->setParentItem(scope);
}

void ViewRoot::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange || !value.window || m_scope || m_waitingForFrame)
        return;
    m_waitingForFrame = true;
    // frameSwapped may be emitted on the render thread; the queued connection brings the work to
    // this object's thread.
    connect(value.window, &QQuickWindow::frameSwapped, this, &ViewRoot::ensureControlScope,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
}

void ViewRoot::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (m_scope)
        m_scope->setSize(newGeometry.size());
}
