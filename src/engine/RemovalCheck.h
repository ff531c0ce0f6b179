// RemovalCheck.h — what of a finished removal is still there: the findings the backup held that
// exist after the removal ran (a file in use, a key the system refused, a protected place the
// removal passed over). The removal itself reports nothing per item.
#pragma once
#include <string>
#include <vector>

#include "backup/BackupThread.h"

namespace quelmar {

// The text of every file, shortcut, folder, registry key and value of `backup` that still exists.
std::vector<std::string> RemnantsStillPresent(const BackupResult& backup);

}  // namespace quelmar
