// ReferenceFindings.h — the registry entries that exist only to point at a program's files, found
// by what they point at rather than by their names: its App Paths keys, the file types whose open
// command runs it (the ProgID, the extensions that name only that ProgID, their OpenWithProgids
// values), its Applications\<exe> key, the MUICache, SharedDLLs (counted once), compatibility and
// Installer\Folders values named by its files, and the Run values that start it. Names say nothing here: "Acme.Document" or ".qmx" hold
// no search term, yet they are the program's leftovers when their command runs its executable.
#pragma once
#include <windows.h>

#include <map>
#include <string>

#include "discovery/FindingEvidence.h"
#include "discovery/RegFinding.h"

namespace quelmar {

class ProtectedPlaces;

// Adds to `keys` and `values` every such entry of HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE whose
// command or path lies in `ownedFolder`, and records each one's evidence in `evidence` (by its
// text). Nothing without an owned folder; never a protected key.
void AddReferencingFindings(const std::string& ownedFolder, const ProtectedPlaces& places, RegFindingList& keys,
                            RegFindingList& values, std::map<std::string, Evidence>& evidence);

}  // namespace quelmar
