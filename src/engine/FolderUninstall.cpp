#include "engine/FolderUninstall.h"

namespace quelmar {

// The folder uninstall needs the scans, the backup and the removal; until those are in place a
// folder on the command line is accepted and left alone.
void UninstallFolder(TQuelmarMainForm&, const std::string&) {}

}  // namespace quelmar
