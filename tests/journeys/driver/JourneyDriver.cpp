// Drives a running Skyvane for the journeys. Preloaded into the real program (LD_PRELOAD) only
// by the journeys' launcher; it starts with the application object when SKYVANE_JOURNEY_SOCKET
// names a local socket, and answers one JSON object per line:
//   {"op":"items"}                          the visible items that carry an accessible name, with
//                                           the rectangle shown (x, y, w, h in window pixels), and
//                                           whether a page is moving
//   {"op":"click","name":N,"index":I}       a left click in the middle of the I-th item named N
//   {"op":"doubleclick","name":N,"index":I} a double click there
//   {"op":"hover","name":N,"index":I}       the mouse moved there
//   {"op":"keys","text":T}                  the text typed into the item with the focus
//   {"op":"key","key":K,"modifiers":M}      one key (Qt::Key value) with modifiers (Qt::KeyboardModifiers)
//   {"op":"scroll","name":N,"dy":D}         a turn of the mouse wheel over the item named N
//   {"op":"screenshot","path":P}            what the window shows, as a PNG file
//   {"op":"eval","expression":E}            a QML expression in the root object's context
//   {"op":"push","url":U,"properties":P}   the page pushed by the program's own navigation
//   {"op":"popToFirst"}                     back to the first page
//   {"op":"tree"}                           every visible item: class, object name, role, name
// An item is found by its accessible name, as a screen reader finds it: exactly, or as a part
// of it with "contains": true. An item scrolled out of its view, or partly, is brought into it
// first. A field without a name (nor a placeholder) goes by the label at its left.
// A click, double click or hover waits for no page to be moving: while a page of the root
// navigator slides, or the item itself still moves, or something that takes the mouse lies over
// its middle, the answer is an error starting "busy".
#include <QAbstractAnimation>
#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

QQuickWindow* mainWindow()
{
    QQuickWindow* found = nullptr;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (quick && quick->isVisible() && (!found || quick->isActive()))
            found = quick;
    }
    return found;
}

struct Named {
    QQuickItem* item;
    QString name;
    QString role;
    QRectF rect;     // in window coordinates, cut by the clipping items above it
    QString value;   // the text of an editable field
};

QString roleName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button: return u"button"_s;
    case QAccessible::CheckBox: return u"checkbox"_s;
    case QAccessible::RadioButton: return u"radio"_s;
    case QAccessible::EditableText: return u"field"_s;
    case QAccessible::StaticText: return u"text"_s;
    case QAccessible::Link: return u"link"_s;
    case QAccessible::Graphic: return u"image"_s;
    case QAccessible::Slider: return u"slider"_s;
    case QAccessible::ComboBox: return u"combobox"_s;
    case QAccessible::ListItem: return u"listitem"_s;
    case QAccessible::PageTab: return u"tab"_s;
    case QAccessible::Dialog: return u"dialog"_s;
    case QAccessible::MenuItem: return u"menuitem"_s;
    case QAccessible::ProgressBar: return u"progress"_s;
    default: return QString::number(int(role));
    }
}

// The text that labels a field from its left on the same line, as a screen reader guesses the
// label of a field that has no name of its own.
QString labelBeside(QQuickItem* field)
{
    QQuickItem* parent = field->parentItem();
    if (!parent)
        return {};
    const QRectF at = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()));
    QString label;
    qreal nearest = std::numeric_limits<qreal>::max();
    const QList<QQuickItem*> siblings = parent->childItems();
    for (QQuickItem* sibling : siblings) {
        if (sibling == field || !sibling->isVisible() || !sibling->inherits("QQuickText"))
            continue;
        const QRectF text = sibling->mapRectToScene(QRectF(0, 0, sibling->width(), sibling->height()));
        const qreal gap = at.left() - text.right();
        if (gap >= 0 && gap < nearest && text.center().y() >= at.top() && text.center().y() <= at.bottom()) {
            nearest = gap;
            label = sibling->property("text").toString();
        }
    }
    return label;
}

