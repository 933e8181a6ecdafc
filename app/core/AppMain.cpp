#include "AppMain.h"

#include "AppEntry.h"
#include "AppException.h"
#include "cloud/CloudApp.h"
#include "ErrorLog.h"
#include "Logging.h"
#include "platform/AppAssets.h"
#include "platform/AppDirectories.h"
#include "platform/QmlNetworkAccess.h"
#include "platform/SqlDatabase.h"
#include "platform/WindowManager.h"
#include "ui/AssetImageProvider.h"
#include "ui/BlurredImageProvider.h"
#include "ui/RoundedImageProvider.h"
#include "Zone.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QQmlEngine>
#include <QQmlFileSelector>
#include <QCoreApplication>
#include <QCoroTimer>
#include <QPointer>
#include <QQuickView>
#include <QTimer>

using namespace Qt::StringLiterals;

using namespace std::chrono_literals;

namespace {

const QUrl kRootView(u"qrc:/qt/qml/Skyvane/core/SkyvaneApp.qml"_s);

void logCaught(const QString& context)
{
    ErrorLog::_logError(errorText(std::current_exception()), std::nullopt, context);
}

// The first frame needs only the splash screen's title face; the rest is loaded right after it.
const QString kFirstFrameFont = u":/assets/fonts/Montserrat_700Bold.ttf"_s;

void addFont(const QString& path)
{
    if (AppAssets::addFont(path).isEmpty())
        qCWarning(lcApp, "Cannot load font %s", qPrintable(path));
}

// Qt draws an emoji in colour only from a colour face, and its own fallback picks a monochrome
// one: the program's text faces fall back to the colour face first for the characters they lack.
// (Not the system's default face: it would then take its spaces and digits from the emoji face.)
void preferColourEmoji()
{
    const QString emoji = u"Noto Color Emoji"_s;
    if (!QFontDatabase::hasFamily(emoji))
        return;
    for (const QString& family : {u"Montserrat"_s, u"Lato"_s, u"Poppins"_s})
        if (!QFont::substitutes(family).contains(emoji))
            QFont::insertSubstitution(family, emoji);
}

// Both window actions give up when the window has gone while they waited.
QCoro::Task<> readyAction(QPointer<QQuickView> view, WindowManager* wm)
{
    try {
        wm->show();
        wm->focus();
    } catch (...) {
        logCaught(u"windowManager.show/focus"_s);
    }
    co_await QCoro::sleepFor(150ms);
    if (!view)
        co_return;
    try {
        wm->setFullScreen(true);
    } catch (...) {
        logCaught(u"windowManager.setFullScreen"_s);
        try {
            wm->maximize();
        } catch (...) {
            logCaught(u"windowManager.maximize"_s);
        }
    }
}

QCoro::Task<> afterFirstFrame(QPointer<QQuickView> view, WindowManager* wm)
{
    co_await QCoro::sleepFor(150ms);
    if (!view)
        co_return;
    try {
        wm->setFullScreen(true);
        wm->focus();
    } catch (...) {
        logCaught(u"postFrame fullscreen/focus"_s);
    }
}

} // namespace

namespace AppMain {

void loadFonts(bool all)
{
    static bool first = false;
    static bool rest = false;
    if (!first) {
        first = true;
        addFont(kFirstFrameFont);
        preferColourEmoji();
    }
    if (!all || rest)
        return;
    rest = true;
    QDirIterator it(u":/assets/fonts"_s, {u"*.ttf"_s}, QDir::Files);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path != kFirstFrameFont)
            addFont(path);
    }
    preferColourEmoji();
}

void prepareEngine(QQmlEngine* engine)
{
    loadFonts(false);
    // The view modules loaded at first use are found in the library's folder (searched after the
    // modules already in the resources: the last path added comes first).
    engine->addImportPath(AppDirectories::library() + u"/qml"_s);
    engine->addImportPath(u"qrc:/qt/qml"_s);
    if (!engine->networkAccessManagerFactory())
        engine->setNetworkAccessManagerFactory(QmlNetworkAccess::instance());
    if (!engine->imageProvider(AssetImageProvider::kId))
        engine->addImageProvider(AssetImageProvider::kId, new AssetImageProvider);
    if (!engine->imageProvider(BlurredImageProvider::kId))
        engine->addImageProvider(BlurredImageProvider::kId, new BlurredImageProvider);
    if (!engine->imageProvider(RoundedImageProvider::kId))
        engine->addImageProvider(RoundedImageProvider::kId, new RoundedImageProvider);
    // Qt Quick's own dialogs come in the controls' style ("+Material" files) only through a
    // file selector; without one the file dialog is the Basic one, light, around dark controls.
    if (!engine->findChild<QQmlFileSelector*>(QString(), Qt::FindDirectChildrenOnly))
        new QQmlFileSelector(engine, engine);
}

bool main(QQuickView* view, WindowManager* wm)
{
    QQmlEngine* engine = view->engine();
    prepareEngine(engine);

    ErrorLog::_initLogging();

    engine->setOutputWarningsToStandardError(false);
    QObject::connect(engine, &QQmlEngine::warnings, engine, [](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors) {
            qCWarning(lcApp).noquote() << error.toString();
            std::optional<QString> where;
            if (error.url().isValid())
                where = error.url().toString() + u':' + QString::number(error.line()) + u':'
                        + QString::number(error.column());
            ErrorLog::_logError(error.description(), where, u"ViewError"_s);
        }
    });

    Zone::spawn(SqlDatabase::installDesktopFactory());

    try {
        wm->ensureInitialized();
    } catch (...) {
        logCaught(u"windowManager.ensureInitialized"_s);
    }

    try {
        wm->waitUntilReadyToShow(WindowManager::TitleBarStyle::Normal,
                                 [view, wm] { Zone::spawn(readyAction(view, wm)); });
    } catch (...) {
        Zone::report(std::current_exception());
        return false;
    }

    // The cloud's store goes before the application object does.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { CloudApp::install(nullptr); });

    view->setSource(kRootView);
    if (view->status() != QQuickView::Ready || !view->rootObject())
        return false;

    QObject::connect(view, &QQuickWindow::frameSwapped, view, [view, wm] {
        Zone::spawn(afterFirstFrame(view, wm));
        QTimer::singleShot(0, [] { loadFonts(true); });
    }, Qt::SingleShotConnection);
    return true;
}

} // namespace AppMain

extern "C" Q_DECL_EXPORT bool skyvane_app_main(SkyvaneEntryArgs* args)
{
    // The entry arguments are not read by the application.
    args->uncaughtHandler = [](std::exception_ptr error) { Zone::report(error); };
    auto* windowManager = new QtWindowManager(args->view);
    WindowManager::setInstance(windowManager);
    QObject::connect(args->view, &QObject::destroyed, [windowManager] {
        if (WindowManager::instance() == windowManager)
            WindowManager::setInstance(nullptr);
        delete windowManager;
    });
    return AppMain::main(args->view, windowManager);
}
