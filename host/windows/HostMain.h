#pragma once
// The program's run: COM, the engine project, the window and the message loop.
#include "EngineEmbedding.h"

// Returns the process exit code: 1 when the window cannot be created, 0 once it is closed.
int RunHost(EngineEmbedding& engine);
