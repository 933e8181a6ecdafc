// Renders the application offscreen, in a home of its own, and saves what the window shows
// after a wait:
//   screenshot <out.png> <wait-ms> [width height] [--signed-in]
// With --signed-in a demo account is created and signed in first.
#include "AppMain.h"
#include "cloud/CloudApp.h"
#include "cloud/local/LocalCloud.h"
#include "platform/AppDirectories.h"
#include "platform/WindowManager.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonObject>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
QCoro::Task<> signInDemo(bool* done)
{
    CloudAuth& auth = CloudApp::auth();
    const CloudUser user = co_await auth.createUser(u"pilote@skyvane.local"_qs, u"demo-pass"_qs);
    QJsonObject fields;
    fields.insert(u"name"_qs, u"Pilote"_qs);
    fields.insert(u"email"_qs, u"pilote@skyvane.local"_qs);
    co_await CloudApp::documents().set(u"users/"_qs + user.uid, fields, true);
    *done = true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out.png> <wait-ms> [width height] [--signed-in]\n", argv[0]);
        return 2;
    }
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_qs).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Skyvane"));
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int wait = QString::fromLatin1(argv[2]).toInt();
    const bool sized = argc > 4 && QByteArray(argv[3]) != "--signed-in";
    const int width = sized ? QString::fromLatin1(argv[3]).toInt() : 1280;
    const int height = sized ? QString::fromLatin1(argv[4]).toInt() : 720;
    const bool signedIn = QByteArray(argv[argc - 1]) == "--signed-in";

    if (signedIn) {
        CloudApp::install(createLocalCloud(AppDirectories::applicationSupport() + u"/cloud"_qs));
        bool done = false;
        signInDemo(&done);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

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
    CloudApp::install(nullptr);
    return code;
}
