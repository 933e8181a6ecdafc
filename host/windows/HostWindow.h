#pragma once
// The program's window with the UI engine inside: created hidden, shown on the engine's first
// frame.
#include "EngineEmbedding.h"
#include "Win32Window.h"

#include <memory>

class HostWindow : public Win32Window {
public:
    HostWindow(const WindowsEngineProject& project, EngineEmbedding& engine);
    ~HostWindow() override;

protected:
    bool OnCreate() override;
    void OnDestroy() override;
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept override;

private:
    WindowsEngineProject project_;
    EngineEmbedding& engine_;
    std::unique_ptr<EngineViewController> controller_;
};

// Registers the host-side plugins with the engine, in their fixed order.
void RegisterPlugins(EngineViewController& controller);
