#pragma once
// The UI engine carried by the application library: loaded from the project's library path,
// relative to the program's own folder, when the first view is created.
#include "EngineEmbedding.h"

class LibraryEngine : public EngineEmbedding {
public:
    std::unique_ptr<EngineViewController> CreateViewController(int width, int height,
                                                               const WindowsEngineProject& project) override;
    UINT GetDpiForMonitor(HMONITOR monitor) override;
};

// The program's folder, with a trailing backslash.
std::wstring ProgramFolder();
