// CommandLine.h — the arguments of a command line as the program reads them: blanks separate
// arguments, double quotes group (and are dropped), backslashes are plain characters, so a quoted
// folder with a trailing backslash stays a folder.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

// Argument `index` (0 = the program itself); "" when there are fewer arguments.
std::string ParamStr(std::string_view commandLine, int index);

// Everything after the program's own name, as written (for starting the program again).
std::string ArgumentsAfterProgram(std::string_view commandLine);

}  // namespace quelmar