void collect(QQuickItem* item, const QRectF& clip, QList<Named>& out)
{
    if (!item->isVisible() || item->opacity() <= 0.0)
        return;
    const QRectF own = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF shown = own.intersected(clip);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
    QString name = iface ? iface->text(QAccessible::Name) : QString();
    // Qt 6.4 gives a password field no name; a screen reader reads its placeholder then.
    if (name.isEmpty() && iface && iface->role() == QAccessible::EditableText)
        name = item->property("placeholderText").toString();
    // Without either, the label beside it.
    if (name.isEmpty() && iface && iface->role() == QAccessible::EditableText)
        name = labelBeside(item);
    if (!name.isEmpty() && !iface->state().invisible) {
        QString value;
        if (iface->role() == QAccessible::EditableText)
            value = item->property("text").toString();
        out.append({item, name, roleName(iface->role()), shown, value});
    } else if (item->inherits("QQuickText") && !(iface && iface->state().invisible)) {
        // What a text shows, as the user reads it.
        const QString text = item->property("text").toString();
        // An icon font's glyph (private-use code points) is no text to read.
        const bool glyph = std::all_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_PrivateUse; });
        if (!text.isEmpty() && !glyph)
            out.append({item, text, u"text"_s, shown, QString()});
    }
    const QRectF inner = item->clip() ? own.intersected(clip) : clip;
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        collect(child, inner, out);
}

// Layouts place their children at the next polish; a click must see where they will be drawn.
void polishAll(QQuickItem* item)
{
    item->ensurePolished();
    const QList<QQuickItem*> children = item->childItems();
    for (QQuickItem* child : children)
        polishAll(child);
}

QList<Named> namedItems(QQuickWindow* window)
{
    QList<Named> out;
    if (window) {
        // Twice: a layout placed by its parent's polish may ask for its own.
        polishAll(window->contentItem());
        polishAll(window->contentItem());
    }
    if (window)
        collect(window->contentItem(), QRectF(QPointF(0, 0), window->size()), out);
    return out;
}

// Scrolls one axis of a view so that [low, high] of its content shows, centred if it can be.
void scrollAxis(QQuickItem* view, qreal low, qreal high, const char* position, const char* origin, const char* size,
                qreal extent)
{
    const qreal at = view->property(position).toReal();
    if (low >= at && high <= at + extent)
        return;
    const qreal first = view->property(origin).toReal();
    const qreal last = std::max(first, first + view->property(size).toReal() - extent);
    view->setProperty(position, std::clamp((low + high) / 2 - extent / 2, first, last));
}

// Brings the item into the views that scroll it, nearest first.
void scrollIntoView(QQuickItem* item)
{
    for (QQuickItem* parent = item->parentItem(); parent; parent = parent->parentItem()) {
        if (!parent->inherits("QQuickFlickable"))
            continue;
        QQuickItem* content = parent->property("contentItem").value<QQuickItem*>();
        if (!content)
            continue;
        const QRectF in = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
        scrollAxis(parent, in.top(), in.bottom(), "contentY", "originY", "contentHeight", parent->height());
        scrollAxis(parent, in.left(), in.right(), "contentX", "originX", "contentWidth", parent->width());
    }
}

// A page of the root navigator is sliding in or out (its route runs an animation), or a popup.
bool pageMoving(QQuickItem* item)
{
    // A popup on its way in or out: shown, not yet (or no longer) open.
    if (item->inherits("QQuickPopupItem") && item->isVisible()) {
        QObject* popup = item->parent();
        if (popup && !popup->property("opened").toBool())
            return true;
    }
    if (item->inherits("RootNavigator")) {
        const QObjectList routes = item->children();
        for (QObject* route : routes) {
            const auto animations = route->findChildren<QAbstractAnimation*>(Qt::FindDirectChildrenOnly);
            for (QAbstractAnimation* animation : animations)
                if (animation->state() == QAbstractAnimation::Running)
                    return true;
        }
    }
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [](QQuickItem* child) { return pageMoving(child); });
}

// The item drawn on top at a point of the window: the deepest visible item there, the later of
// two siblings and the higher z winning.
QQuickItem* topmostAt(QQuickItem* item, const QPointF& scenePoint)
{
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QQuickItem* child = *it;
        if (child->isVisible() && child->opacity() > 0 && child->contains(child->mapFromScene(scenePoint)))
            return topmostAt(child, scenePoint);
    }
    return item;
}

