#pragma once
#include <QPointer>
#include <QQuickItem>

// The root of the application's view. Its children move into its control scope
// (ControlScope.qml, a template control whose font every control under it takes) when that is
// made: before the first page other than the splash screen is created, or after the first frame,
// whichever comes first. The splash screen holds no control, so the first frame loads no
// control module.
class ViewRoot : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit ViewRoot(QQuickItem* parent = nullptr);

    // The view root that holds `item`, if any.
    static ViewRoot* of(const QQuickItem* item);

    // Makes the control scope, once, and moves every other child under it.
    void ensureControlScope();
    QQuickItem* controlScope() const { return m_scope; }

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    QPointer<QQuickItem> m_scope;
    bool m_waitingForFrame = false;
};
