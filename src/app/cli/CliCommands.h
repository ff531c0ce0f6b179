// CliCommands.h — the commands of quelmar-cli: one row of the table per command (its name,
// operands, options and help texts, and the function that runs it), and the program's run.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "app/cli/ArgumentParser.h"
#include "app/cli/CliOutput.h"
#include "app/cli/ExitCode.h"

namespace quelmar {

inline constexpr const char* kCliProgramName = "quelmar-cli";

// Runs one parsed command. Results go to Out; every failure gets a line on Err.
using CommandFunction = ExitCode (*)(const ParsedCommand& command, CliOutput& out);

struct CliCommand {
    CommandDefinition Definition;
    CommandFunction Run;
};

std::span<const CliCommand> CliCommands();

// The whole program after reading its arguments (those after its name, in the program's text):
// the help texts, a bad usage (exit code 2) or the command's own exit code. An error that escapes
// a command ends it with exit code 1 and its message on Err.
int RunCli(const std::vector<std::string>& arguments, CliOutput& out);

}  // namespace quelmar
