#include "cli/messages.h"

#include <cstdio>
#include <filesystem>

void PrintUsage() {
    std::fputs("usage: mendora-cli info FILE\n"
               "  info FILE   print the picture's size, depth and resolution\n",
               stderr);
}

void PrintOpenFailure(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    std::fprintf(stderr, "Can't open file \"%s\" or unknown format::\n", name.c_str());
}
