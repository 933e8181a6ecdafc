#pragma once
#include <QString>
#include <cstdio>

namespace Console {

// Prints one line on the program's standard output, as it stands, and flushes it at once, so
// that the line is there even if the program ends next.
inline void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace Console
