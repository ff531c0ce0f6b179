// Portable: no Windows headers; built natively for tests and fuzzing.
#include "discovery/LeftoverMatch.h"

#include "base/AsciiText.h"
#include "base/PathText.h"

namespace quelmar {

bool TermOccursIn(std::string_view needle, std::string_view haystack) {
    if (haystack.empty() || IsBlank(needle)) return false;
    return AsciiContainsText(haystack, needle);
}

static bool AnyTermIn(const StringList& terms, std::string_view name) {
    for (const std::string& term : terms)
        if (TermOccursIn(term, name)) return true;
    return false;
}

static bool AnyTermEitherWay(const StringList& terms, std::string_view name) {
    for (const std::string& term : terms)
        if (TermOccursIn(term, name) || TermOccursIn(name, term)) return true;
    return false;
}

bool FolderMatches(const StringList& terms, std::string_view folderPath) {
    return AnyTermIn(terms, ExtractFileName(folderPath));
}

bool FileMatches(const StringList& terms, std::string_view filePath) {
    return AnyTermEitherWay(terms, ExtractFileName(filePath));
}

std::string ShortcutTargetFolder(std::string_view target) {
    return ExcludeTrailingBackslash(ExtractFilePath(target));
}

bool ShortcutTargetMatches(const StringList& terms, std::string_view target) {
    return AnyTermEitherWay(terms, ShortcutTargetFolder(target));
}

bool RegKeyMatches(const StringList& terms, std::string_view keyPath) {
    const std::string name = ExtractFileName(keyPath);
    return !IsBlank(name) && AnyTermIn(terms, name);
}

bool RegValueMatches(const StringList& terms, std::string_view valueName) {
    return !IsBlank(valueName) && AnyTermIn(terms, valueName);
}

}  // namespace quelmar
