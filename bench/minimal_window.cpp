// The smallest Qt Quick window that draws text: one coloured Rectangle and one line in the
// splash screen's title face (Montserrat Bold, 40 px, loaded from resources as the program
// loads it), the same size as the program's window. bench_startup and bench_memory compare
// the program against this one. With --pulse it also shows an emoji whose scale pulses as the
// home title's does (bench_idle compares the idle hub against that).

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral(":/assets/fonts/Montserrat_700Bold.ttf"));

    QQmlEngine engine;
    QQuickWindow window;
    window.setColor(Qt::black);
    window.resize(1280, 720);

    const bool pulse = app.arguments().contains(QStringLiteral("--pulse"));
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\n"
                                 "Rectangle {\n"
                                 "    anchors.fill: parent\n"
                                 "    color: \"#2a6fdb\"\n"
                                 "    Text {\n"
                                 "        anchors.centerIn: parent\n"
                                 "        text: \"Skyvane\"\n"
                                 "        color: \"white\"\n"
                                 "        font.family: \"Montserrat\"\n"
                                 "        font.pixelSize: 40\n"
                                 "        font.bold: true\n"
                                 "    }\n")
                          + (pulse ? "    Text {\n"
                                     "        x: 40; y: 40\n"
                                     "        text: \"\\u{1F609}\"\n"
                                     "        font.family: \"Noto Color Emoji\"\n"
                                     "        font.pixelSize: 57\n"
                                     "        SequentialAnimation on scale {\n"
                                     "            loops: Animation.Infinite\n"
                                     "            NumberAnimation { from: 1.0; to: 1.15; duration: 800; easing.type: Easing.InOutQuad }\n"
                                     "            NumberAnimation { from: 1.15; to: 1.0; duration: 800; easing.type: Easing.InOutQuad }\n"
                                     "        }\n"
                                     "    }\n"
                                   : "")
                          + "}\n",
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
