// The smallest Qt Quick window that draws text: one coloured Rectangle and one line in the
// splash screen's title face (Montserrat Bold, 40 px, loaded from resources as the program
// loads it), the same size as the program's window. bench_startup and bench_memory compare
// the program against this one. With --pulse it also shows an emoji whose scale pulses as the
// home title's does (bench_idle compares the idle hub against that); with --picture FILE the
// rectangle shows that picture instead, drawn as the program draws its blurred background (read at
// half the screen's size, covering the window, smoothly scaled up).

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

    const QStringList args = app.arguments();
    const bool pulse = args.contains(QStringLiteral("--pulse"));
    const qsizetype pictureAt = args.indexOf(QStringLiteral("--picture"));
    const QString picture = pictureAt > 0 && pictureAt + 1 < args.size() ? args[pictureAt + 1] : QString();
    QQmlComponent component(&engine);
    component.setData(QByteArray("import QtQuick\n"
                                 "Rectangle {\n"
                                 "    anchors.fill: parent\n"
                                 "    color: \"")
                          + (picture.isEmpty() ? "#2a6fdb" : "transparent") + "\"\n"
                          + (picture.isEmpty() ? QByteArray()
                                               : "    Image {\n"
                                                 "        anchors.fill: parent\n"
                                                 "        fillMode: Image.PreserveAspectCrop\n"
                                                 "        smooth: true\n"
                                                 "        sourceSize.width: Screen.width / 2\n"
                                                 "        sourceSize.height: Screen.height / 2\n"
                                                 "        source: \""
                                                     + QUrl::fromLocalFile(picture).toEncoded() + "\"\n"
                                                 "    }\n")
                          + QByteArray(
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
