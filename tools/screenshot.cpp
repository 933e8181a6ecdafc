// Renders the application offscreen and saves what the window shows after a wait:
//   screenshot <out.png> <wait-ms> [width height]
#include "AppMain.h"
#include "platform/WindowManager.h"

#include <QGuiApplication>
#include <QQuickView>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out.png> <wait-ms> [width height]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Skyvane"));
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int wait = QString::fromLatin1(argv[2]).toInt();
    const int width = argc > 4 ? QString::fromLatin1(argv[3]).toInt() : 1280;
    const int height = argc > 4 ? QString::fromLatin1(argv[4]).toInt() : 720;

    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(width, height);
    QtWindowManager windowManager(&view);
    WindowManager::setInstance(&windowManager);
    AppMain::prepareEngine(view.engine());
    AppMain::loadFonts(true);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Skyvane/SkyvaneApp.qml")));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.show();

    int code = 0;
    QTimer::singleShot(wait, &app, [&] {
        if (!view.grabWindow().save(out))
            code = 1;
        app.quit();
    });
    app.exec();
    return code;
}
