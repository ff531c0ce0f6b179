// LeftoverMatch.h — when a name found on disk or in the registry belongs to a program: the term
// tests of the file, folder, shortcut and registry scans. The terms are prepared once per scan
// (SearchTermRules.h): terms that would match what merely shares a short word or a folder name
// with the program are dropped there, and the reverse direction keeps to the term's own part.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "base/StringList.h"
#include "system/SearchTermRules.h"

namespace quelmar {

using MatchTerms = std::vector<MatchTerm>;

// The usable terms of a search-terms list; `protectedFolders` as for PrepareMatchTerms.
MatchTerms PrepareMatchTerms(const StringList& terms, const std::vector<std::string>& protectedFolders);

// Whether needle occurs in haystack with the ASCII letters folded. A blank needle (empty or only
// blanks and control characters) occurs nowhere, and nothing occurs in an empty haystack: a blank
// search term would otherwise make every name on the disk or in the registry a leftover.
bool TermOccursIn(std::string_view needle, std::string_view haystack);

// Folders match one way: a term occurs in the folder's own name (the text after the last
// backslash or colon; empty for a drive such as C:). A term that is itself a full path (the
// install folder the program's entry names) also matches the folder of exactly that path, so a
// folder with a short name is still found by its entry.
bool FolderMatches(const MatchTerms& terms, std::string_view folderPath);

// Files match both ways: a term occurs in the file name, or the file name occurs in a term as a
// word of its own part (so a file "tool" matches the term C:\Program Files\Tool Suite, and a file
// "Files" or "e" does not).
bool FileMatches(const MatchTerms& terms, std::string_view filePath);

// The folder a shortcut target lies in, without its final backslash: C:\Tools\x.exe gives C:\Tools,
// C:\x.exe gives C:.
std::string ShortcutTargetFolder(std::string_view target);
// Shortcuts match both ways on the folder of their target, the reverse direction as for files.
bool ShortcutTargetMatches(const MatchTerms& terms, std::string_view target);

// A registry key matches when a term occurs in its own name: the last part of its path, split as
// a file name is split (so a key named Vendor:Acme is tested as Acme).
bool RegKeyMatches(const MatchTerms& terms, std::string_view keyPath);
// A value matches when a term occurs in its name; the unnamed default value never matches.
bool RegValueMatches(const MatchTerms& terms, std::string_view valueName);

}  // namespace quelmar
