// SearchTerms.h — what the leftover scans look for when a program is removed: the search terms and
// the extra folders to walk, both derived from the program's Uninstall entry; and how the raw
// findings are thinned afterwards (entries inside a found folder or key go with their container;
// the user's ignore file keeps chosen paths out).
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/StringList.h"

namespace quelmar {

// What the terms and roots are made from: the parts of one Uninstall entry.
struct ProgramIdentity {
    std::string SubKeyName;
    std::string DisplayName;
    std::string InstallLocation;   // as stored; "" when absent
    std::string UninstallString;   // as stored, not expanded
};

// A text that starts with "{" and whose first "}" is its last character (and that is not blank):
// the shape of a braced product code. Digits and length are not looked at.
bool IsGuidKeyName(std::string_view text);
// The text without any "{", "}" and "-".
std::string GuidDigits(std::string_view text);
// The text without one final backslash.
std::string WithoutTrailingBackslash(std::string_view text);
// The display name with its first "uninstall" (any ASCII letter case) cut out, nothing else
// changed: "Acme Uninstall Tool" -> "Acme  Tool", "Acme Uninstaller" -> "Acme er". Nothing when
// the word does not occur.
std::optional<std::string> CutUninstallWord(std::string_view displayName);

// Clears `terms` and fills it: the subkey name; when the install folder exists, the folder without
// its final backslash and that folder's last component; the display name; the display name without
// "Uninstall"; for a braced product code its digits and the digits reversed. Empty terms are
// dropped. `installFolderExists` tells whether InstallLocation names an existing folder.
void BuildSearchTerms(const ProgramIdentity& program, bool installFolderExists, StringList& terms);
// Clears `roots` and fills it: the install folder exactly as stored, when it exists; and the
// folder part of the raw uninstall command (up to its last backslash or colon; empty when it
// names no folder).
void BuildSearchRoots(const ProgramIdentity& program, bool installFolderExists, StringList& roots);

// Whether an entry whose folder part is `folderPart` (up to and including its last separator) lies
// in one of `containers`, by the substring rule: the lower-cased folder part occurs inside a
// container's lower-cased text with a backslash appended. An empty folder part is never nested.
// So a file directly inside a found folder is nested, one in a subfolder of it is not, and one in
// a parent folder of a found folder is (its folder part is a leading part of the container).
bool IsNestedFinding(std::string_view folderPart, const std::vector<std::string>& containers);
// Drops from `pruned` every path that IsNestedFinding in `containers`.
void RemoveNestedFindings(StringList& pruned, const StringList& containers);

// The lines of the ignore file as they are used: split at CR, LF or CR LF, every "{My Documents}"
// (any ASCII letter case) replaced by `documentsFolder`; empty lines dropped (they match nothing).
std::vector<std::string> ParseIgnoreLines(std::string_view fileText, std::string_view documentsFolder);
// Whether `path` starts with one of the lines (ASCII letters folded): a plain text prefix.
bool IsIgnoredPath(std::string_view path, const std::vector<std::string>& lines);
// Drops from both lists every entry that IsIgnoredPath.
void ApplyIgnoreList(StringList& files, StringList& folders, const std::vector<std::string>& lines);

}  // namespace quelmar
