// Renders the application offscreen, in a home of its own, and saves what the window shows
// after a wait:
//   screenshot <out.png> <wait-ms> [width height] [--signed-in] [--push <screen> [<json>]] [--require-gl]
// With --signed-in a demo account is created and signed in first. With --push the screen
// (a page of the page table, by its file's base name, with the JSON object as its
// construction values; signed in, a missing "user" value is the demo account) is pushed 1.5 s
// before the picture is taken. The offscreen platform draws with the software renderer, which
// leaves out what needs a GPU (the Material buttons' backgrounds); tools/make_screenshots runs
// this under Xvfb with OpenGL, and --require-gl fails when no GPU renderer is in use.
#include "cloud/CloudApp.h"
#include "cloud/local/LocalCloud.h"
#include "core/AppMain.h"
#include "navigation/Pages.h"
#include "navigation/RootNavigator.h"
#include "platform/AppDirectories.h"
#include "platform/WindowManager.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickView>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <stdexcept>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
QCoro::Task<> signInDemo(bool* done, QString* uid)
{
    CloudAuth& auth = CloudApp::auth();
    const CloudUser user = co_await auth.createUser(u"pilote@skyvane.local"_s, u"demo-pass"_s);
    QJsonObject fields;
    fields.insert(u"name"_s, u"Pilote"_s);
    fields.insert(u"email"_s, u"pilote@skyvane.local"_s);
    co_await CloudApp::documents().set(u"users/"_s + user.uid, fields, true);
    *uid = user.uid;
    *done = true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <out.png> <wait-ms> [width height] [--signed-in] [--push <screen> [<json>]]\n",
                     argv[0]);
        return 2;
    }
    QString pushed;
    QVariantMap pushedValues;
    bool signedIn = false;
    bool requireGl = false;
    for (int i = 3; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--signed-in") {
            signedIn = true;
        } else if (arg == "--require-gl") {
            requireGl = true;
        } else if (arg == "--push" && i + 1 < argc) {
            pushed = QString::fromLocal8Bit(argv[++i]);
            if (i + 1 < argc && argv[i + 1][0] == '{')
                pushedValues = QJsonDocument::fromJson(argv[++i]).object().toVariantMap();
        }
    }
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Skyvane"));
    const QString out = QString::fromLocal8Bit(argv[1]);
    const int wait = QString::fromLatin1(argv[2]).toInt();
    const bool sized = argc > 4 && argv[3][0] != '-';
    const int width = sized ? QString::fromLatin1(argv[3]).toInt() : 1280;
    const int height = sized ? QString::fromLatin1(argv[4]).toInt() : 720;

    if (signedIn) {
        CloudApp::install(createLocalCloud(AppDirectories::applicationSupport() + u"/cloud"_s));
        bool done = false;
        QString uid;
        signInDemo(&done, &uid);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Screens that take the user get the demo account.
        if (!pushed.isEmpty() && !pushedValues.contains(u"user"_s))
            pushedValues.insert(u"user"_s, QVariantMap{{u"uid"_s, uid}, {u"name"_s, u"Pilote"_s},
                                                       {u"email"_s, u"pilote@skyvane.local"_s},
                                                       {u"avatarUrl"_s, QVariant::fromValue(nullptr)}});
    }

    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(width, height);
    QtWindowManager windowManager(&view);
    WindowManager::setInstance(&windowManager);
    AppMain::prepareEngine(view.engine());
    AppMain::loadFonts(true);
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Skyvane/core/SkyvaneApp.qml")));
    if (view.status() != QQuickView::Ready)
        return 1;
    view.show();

    int code = 0;
    if (!pushed.isEmpty()) {
        QTimer::singleShot(std::max(0, wait - 1500), &app, [&] {
            try {
                const std::optional<Page> page = Pages::named(pushed);
                if (!page)
                    throw std::invalid_argument("no such page");
                RootNavigator::root()->push(Pages::url(*page), pushedValues);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "cannot push %s: %s\n", qPrintable(pushed), e.what());
                code = 1;
            }
        });
    }
    QTimer::singleShot(wait, &app, [&] {
        if (view.rendererInterface()->graphicsApi() == QSGRendererInterface::Software) {
            std::fprintf(stderr, "%s: drawn by the software renderer, without the buttons' backgrounds\n",
                         qPrintable(out));
            if (requireGl) {
                code = 3;
                app.quit();
                return;
            }
        }
        if (!view.grabWindow().save(out))
            code = 1;
        app.quit();
    });
    app.exec();
    CloudApp::install(nullptr);
    return code;
}
