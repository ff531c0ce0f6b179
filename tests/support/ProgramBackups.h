// Cleaning up after tests that uninstall through the program's own backup store, and listing a
// folder tree to compare it before and after.
#pragma once
#include <set>
#include <string>

namespace quelmar::test {

// Deletes the backup listed under `name` in the program's store, when there is one.
void DropProgramBackup(const std::string& name);

// The full paths of every file and folder below `folder`, links not entered.
std::set<std::string> TreeBelow(const std::string& folder);

}  // namespace quelmar::test
