#include "app/AppPaths.h"

namespace quelmar {

std::string AppIniPath() { return ExecutableFolder() + "Quelmar.ini"; }
std::string HelpFilePath() { return ExecutableFolder() + "Quelmar.chm"; }
std::string DefaultBackupFolder() { return ExecutableFolder() + "Backups"; }

}  // namespace quelmar
