// SearchTermRules.h — which search terms may match at all, and when a name found on disk counts
// as occurring inside a term. Matching stays substring matching; these rules keep a term from
// matching what merely shares a short word or a folder name with it.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

// A term shorter than this (in characters, after trimming) matches nothing: "Go", "App" or "1"
// occur in the names of half the system's files.
inline constexpr size_t kMinTermCharacters = 4;
// A name found on disk (or a shortcut target's folder) counts as occurring inside a term only from
// this length on: "e" or "Pro" occur inside almost every term.
inline constexpr size_t kMinNameInTermCharacters = 4;

struct CommonFolderName {
    const char* Name;
    const char* Why;
};
// Folder names that stand on every Windows system; a term equal to one matches nothing.
extern const CommonFolderName kCommonFolderNames[];
extern const size_t kCommonFolderNameCount;

// Characters of UTF-8 text (each sequence counts once).
size_t CharacterCount(std::string_view text);

// Rule for terms: false for a term shorter than kMinTermCharacters after trimming, a bare drive or
// share root, a term equal to one of kCommonFolderNames, and a term equal to one of
// `protectedFolders` (full paths) or to its last component. ASCII letters compare folded.
bool IsUsableTerm(std::string_view term, const std::vector<std::string>& protectedFolders);

// Where a term's own part begins: after the longest leading part that is a drive root or one of
// `protectedFolders` (and the backslash after it). 0 for a term that is no such path.
// "C:\Program Files\Tool Suite" with C:\Program Files protected gives the position of "Tool".
size_t TermOwnPartStart(std::string_view term, const std::vector<std::string>& protectedFolders);

// Rule for the reverse direction: `name` (a file name, or a shortcut target's folder) occurs in
// `term` with the ASCII letters folded, has at least kMinNameInTermCharacters characters, stands
// between word boundaries (the term's start or end, or a character that is neither letter nor
// digit; letters beyond ASCII count as letters), and reaches into the term's own part (beyond
// `ownPartStart`): the folder names a term is written under say nothing about the program.
bool NameOccursInTerm(std::string_view name, std::string_view term, size_t ownPartStart);

// A search term prepared once for a whole scan.
struct MatchTerm {
    std::string Text;
    size_t OwnPartStart = 0;
};

// The usable terms of a list with their own parts (blank and unusable terms dropped).
std::vector<MatchTerm> PrepareMatchTerms(const std::vector<std::string>& terms,
                                         const std::vector<std::string>& protectedFolders);

}  // namespace quelmar
