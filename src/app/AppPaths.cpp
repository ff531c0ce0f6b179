/*
 * Builds the program's file paths by appending a fixed name to ExecutableFolder(), whose result
 * has to end in a backslash because none is added here.
 */
#include "app/AppPaths.h"

namespace quelmar {

std::string AppIniPath() { return ExecutableFolder() + "Quelmar.ini"; }
std::string HelpFilePath() { return ExecutableFolder() + "Quelmar.chm"; }
std::string DefaultBackupFolder() { return ExecutableFolder() + "Backups"; }
std::string IgnoreFilePath() { return ExecutableFolder() + "Quelmar.ign"; }
std::string RestoreWorkFolder() { return ExecutableFolder() + "Backups2"; }
BackupStore ProgramBackupStore() { return BackupStore(DefaultBackupFolder(), AppIniPath()); }

}  // namespace quelmar
