/*
 * Replaces the real window with a log and four independent flags that tests can preset or read.
 * Each operation is logged by record() before its flag changes, so one made to fail is still
 * listed in `calls` while its flag keeps the old value. The state queries read the flags and leave
 * no entry in the log.
 */
#pragma once
#include "platform/WindowManager.h"

#include <QSet>
#include <QStringList>
#include <QTimer>

// Records each window operation; an operation named in `failing` throws instead.
class FakeWindowManager : public WindowManager {
public:
    QStringList calls;
    QSet<QString> failing;
    bool fullScreen = false;
    bool maximized = false;
    bool alwaysOnTop = false;
    bool resizable = true;

    void ensureInitialized() override { record(QStringLiteral("ensureInitialized")); }
    void waitUntilReadyToShow(TitleBarStyle, std::function<void()> ready) override
    {
        record(QStringLiteral("waitUntilReadyToShow"));
        // The callback runs from the event loop after this call has returned, so a test must
        // process events to see it. If record() throws, it is not scheduled.
        QTimer::singleShot(0, std::move(ready));
    }
    void show() override { record(QStringLiteral("show")); }
    void focus() override { record(QStringLiteral("focus")); }
    void setFullScreen(bool on) override
    {
        record(on ? QStringLiteral("setFullScreen(true)") : QStringLiteral("setFullScreen(false)"));
        fullScreen = on;
    }
    bool isFullScreen() override { return fullScreen; }
    void maximize() override
    {
        record(QStringLiteral("maximize"));
        maximized = true;
    }
    void unmaximize() override
    {
        record(QStringLiteral("unmaximize"));
        maximized = false;
    }
    bool isMaximized() override { return maximized; }
    void minimize() override { record(QStringLiteral("minimize")); }
    void close() override { record(QStringLiteral("close")); }
    void startDragging() override { record(QStringLiteral("startDragging")); }
    void setAlwaysOnTop(bool on) override
    {
        record(on ? QStringLiteral("setAlwaysOnTop(true)") : QStringLiteral("setAlwaysOnTop(false)"));
        alwaysOnTop = on;
    }
    bool isAlwaysOnTop() override { return alwaysOnTop; }
    void setResizable(bool on) override
    {
        record(on ? QStringLiteral("setResizable(true)") : QStringLiteral("setResizable(false)"));
        resizable = on;
    }
    bool isResizable() override { return resizable; }

private:
    void record(const QString& call)
    {
        calls << call;
        // An entry in `failing` may be a bare name or a whole call: "setFullScreen" refuses both
        // directions, while "setFullScreen(true)" refuses entering full screen and still lets the
        // window leave it.
        const QString name = call.section(u'(', 0, 0);
        if (failing.contains(name) || failing.contains(call))
            throw WindowManagerError((call + QStringLiteral(" failed")).toStdString());
    }
};
