#pragma once
// The checks' engine: each view is a PlainChildView; failures are chosen per engine.
#include "EngineEmbedding.h"
#include "PlainChildView.h"

struct PlainChildEngine : EngineEmbedding {
    enum class Failure { None, NoEngine, NoView };

    std::unique_ptr<EngineViewController> CreateViewController(int width, int height,
                                                               const WindowsEngineProject& project) override;
    UINT GetDpiForMonitor(HMONITOR monitor) override;

    Failure failure = Failure::None;
    UINT dpi = 96;
    std::vector<HMONITOR> dpiAskedFor;
    PlainChildView* lastView = nullptr;       // valid while its controller lives
    WindowsEngineProject lastProject;
    std::function<void(PlainChildView&)> onFrame; // run after each view's first frame
    int controllersAlive = 0;
};
