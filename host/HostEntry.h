#pragma once
#include <string>
#include <vector>

// Creates the window in the program's data folder setting and runs until it is closed.
// Returns the process exit code.
int RunHost(std::vector<std::string> arguments);