// An item as a developer finds it: its class, and the nearest QML component around it.
QString describe(QQuickItem* item)
{
    QString text = QString::fromLatin1(item->metaObject()->className());
    if (!item->objectName().isEmpty())
        text += u" \""_s + item->objectName() + u'"';
    for (QQuickItem* outer = item->parentItem(); outer; outer = outer->parentItem()) {
        const QString name = QString::fromLatin1(outer->metaObject()->className());
        if (name.contains(u"_QMLTYPE_"_s))
            return text + u" in "_s + name.section(u"_QMLTYPE_"_s, 0, 0);
    }
    return text;
}

// What takes a click at the point instead of `target`: an item that takes the mouse, drawn
// over it (a message over the foot of the page, a dimmed background under a dialog).
QQuickItem* coveringItem(QQuickWindow* window, QQuickItem* target, const QPointF& scenePoint)
{
    QQuickItem* hit = topmostAt(window->contentItem(), scenePoint);
    if (hit == target || target->isAncestorOf(hit) || hit->isAncestorOf(target))
        return nullptr;
    for (QQuickItem* item = hit; item && !item->isAncestorOf(target); item = item->parentItem()) {
        // The popups' layer passes clicks on, unless a modal popup is open.
        if (item->inherits("QQuickOverlay")) {
            const QList<QQuickItem*> layer = item->childItems();
            const bool modal = std::any_of(layer.begin(), layer.end(), [](QQuickItem* popupItem) {
                QObject* popup = popupItem->parent();
                return popupItem->inherits("QQuickPopupItem") && popupItem->isVisible() && popup
                       && popup->property("modal").toBool();
            });
            if (modal)
                return item;
            continue;
        }
        if (item->acceptedMouseButtons() & Qt::LeftButton)
            return item;
    }
    return nullptr;
}

class JourneyDriver : public QObject {
public:
    explicit JourneyDriver(const QString& socketName) : QObject(qApp)
    {
        m_socket = new QLocalSocket(this);
        connect(m_socket, &QLocalSocket::readyRead, this, &JourneyDriver::read);
        connect(m_socket, &QLocalSocket::disconnected, this, [] { std::fputs("journey driver: disconnected\n", stderr); });
        m_socket->connectToServer(socketName);
    }

private:
    void read()
    {
        while (m_socket->canReadLine()) {
            const QJsonObject request = QJsonDocument::fromJson(m_socket->readLine()).object();
            QJsonObject answer;
            try {
                answer = handle(request);
                answer.insert(u"ok"_s, true);
            } catch (const QString& error) {
                answer = {{u"ok"_s, false}, {u"error"_s, error}};
            }
            answer.insert(u"id"_s, request.value(u"id"_s));
            m_socket->write(QJsonDocument(answer).toJson(QJsonDocument::Compact) + '\n');
            m_socket->flush();
        }
    }

    static Named find(QQuickWindow* window, const QJsonObject& request)
    {
        const QString name = request.value(u"name"_s).toString();
        const bool contains = request.value(u"contains"_s).toBool();
        const QString role = request.value(u"role"_s).toString();
        const QList<Named> items = namedItems(window);
        // Without a role, a control wins over a text of the same name.
        static const QStringList controls{u"button"_s, u"checkbox"_s, u"radio"_s, u"field"_s, u"link"_s,
                                          u"menuitem"_s, u"listitem"_s, u"tab"_s, u"combobox"_s, u"slider"_s};
        for (const bool controlsOnly : {true, false}) {
            if (controlsOnly && !role.isEmpty())
                continue;
            int index = request.value(u"index"_s).toInt();
            for (const Named& named : items) {
                const bool match = contains ? named.name.contains(name) : named.name == name;
                const bool roleMatch = role.isEmpty() ? !controlsOnly || controls.contains(named.role) : named.role == role;
                if (match && roleMatch && index-- == 0)
                    return named;
            }
        }
        throw u"no visible item named \"%1\""_s.arg(name);
    }

