/*
 * Opens a frameless view, runs the application library in it and reveals it at its first frame.
 * Create places the view and calls OnCreate, which fills the plugin registry before runEntryPoint,
 * because the entry point receives both the view and the registry. If any of this fails, Create
 * tears down what exists and returns false. Destroy serves that case, a repeated Create and the
 * destructor alike.
 */
#include "HostWindow.h"

#include "HostApplication.h"
#include "WindowGeometry.h"

#include <QCursor>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQuickView>
#include <QScreen>
#include <cstdio>

#ifdef _WIN32
#include "windows/WindowsHost.h"
#endif

namespace {

// A point outside every monitor falls back to the primary screen, which is null when there is no
// screen at all.
QScreen* screenAt(QPoint point)
{
    if (QScreen* screen = QGuiApplication::screenAt(point))
        return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

HostWindow::HostWindow(EngineProject project) : m_project(std::move(project)) {}

HostWindow::~HostWindow()
{
    Destroy();
}

bool HostWindow::Create(const QString& title, QPoint origin, QSize size)
{
    // A repeated Create must first join the earlier font thread, since assigning to a std::thread
    // that is still joinable ends the process.
    Destroy();
    // The system's font list takes a while to read: read it while the view is made and the
    // library loads.
    m_fontWarmUp = std::thread([] { QFontDatabase::families(); });

    QScreen* originScreen = screenAt(origin);
    if (!originScreen)
        return false;
    const double ratio = originScreen->devicePixelRatio();
    // The scaling needs the physical DPI: 96 logical at a ratio of 1.5 gives 144. The view's
    // geometry is in device-independent pixels, hence the division by the ratio below.
    const QRect physical =
        ScaleRectForDpi(origin, size, originScreen->logicalDotsPerInch() * ratio);

    m_view = std::make_unique<QQuickView>();
    m_view->setTitle(title);
    m_view->setFlags(Qt::Window | Qt::FramelessWindowHint);
    m_view->setResizeMode(QQuickView::SizeRootObjectToView);
    m_view->setColor(Qt::black);
    m_view->setGeometry(QRect(physical.topLeft() / ratio, physical.size() / ratio));

    // Centring on the cursor's screen replaces the position derived from origin; the size stays.
    QScreen* cursorScreen = screenAt(QCursor::pos());
    if (cursorScreen)
        m_view->setPosition(CentreInWorkArea(m_view->size(), cursorScreen->availableGeometry()));

    // HostApplication turns off Qt's own quit on the last close, so this handler is what ends the
    // event loop.
    QObject::connect(qGuiApp, &QGuiApplication::lastWindowClosed, this, [this] {
        if (m_quitOnClose)
            QCoreApplication::exit(0);
    });

    if (!OnCreate()) {
        Destroy();
        return false;
    }
#ifdef _WIN32
    UpdateTheme(m_view.get());
#endif
    return true;
}

bool HostWindow::OnCreate()
{
    m_plugins = std::make_unique<PluginRegistry>();
    RegisterPlugins(*m_plugins, m_view.get());
    if (!runEntryPoint())
        return false;

    // The window renders while transparent and becomes visible with its first frame.
    QObject::connect(m_view.get(), &QQuickWindow::frameSwapped, this, [this] { Show(); },
                     Qt::SingleShotConnection);
    // Opacity is used instead of hiding because a hidden window renders no frame, and frameSwapped
    // would not arrive.
    m_view->setOpacity(0.0);
    m_view->show();
    m_view->update();
    return true;
}

bool HostWindow::runEntryPoint()
{
    m_library.setFileName(m_project.libraryPath);
    if (!m_library.load()) {
        std::fprintf(stderr, "Cannot load %s: %s\n", qPrintable(m_project.libraryPath),
                     qPrintable(m_library.errorString()));
        return false;
    }
    auto entry = reinterpret_cast<SkyvaneEntryFn>(m_library.resolve(kSkyvaneEntrySymbol));
    if (!entry) {
        std::fprintf(stderr, "%s has no entry point\n", qPrintable(m_project.libraryPath));
        return false;
    }
    // The pointers refer to the strings in m_project.entryArguments, so those must stay unchanged
    // while the library may use them.
    m_argv.clear();
    for (const std::string& arg : m_project.entryArguments)
        m_argv.push_back(arg.c_str());
    m_entry = SkyvaneEntryArgs{};
    m_entry.view = m_view.get();
    m_entry.plugins = m_plugins.get();
    m_entry.args = m_argv.data();
    m_entry.argCount = int(m_argv.size());
    const bool ok = entry(&m_entry);
    // The handler is installed whatever the entry point returned; a null one makes HostApplication
    // write to stderr instead.
    HostApplication::setUncaughtHandler(m_entry.uncaughtHandler);
    return ok;
}

bool HostWindow::Show()
{
    if (!m_view)
        return false;
    const bool wasShown = m_view->opacity() > 0.0;
    m_view->setOpacity(1.0);
    if (!m_view->isVisible())
        m_view->show();
    if (!wasShown)
        emit shown();
    return wasShown;
}

void HostWindow::Destroy()
{
    OnDestroy();
}

void HostWindow::OnDestroy()
{
    if (m_fontWarmUp.joinable())
        m_fontWarmUp.join();
    // Moving the view out first makes m_view null during its destruction, so a Show arriving then
    // returns early. The plugins go last and outlive the view.
    if (auto view = std::move(m_view))
        view.reset();
    m_plugins.reset();
}
