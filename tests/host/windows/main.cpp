// Runs one group of the Win32 host's checks: text, window or theme <dark|light|unchanged>.
#include "Check.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("usage: windows_host_checks text | window | theme <dark|light|unchanged>\n");
        return 2;
    }
    return check::run(argv[1]);
}
