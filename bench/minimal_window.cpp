// The smallest Qt Quick window: one coloured Rectangle, the same size as the program's window.
// bench_startup compares the program's start-up against this one.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);

    QQmlEngine engine;
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(1280, 720);

    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Rectangle { anchors.fill: parent; color: \"#2a6fdb\" }\n",
                      QUrl(QStringLiteral("qrc:/minimal_window.qml")));
    auto* rectangle = qobject_cast<QQuickItem*>(component.create());
    if (!rectangle) {
        qWarning("%s", qPrintable(component.errorString()));
        return 1;
    }
    rectangle->setParent(&window);
    rectangle->setParentItem(window.contentItem());

    window.show();
    return QGuiApplication::exec();
}
