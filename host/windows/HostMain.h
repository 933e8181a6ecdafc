#pragma once
// The program's run: COM, the engine project, the window and the message loop.
#include "EngineEmbedding.h"

#include <windows.h>

// Gets the thread's next message; GetMessageW in the program.
using MessageGetter = BOOL (*)(MSG* message, HWND window, UINT first, UINT last);

// Returns the process exit code: 1 when the window cannot be created, 0 once it is closed (or
// getting a message fails).
int RunHost(EngineEmbedding& engine, MessageGetter getMessage = ::GetMessageW);
