// ListCommand.h — `list`: the installed programs, read by the same code as the window's list.
#pragma once
#include <optional>
#include <vector>

#include "app/cli/CliCommands.h"
#include "app/cli/ProgramListing.h"
#include "inventory/ProgramRecord.h"

namespace quelmar {

// Every program the window's list shows, in the console's order; with `all`, also those the
// window hides.
std::vector<ListedProgram> ListedPrograms(bool all);

// The program of that entry as `list` shows it; nothing when the entry is not listed.
std::optional<ListedProgram> ListedProgramOf(const ProgramRecord& program);

ExitCode ListCommand(const ParsedCommand& command, CliOutput& out);

}  // namespace quelmar
