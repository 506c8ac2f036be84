// lesson-check: the checks of the lesson's tests, as a program. See cli.h.
#include <iostream>
#include <string>
#include <vector>

#include "cli.h"
#include "files.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

// The arguments as UTF-8. On Windows, main's are in the ANSI code page, which
// may not hold a path's letters, so they are read as Windows keeps them.
std::vector<std::string> arguments([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
    std::vector<std::string> args;
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; i < count; ++i) {
        args.push_back(check::utf8(std::filesystem::path(wide[i])));
    }
    LocalFree(wide);
#else
    args.assign(argv + 1, argv + argc);
#endif
    return args;
}

} // namespace

int main(int argc, char** argv) { return check::runCli(arguments(argc, argv), std::cout); }