    // The middle of the item, once it is in view and still.
    static QPoint target(QQuickWindow* window, const QJsonObject& request)
    {
        if (pageMoving(window->contentItem()))
            throw u"busy: a page is moving"_s;
        Named named = find(window, request);
        const QRectF whole = named.item->mapRectToScene(QRectF(0, 0, named.item->width(), named.item->height()));
        if (named.rect != whole) {
            // Out of view, or cut by the edge of its view: scrolled to be seen whole.
            scrollIntoView(named.item);
            named = find(window, request);
        }
        // Still out of view: its page may be on its way in; asked again, it may come.
        if (named.rect.isEmpty())
            throw u"busy: \"%1\" is out of view"_s.arg(named.name);
        // A popup that opens, a list that settles: the item must stay where it is a moment. Its
        // middle, where the click goes: an item that pulses or grows under the pointer stays put.
        const QPointF seen = named.rect.center();
        QTest::qWait(50);
        named = find(window, request);
        if (QLineF(named.rect.center(), seen).length() > 0.5 || pageMoving(window->contentItem()))
            throw u"busy: \"%1\" is moving"_s.arg(named.name);
        const QPoint at = named.rect.center().toPoint();
        if (QQuickItem* cover = coveringItem(window, named.item, at))
            throw u"busy: \"%1\" is covered by %2"_s.arg(named.name, describe(cover));
        return at;
    }

