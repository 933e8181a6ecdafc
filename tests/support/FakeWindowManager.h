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

    void ensureInitialized() override { record(u"ensureInitialized"_qs); }
    void waitUntilReadyToShow(TitleBarStyle, std::function<void()> ready) override
    {
        record(u"waitUntilReadyToShow"_qs);
        QTimer::singleShot(0, std::move(ready));
    }
    void show() override { record(u"show"_qs); }
    void focus() override { record(u"focus"_qs); }
    void setFullScreen(bool on) override
    {
        record(on ? u"setFullScreen(true)"_qs : u"setFullScreen(false)"_qs);
        fullScreen = on;
    }
    bool isFullScreen() override { return fullScreen; }
    void maximize() override
    {
        record(u"maximize"_qs);
        maximized = true;
    }
    void unmaximize() override
    {
        record(u"unmaximize"_qs);
        maximized = false;
    }
    bool isMaximized() override { return maximized; }
    void minimize() override { record(u"minimize"_qs); }
    void close() override { record(u"close"_qs); }
    void startDragging() override { record(u"startDragging"_qs); }
    void setAlwaysOnTop(bool on) override
    {
        record(on ? u"setAlwaysOnTop(true)"_qs : u"setAlwaysOnTop(false)"_qs);
        alwaysOnTop = on;
    }
    bool isAlwaysOnTop() override { return alwaysOnTop; }
    void setResizable(bool on) override
    {
        record(on ? u"setResizable(true)"_qs : u"setResizable(false)"_qs);
        resizable = on;
    }
    bool isResizable() override { return resizable; }

private:
    void record(const QString& call)
    {
        calls << call;
        const QString name = call.section(u'(', 0, 0);
        if (failing.contains(name) || failing.contains(call))
            throw WindowManagerError((call + u" failed"_qs).toStdString());
    }
};
