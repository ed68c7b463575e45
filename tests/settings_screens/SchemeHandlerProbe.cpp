// Prints whether the desktop has a handler for the scheme given, as a fresh process
// sees it (GIO reads the XDG folders once per process).
#include <cstdio>

#include "platform/services/SchemeHandlers.h"

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::puts(platform::SchemeHandlers::hasHandler(QString::fromLocal8Bit(argv[1])) ? "yes" : "no");
    return 0;
}
