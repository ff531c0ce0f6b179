// SharedValueFindings.h — values of shared keys (SharedDLLs, MUICache, Installer\Folders and the
// like) are named by paths of every program's files: after both scans, such a value stays a
// finding only when the path it names lies inside a folder found for this uninstall
// (MayBeValueFinding). The registry scan runs beside the file scan, so this is a step of its own.
#pragma once
#include "base/StringList.h"
#include "discovery/RegFinding.h"

namespace quelmar {

void DropSharedValuesOutsideFoundFolders(RegFindingList& values, const StringList& foundFolders);

}  // namespace quelmar
