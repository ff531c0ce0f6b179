// CommandSearch.h — locating a file the way a command search does: the text as it stands (a name
// without a folder is looked for in the current folder), without its surrounding double quotes,
// then in each folder of the PATH environment variable, and, for names that carry trailing words,
// again with the words cut off one by one from the end. The install check asks whether an
// uninstall command names a file; the library analysis asks where an imported module lies.
#pragma once
#include <string>

#include "inventory/FileProbe.h"

namespace quelmar {

// The text when a file (not a folder) exists at it, else the text without one leading and one
// trailing double quote when a file exists there, else ""; "" for a blank text.
std::string ExistingFile(const std::string& text, const FileProbe& probe = FileProbe());

// ExistingFile of the name, else of each PATH folder (a backslash appended where missing)
// followed by the name, in PATH order; "" when nowhere.
std::string FindInPath(const std::string& name, const FileProbe& probe = FileProbe());

// FindInPath of the name, then of the name cut before its last space, again and again; "" for a
// blank name or when nothing is found.
std::string ResolveModule(const std::string& name, const FileProbe& probe = FileProbe());

}  // namespace quelmar
