#include "WindowManager.h"

#include <QPointer>
#include <QWindow>

namespace {
WindowManager* s_instance = nullptr;
}

WindowManager* WindowManager::instance()
{
    return s_instance;
}

void WindowManager::setInstance(WindowManager* manager)
{
    s_instance = manager;
}

QWindow* QtWindowManager::window()
{
    if (!m_window)
        throw WindowManagerError("the window manager has no window");
    return m_window;
}

void QtWindowManager::ensureInitialized()
{
    window();
}

void QtWindowManager::waitUntilReadyToShow(TitleBarStyle, std::function<void()> ready)
{
    // The title bar is drawn by the application. The window is ready once the event loop runs;
    // if it is destroyed before, nothing happens.
    QWindow* w = window();
    if (ready)
        QMetaObject::invokeMethod(w, std::move(ready), Qt::QueuedConnection);
}

void QtWindowManager::show()
{
    window()->show();
}

void QtWindowManager::focus()
{
    window()->requestActivate();
}

void QtWindowManager::setFullScreen(bool fullScreen)
{
    QWindow* w = window();
    if (fullScreen == w->windowStates().testFlag(Qt::WindowFullScreen))
        return;
    if (fullScreen) {
        m_beforeFullScreen = w->windowStates() & ~Qt::WindowMinimized;
        if (m_beforeFullScreen == Qt::WindowNoState)
            m_normalSize = w->size();
        pinSize(std::nullopt);
        w->showFullScreen();
    } else if (m_beforeFullScreen.testFlag(Qt::WindowMaximized)) {
        w->showMaximized();
    } else {
        w->showNormal();
        pinSize(m_pinnedSize);
    }
}

void QtWindowManager::pinSize(std::optional<QSize> size)
{
    QWindow* w = window();
    w->setMinimumSize(size.value_or(QSize(0, 0)));
    w->setMaximumSize(size.value_or(QSize((1 << 24) - 1, (1 << 24) - 1)));
}

bool QtWindowManager::isFullScreen()
{
    return window()->windowStates().testFlag(Qt::WindowFullScreen);
}

void QtWindowManager::maximize()
{
    window()->showMaximized();
}

void QtWindowManager::unmaximize()
{
    window()->showNormal();
}

bool QtWindowManager::isMaximized()
{
    return window()->windowStates().testFlag(Qt::WindowMaximized);
}

void QtWindowManager::minimize()
{
    window()->showMinimized();
}

void QtWindowManager::close()
{
    window()->close();
}

void QtWindowManager::startDragging()
{
    window()->startSystemMove();
}

void QtWindowManager::setAlwaysOnTop(bool onTop)
{
    // A flag of a shown window changes in place: show() would also be showNormal(), which takes
    // the window out of full screen.
    window()->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

bool QtWindowManager::isAlwaysOnTop()
{
    return window()->flags().testFlag(Qt::WindowStaysOnTopHint);
}

void QtWindowManager::setResizable(bool resizable)
{
    QWindow* w = window();
    const bool full = w->windowStates().testFlag(Qt::WindowFullScreen);
    // In full screen the window keeps the size it will have again when it leaves it.
    const QSize size = full && m_normalSize.isValid() ? m_normalSize : w->size();
    m_pinnedSize = resizable ? std::nullopt : std::optional<QSize>(size);
    if (!full)
        pinSize(m_pinnedSize);
}

bool QtWindowManager::isResizable()
{
    return !m_pinnedSize.has_value();
}
