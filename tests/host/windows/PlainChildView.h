#pragma once
// A stand-in for the UI engine's view: a plain child window that "renders" a frame when asked
// to redraw, running the next-frame callback from its own message, as an engine would.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class PlainChildView {
public:
    PlainChildView(int width, int height);
    ~PlainChildView();

    HWND window() const { return window_; }
    void registerPlugin(const char* name) { plugins.emplace_back(name); }
    void setNextFrameCallback(std::function<void()> callback) { next_frame_ = std::move(callback); }
    void forceRedraw();

    std::vector<std::string> plugins;
    int createdWidth;
    int createdHeight;
    int framesRendered = 0;
    int fontReloads = 0;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    void renderFrame();

    HWND window_ = nullptr;
    std::function<void()> next_frame_;
};
