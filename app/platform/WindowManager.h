#pragma once
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWindow>
#include <functional>
#include <optional>
#include <stdexcept>

// Operations on the program's window. Each throws WindowManagerError when it cannot be done.
class WindowManager {
public:
    enum class TitleBarStyle { Normal, Hidden };

    virtual ~WindowManager() = default;
    virtual void ensureInitialized() = 0;
    // Applies the title-bar style, then runs `ready` once the window can be shown.
    virtual void waitUntilReadyToShow(TitleBarStyle style, std::function<void()> ready) = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isFullScreen() = 0;
    virtual void maximize() = 0;
    virtual void unmaximize() = 0;
    virtual bool isMaximized() = 0;
    virtual void minimize() = 0;
    virtual void close() = 0;
    virtual void startDragging() = 0;
    virtual void setAlwaysOnTop(bool onTop) = 0;
    virtual bool isAlwaysOnTop() = 0;
    virtual void setResizable(bool resizable) = 0;
    virtual bool isResizable() = 0;

    // The process-wide instance (the Qt one unless a test installs another).
    static WindowManager* instance();
    static void setInstance(WindowManager* manager);
};

class WindowManagerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The window manager of a Qt window.
class QtWindowManager : public WindowManager {
public:
    explicit QtWindowManager(QWindow* window) : m_window(window) {}
    void ensureInitialized() override;
    void waitUntilReadyToShow(TitleBarStyle style, std::function<void()> ready) override;
    void show() override;
    void focus() override;
    void setFullScreen(bool fullScreen) override;
    bool isFullScreen() override;
    void maximize() override;
    void unmaximize() override;
    bool isMaximized() override;
    void minimize() override;
    void close() override;
    void startDragging() override;
    void setAlwaysOnTop(bool onTop) override;
    bool isAlwaysOnTop() override;
    void setResizable(bool resizable) override;
    bool isResizable() override;

private:
    QWindow* window();
    void pinSize(std::optional<QSize> size);
    QPointer<QWindow> m_window;
    Qt::WindowStates m_beforeFullScreen = Qt::WindowNoState;
    // The size of the window before it last went full screen from its normal state.
    QSize m_normalSize;
    // A window that is not resizable keeps this size; full screen lifts the pin meanwhile.
    std::optional<QSize> m_pinnedSize;
};
