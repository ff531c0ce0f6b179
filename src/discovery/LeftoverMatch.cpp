// Portable: no Windows headers; built natively for tests and fuzzing.
#include "discovery/LeftoverMatch.h"

#include "base/AsciiText.h"
#include "base/PathText.h"

namespace quelmar {

namespace {

// Tests one direction only, so a short name that merely occurs inside a longer term does not match
// here; folders, registry keys and values go through this test.
bool AnyTermIn(const MatchTerms& terms, std::string_view name) {
    for (const MatchTerm& term : terms)
        if (TermOccursIn(term.Text, name)) return true;
    return false;
}

bool AnyTermEitherWay(const MatchTerms& terms, std::string_view name) {
    for (const MatchTerm& term : terms)
        if (TermOccursIn(term.Text, name) || NameOccursInTerm(name, term.Text, term.OwnPartStart)) return true;
    return false;
}

// A full local path without its final backslash, as typed into an entry.
std::string PathForComparison(std::string_view path) {
    // A length of 3 is a drive root such as C:\, whose backslash has to stay because C: alone
    // means something else; "C:\Tools\" becomes "C:\Tools".
    std::string p = Trim(path);
    while (p.size() > 3 && p.back() == '\\') p.pop_back();
    return p;
}

}  // namespace

MatchTerms PrepareMatchTerms(const StringList& terms, const std::vector<std::string>& protectedFolders) {
    return PrepareMatchTerms(terms.Items(), protectedFolders);
}

bool TermOccursIn(std::string_view needle, std::string_view haystack) {
    if (haystack.empty() || IsBlank(needle)) return false;
    return AsciiContainsText(haystack, needle);
}

bool FolderMatches(const MatchTerms& terms, std::string_view folderPath) {
    if (AnyTermIn(terms, ExtractFileName(folderPath))) return true;
    // Both sides are normalised the same way, so a final backslash or blanks around the entry's
    // path cannot prevent a match. Terms whose own part starts at 0 are left out, having no
    // leading folders to compare.
    const std::string folder = PathForComparison(folderPath);
    for (const MatchTerm& term : terms)
        if (term.OwnPartStart > 0 && AsciiSameText(PathForComparison(term.Text), folder)) return true;
    return false;
}

bool FileMatches(const MatchTerms& terms, std::string_view filePath) {
    return AnyTermEitherWay(terms, ExtractFileName(filePath));
}

std::string ShortcutTargetFolder(std::string_view target) {
    return ExcludeTrailingBackslash(ExtractFilePath(target));
}

bool ShortcutTargetMatches(const MatchTerms& terms, std::string_view target) {
    // The whole folder path is searched, not just its last name as in FolderMatches, so a term
    // that occurs in a parent folder's name matches too.
    return AnyTermEitherWay(terms, ShortcutTargetFolder(target));
}

bool RegKeyMatches(const MatchTerms& terms, std::string_view keyPath) {
    const std::string name = ExtractFileName(keyPath);
    return !IsBlank(name) && AnyTermIn(terms, name);
}

bool RegValueMatches(const MatchTerms& terms, std::string_view valueName) {
    // The value name is not split at backslashes, so a value named by a path matches on a term in
    // any part of that path.
    return !IsBlank(valueName) && AnyTermIn(terms, valueName);
}

}  // namespace quelmar
