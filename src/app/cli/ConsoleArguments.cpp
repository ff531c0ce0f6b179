#include "app/cli/ConsoleArguments.h"

#include <windows.h>
#include <shellapi.h>

#include "win/WideText.h"

namespace quelmar {

std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine) {
    std::vector<std::string> arguments;
    // An empty line would give the running program's path as its only argument.
    if (!commandLine || !*commandLine) return arguments;
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(commandLine, &count);
    if (!argv) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(FromWide(argv[i]));
    LocalFree(argv);
    return arguments;
}

std::vector<std::string> ProcessArguments() { return ArgumentsFromCommandLine(GetCommandLineW()); }

}  // namespace quelmar