    QJsonObject handle(const QJsonObject& request)
    {
        const QString op = request.value(u"op"_s).toString();
        QQuickWindow* window = mainWindow();
        if (!window)
            throw u"no window is shown"_s;
        if (op == u"items") {
            QJsonArray list;
            const QList<Named> items = namedItems(window);
            for (const Named& named : items) {
                QJsonObject entry{{u"name"_s, named.name}, {u"role"_s, named.role},
                                  {u"enabled"_s, named.item->isEnabled()}, {u"shown"_s, !named.rect.isEmpty()},
                                  {u"focus"_s, named.item->hasActiveFocus()}};
                if (named.role == u"field")
                    entry.insert(u"value"_s, named.value);
                else if (named.role == u"combobox")
                    entry.insert(u"value"_s, named.item->property("displayText").toString());
                const QVariant checked = named.item->property("checked");
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(named.item);
                if (checked.isValid())
                    entry.insert(u"checked"_s, checked.toBool());
                else if (iface && iface->state().checkable)
                    entry.insert(u"checked"_s, bool(iface->state().checked));
                const QRect shown = named.rect.toAlignedRect();
                entry.insert(u"x"_s, shown.x());
                entry.insert(u"y"_s, shown.y());
                entry.insert(u"w"_s, shown.width());
                entry.insert(u"h"_s, shown.height());
                list.append(entry);
            }
            return {{u"items"_s, list}, {u"width"_s, window->width()}, {u"height"_s, window->height()},
                    {u"active"_s, QAccessible::isActive()}, {u"moving"_s, pageMoving(window->contentItem())}};
        }
        if (op == u"click" || op == u"doubleclick" || op == u"hover") {
            const QPoint at = target(window, request);
            if (op != u"hover" && !find(window, request).item->isEnabled())
                throw u"\"%1\" is disabled"_s.arg(request.value(u"name"_s).toString());
            // Press and release back to back: nothing may move the control in between.
            const QPointF global = window->mapToGlobal(QPointF(at));
            QMouseEvent move(QEvent::MouseMove, at, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &move);
            if (op == u"click") {
                QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(window, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(window, &release);
            } else if (op == u"doubleclick") {
                QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, at);
            }
            return {};
        }
        if (op == u"scroll") {
            const QPoint at = target(window, request);
            const int dy = request.value(u"dy"_s).toInt(-120);
            QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(window, &wheel);
            return {};
        }
        if (op == u"keys") {
            const QString text = request.value(u"text"_s).toString();
            for (const QChar c : text) {
                const char16_t u = c.toUpper().unicode();
                const Qt::Key code = u < 0x80 && c.isLetterOrNumber() ? Qt::Key(u) : c == u' ' ? Qt::Key_Space : Qt::Key_unknown;
                QTest::sendKeyEvent(QTest::Click, window, code, QString(c), Qt::NoModifier);
            }
            return {};
        }
        if (op == u"key") {
            QTest::keyClick(window, Qt::Key(request.value(u"key"_s).toInt()),
                            Qt::KeyboardModifiers(request.value(u"modifiers"_s).toInt()));
            return {};
        }
        if (op == u"screenshot") {
            const QString path = request.value(u"path"_s).toString();
            if (!window->grabWindow().save(path))
                throw u"cannot save %1"_s.arg(path);
            return {};
        }
        if (op == u"eval") {
            QQuickItem* root = window->contentItem()->childItems().value(0);
            QQmlContext* context = root ? qmlContext(root) : nullptr;
            if (!context)
                throw u"no QML context"_s;
            QQmlExpression expression(context, root, request.value(u"expression"_s).toString());
            const QVariant value = expression.evaluate();
            if (expression.hasError())
                throw expression.error().toString();
            return {{u"value"_s, QJsonValue::fromVariant(value)}};
        }
        if (op == u"push" || op == u"popToFirst") {
            // The program's own navigation actions, for a check that opens every page.
            QQuickItem* root = window->contentItem()->childItems().value(0);
            QQmlEngine* engine = root ? qmlEngine(root) : nullptr;
            const int type = qmlTypeId("Skyvane", 1, 0, "Navigation");
            QObject* navigation = engine && type >= 0 ? engine->singletonInstance<QObject*>(type) : nullptr;
            if (!navigation)
                throw u"no navigation"_s;
            bool opened = true;
            const bool invoked = op == u"push"
                ? QMetaObject::invokeMethod(navigation, "open", Q_RETURN_ARG(bool, opened),
                                            Q_ARG(QUrl, QUrl(request.value(u"url"_s).toString())),
                                            Q_ARG(QVariantMap, request.value(u"properties"_s).toObject().toVariantMap()))
                : QMetaObject::invokeMethod(navigation, "popToFirst");
            if (!invoked)
                throw u"cannot call %1"_s.arg(op);
            if (!opened)
                throw u"the page cannot be made"_s;
            return {};
        }
        if (op == u"tree") {
            // Every visible item, named or not, for finding out why a control is not found.
            QJsonArray list;
            std::function<void(QQuickItem*, int)> walk = [&](QQuickItem* item, int depth) {
                if (!item->isVisible())
                    return;
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
                list.append(QJsonObject{{u"depth"_s, depth}, {u"class"_s, QString::fromLatin1(item->metaObject()->className())},
                                        {u"objectName"_s, item->objectName()},
                                        {u"role"_s, iface ? roleName(iface->role()) : QString()},
                                        {u"name"_s, iface ? iface->text(QAccessible::Name) : QString()},
                                        {u"invisible"_s, iface && iface->state().invisible},
                                        {u"color"_s, item->property("color").toString()},
                                        {u"text"_s, item->property("text").toString()}});
                const QList<QQuickItem*> children = item->childItems();
                for (QQuickItem* child : children)
                    walk(child, depth + 1);
            };
            walk(window->contentItem(), 0);
            return {{u"tree"_s, list}};
        }
        throw u"unknown op \"%1\""_s.arg(op);
    }

    QLocalSocket* m_socket = nullptr;
};

void startDriver()
{
    const QString socketName = qEnvironmentVariable("SKYVANE_JOURNEY_SOCKET");
    if (socketName.isEmpty())
        return;
    // Only the program is driven: the programs it starts (the media probe, a file manager)
    // would otherwise connect in its place.
    qunsetenv("SKYVANE_JOURNEY_SOCKET");
    QStringList preloaded = qEnvironmentVariable("LD_PRELOAD").split(QRegularExpression(u"[: ]"_s), Qt::SkipEmptyParts);
    preloaded.removeIf([](const QString& library) { return library.contains(u"journey_driver"_s); });
    if (preloaded.isEmpty())
        qunsetenv("LD_PRELOAD");
    else
        qputenv("LD_PRELOAD", preloaded.join(u':').toLocal8Bit());
    new JourneyDriver(socketName);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriver)
