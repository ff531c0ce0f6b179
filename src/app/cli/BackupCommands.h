// BackupCommands.h — the console's commands on backups: listing the program backups, restoring and
// deleting one, and the whole-registry backup and its restore. They do what the Backups and
// Settings pages do, through the same functions, and speak through exit codes.
#pragma once
#include "app/cli/ArgumentParser.h"
#include "app/cli/CliOutput.h"
#include "app/cli/ExitCode.h"

namespace quelmar {

ExitCode BackupsCommand(const ParsedCommand& command, CliOutput& out);
ExitCode RestoreCommand(const ParsedCommand& command, CliOutput& out);
ExitCode DeleteBackupCommand(const ParsedCommand& command, CliOutput& out);
ExitCode BackupRegistryCommand(const ParsedCommand& command, CliOutput& out);
ExitCode RestoreRegistryCommand(const ParsedCommand& command, CliOutput& out);

}  // namespace quelmar
