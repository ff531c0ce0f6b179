// ChildFolders.h — the names of the folders directly inside a folder.
#pragma once
#include <string>
#include <vector>

namespace quelmar {

// The real folders directly inside `folder`, by name; links (reparse points) are left out, so a
// walk built on it never leaves the tree it was given.
std::vector<std::string> ChildFolders(const std::string& folder);

}  // namespace quelmar
