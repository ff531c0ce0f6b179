// LeftoverMatch.h — when a name found on disk or in the registry belongs to a program: the term
// tests of the file, folder, shortcut and registry scans.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

#include "base/StringList.h"

namespace quelmar {

// Whether needle occurs in haystack with the ASCII letters folded. A blank needle (empty or only
// blanks and control characters) occurs nowhere, and nothing occurs in an empty haystack: a blank
// search term would otherwise make every name on the disk or in the registry a leftover.
bool TermOccursIn(std::string_view needle, std::string_view haystack);

// Folders match one way: a term occurs in the folder's own name (the text after the last
// backslash or colon; empty for a drive such as C:).
bool FolderMatches(const StringList& terms, std::string_view folderPath);

// Files match both ways: a term occurs in the file name, or the file name occurs in a term (so a
// file "tool" matches the term C:\Program Files\Tool Suite).
bool FileMatches(const StringList& terms, std::string_view filePath);

// The folder a shortcut target lies in, without its final backslash: C:\Tools\x.exe gives C:\Tools,
// C:\x.exe gives C:.
std::string ShortcutTargetFolder(std::string_view target);
// Shortcuts match both ways, on the folder of their target.
bool ShortcutTargetMatches(const StringList& terms, std::string_view target);

// A registry key matches when a term occurs in its own name: the last part of its path, split as
// a file name is split (so a key named Vendor:Acme is tested as Acme).
bool RegKeyMatches(const StringList& terms, std::string_view keyPath);
// A value matches when a term occurs in its name; the unnamed default value never matches.
bool RegValueMatches(const StringList& terms, std::string_view valueName);

}  // namespace quelmar
