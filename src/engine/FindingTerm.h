// FindingTerm.h — the search term a finding was found by, shown when the findings of an uninstall
// are reviewed: the first term by which the scans' own matching rules (LeftoverMatch.h) take it.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

#include "discovery/LeftoverMatch.h"

namespace quelmar {

enum class FindingKind { File, Folder, Shortcut, RegistryKey, RegistryValue };

// `what` is what the scan judged: a file's or folder's path, a shortcut's target, a key's path
// below its root, a value's name. "" when no term matches it (a library found through the
// imports of the program's executables, or a finding no term names any more).
std::string FindingTerm(const MatchTerms& terms, FindingKind kind, std::string_view what);

}  // namespace quelmar
