// UninstallCommands.h — `uninstall` and `folder-uninstall`: the window's uninstall sequence with
// the console as its view. The exit code tells a script how it ended.
#pragma once
#include <string>
#include <vector>

#include "app/cli/ArgumentParser.h"
#include "app/cli/CliOutput.h"
#include "app/cli/ExitCode.h"
#include "inventory/ProgramRecord.h"

namespace quelmar {

// The listed programs `name` picks: the entry of that subkey name when there is one, else every
// entry of that display name, else every entry whose display name without its trailing version
// ("version 1.2", "1.2 (x64)") is that name (ASCII letter case ignored).
std::vector<ProgramRecord> ProgramsNamed(const std::string& name, const std::vector<ProgramRecord>& listed);

ExitCode UninstallCommand(const ParsedCommand& command, CliOutput& out);
ExitCode FolderUninstallCommand(const ParsedCommand& command, CliOutput& out);
// `leftovers`: the leftovers of programs already gone, listed, or with --remove backed up and removed.
ExitCode LeftoversCommand(const ParsedCommand& command, CliOutput& out);

}  // namespace quelmar
