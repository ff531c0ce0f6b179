// ConsoleArguments.h — the console program's arguments, read from the wide command line so that
// names and paths in any language arrive whole, then converted once into the program's text.
#pragma once
#include <string>
#include <vector>

namespace quelmar {

// The arguments after the program's own name, split as the C runtime splits them
// (CommandLineToArgvW: quotes group, backslashes before a quote escape it).
std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine);
// The same for the running process.
std::vector<std::string> ProcessArguments();

}  // namespace quelmar
