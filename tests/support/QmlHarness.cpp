#include "QmlHarness.h"

#include "core/AppMain.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"

#include <QSet>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// The newest harness's list; the handler is installed once and chains to the one found then,
// so harnesses made before others are gone never chain the handler to itself.
QStringList* s_sink = nullptr;
QtMessageHandler s_chained = nullptr;
bool s_installed = false;

// The harness's list is only touched on the application's thread: a message from another
// thread is handed to it, and joins the list at its next event-loop turn.
void keep(const QString& message)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        if (s_sink)
            s_sink->append(message);
        return;
    }
    QMetaObject::invokeMethod(app, [message] { keep(message); }, Qt::QueuedConnection);
}

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Warnings that QML prints without going through the engine (bindings, image loading), and
    // the program's own about its data and pages (not those of start-up, the account page, the
    // player or system dialogs, which tests provoke on purpose); not Qt 6.4's notice of an
    // animation driver stopped twice, which loaded machines meet.
    static const QSet<QByteArray> kCounted = {"qml", "default", "skyvane.settings", "skyvane.cloud",
                                              "skyvane.airports", "skyvane.charts", "skyvane.library"};
    const QByteArray category(context.category ? context.category : "");
    if (type != QtDebugMsg && type != QtInfoMsg && !message.startsWith(u"QUnifiedTimer::stopAnimationDriver"_s)
        && (category.startsWith("qt.qml") || category.startsWith("qt.quick") || kCounted.contains(category)))
        keep(message);
    if (s_chained)
        s_chained(type, context, message);
}
} // namespace

QmlHarness::QmlHarness()
{
    AppMain::prepareEngine(view.engine());
    AppMain::loadFonts(true);
    view.engine()->setOutputWarningsToStandardError(false);
    QObject::connect(view.engine(), &QQmlEngine::warnings, [this](const QList<QQmlError>& errors) {
        for (const QQmlError& e : errors) {
            warnings << e.toString();
            std::fprintf(stderr, "QML: %s\n", qPrintable(e.toString()));
        }
    });
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    s_sink = &warnings;
    if (!s_installed) {
        s_chained = qInstallMessageHandler(collect);
        s_installed = true;
    }
}

QmlHarness::~QmlHarness()
{
    if (s_sink == &warnings)
        s_sink = nullptr;
}

QQuickItem* QmlHarness::adopt(QQmlComponent& component, const QVariantMap& properties)
{
    if (component.isError()) {
        for (const QQmlError& e : component.errors())
            warnings << e.toString();
        return nullptr;
    }
    QObject* object = component.createWithInitialProperties(properties);
    auto* item = qobject_cast<QQuickItem*>(object);
    if (!item) {
        delete object;
        warnings << u"not an item: "_s + component.url().toString();
        return nullptr;
    }
    view.setContent(component.url(), &component, item);
    view.show();
    return item;
}

QQuickItem* QmlHarness::setContent(const QByteArray& qml, const QVariantMap& properties)
{
    QQmlComponent component(view.engine());
    component.setData(qml, QUrl(u"qrc:/qt/qml/Skyvane/TestContent.qml"_s));
    return adopt(component, properties);
}

RootNavigator* QmlHarness::showNavigator()
{
    // Under the view's root, as in the program.
    QQuickItem* root = setContent("import QtQuick\nimport Skyvane\nViewRoot { RootNavigator { anchors.fill: parent } }\n");
    return root ? root->findChild<RootNavigator*>() : nullptr;
}

QQuickItem* QmlHarness::load(const QUrl& url, const QVariantMap& properties)
{
    QQmlComponent component(view.engine(), url);
    return adopt(component, properties);
}

bool QmlHarness::waitForFrame(int timeoutMs)
{
    QSignalSpy frames(&view, &QQuickWindow::frameSwapped);
    view.update();
    return frames.wait(timeoutMs);
}

QImage QmlHarness::grab()
{
    return view.grabWindow();
}

static QQuickItem* findBy(QQuickItem* root, const std::function<bool(QQuickItem*)>& match)
{
    if (!root)
        return nullptr;
    if (match(root))
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findBy(child, match))
            return found;
    return nullptr;
}

QQuickItem* findItem(QQuickItem* root, const QString& objectName)
{
    return findBy(root, [&](QQuickItem* i) { return i->objectName() == objectName; });
}

QQuickItem* findText(QQuickItem* root, const QString& text)
{
    return findBy(root, [&](QQuickItem* i) {
        const QVariant t = i->property("text");
        return t.isValid() && t.toString() == text && i->isVisible();
    });
}

bool shownInFull(QQuickItem* item)
{
    for (; item; item = item->parentItem())
        if (!item->isVisible() || item->opacity() < 0.999 || qAbs(item->scale() - 1) > 0.001)
            return false;
    return true;
}

QPoint centreOf(QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QUrl urlOf(QQuickItem* page)
{
    QQmlContext* context = page ? qmlContext(page) : nullptr;
    return context ? context->baseUrl() : QUrl();
}

QUrl PageStandIns::intercept(const QUrl& url, DataType type)
{
    if (type != QmlFile || !pages.contains(url))
        return url;
    requested << url;
    return pages.value(url);
}

QUrl pageNamed(const QString& file)
{
    const std::optional<Page> page = Pages::named(QFileInfo(file).completeBaseName().section(u'.', 0, 0));
    return page ? Pages::url(*page) : QUrl();
}
