// FindingPruning.h — the thinning of an uninstall's findings that needs the system: values that go
// with a found key, and the user's ignore file "Quelmar.ign" (the text rules are in SearchTerms.h).
#pragma once
#include <string>
#include <vector>

#include "base/StringList.h"
#include "discovery/RegFinding.h"

namespace quelmar {

// Drops from `values` every value whose key lies in one of `keys` by the rule of IsNestedFinding:
// the value's root name and key path with a final backslash, against each key's root name and
// key path. The parts are used, never the text split again: a value named by a path holds
// backslashes of its own.
void RemoveNestedFindings(RegFindingList& values, const RegFindingList& keys);

// One finding once: a file that is also a found shortcut is the shortcut; a key or value found
// under HKEY_USERS\<the current user's SID> (or its "_Classes" hive) that was also found under
// HKEY_CURRENT_USER (its Software\Classes) is the latter; one found under Software\Wow6432Node\Classes
// that was also found under Software\Classes\Wow6432Node (the same key) is the latter.
void DropRepeatedFindings(StringList& files, const StringList& shortcuts, RegFindingList& keys, RegFindingList& values);

// The current user's SID as text ("S-1-5-21-..."); "" when it cannot be read.
std::string CurrentUserSidText();

// The lines of the ignore file at `path` (ParseIgnoreLines), "{My Documents}" standing for the
// user's documents folder. None when the file is missing, locked or unreadable: that is the same
// as an empty file.
std::vector<std::string> ReadIgnoreFile(const std::string& path);

}  // namespace quelmar
