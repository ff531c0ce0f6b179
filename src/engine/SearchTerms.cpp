// SearchTerms.cpp — the search terms, roots, nesting and ignore rules of one uninstall.
// Portable: no Windows headers; built natively for tests and fuzzing.
#include "engine/SearchTerms.h"

#include <algorithm>

#include "base/AsciiText.h"
#include "base/PathText.h"

namespace quelmar {

namespace {

// The text after the last backslash or colon (all of it when there is none).
std::string LastComponent(std::string_view path) { return ExtractFileName(path); }

// Matches are looked for only in the source text, so a replacement that itself contains the
// searched text is not replaced again.
std::string ReplaceAllFolded(std::string_view text, std::string_view what, std::string_view with) {
    std::string out;
    size_t from = 0;
    for (;;) {
        const size_t at = AsciiFindText(text.substr(from), what);
        // An empty search text must stop here, since it would never move the position forward and
        // the loop would not end.
        if (at == std::string_view::npos || what.empty()) break;
        out.append(text.substr(from, at));
        out.append(with);
        // The match position counts from the current start, so it is added to it: "{my
        // documents}\Acme" matches at 0, the search resumes at 14, and "\Acme" is the tail
        // appended after the loop.
        from += at + what.size();
    }
    out.append(text.substr(from));
    return out;
}

template <class List, class Keep>
void KeepOnly(List& list, Keep keep) {
    // Runs from the back so that a deletion shifts only entries already judged. The index is
    // tested before it is decremented, which keeps the unsigned counter right for an empty list
    // too.
    for (size_t i = list.Count(); i-- > 0;)
        if (!keep(list[i])) list.Delete(i);
}

}  // namespace

bool IsGuidKeyName(std::string_view text) {
    // The blank test has to come first, because front() may not be called on an empty text.
    if (Trim(text).empty() || text.front() != '{') return false;
    // For "{ABC}" the first closing brace is at 4, the last index of 5 characters; in "{A}B}" it
    // is at 2, so the text is turned down.
    return text.find('}') == text.size() - 1;
}

std::string GuidDigits(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '{' && c != '}' && c != '-') out += c;
    return out;
}

std::string WithoutTrailingBackslash(std::string_view text) {
    // Only one backslash goes: "C:\" becomes "C:".
    if (!text.empty() && text.back() == '\\') text.remove_suffix(1);
    return std::string(text);
}

std::optional<std::string> CutUninstallWord(std::string_view displayName) {
    constexpr std::string_view kWord = "uninstall";
    const size_t at = AsciiFindText(displayName, kWord);
    if (at == std::string_view::npos) return std::nullopt;
    // For "Acme Uninstall Tool" the word starts at 5 and the rest resumes at 14, so the spaces on
    // both sides remain.
    return std::string(displayName.substr(0, at)) + std::string(displayName.substr(at + kWord.size()));
}

void BuildSearchTerms(const ProgramIdentity& program, bool installFolderExists, StringList& terms) {
    terms.Clear();
    terms.Add(program.SubKeyName);
    if (installFolderExists) {
        // The backslash has to go before the last component is taken: "C:\Apps\Acme\" would
        // otherwise give an empty name instead of "Acme".
        const std::string folder = WithoutTrailingBackslash(program.InstallLocation);
        terms.Add(folder);
        terms.Add(LastComponent(folder));
    }
    terms.Add(program.DisplayName);
    if (auto cut = CutUninstallWord(program.DisplayName)) terms.Add(*cut);
    if (IsGuidKeyName(program.SubKeyName)) {
        std::string digits = GuidDigits(program.SubKeyName);
        terms.Add(digits);
        // Reverses the whole run of digits rather than group by group: "{12-34}" adds "1234" and
        // then "4321".
        std::reverse(digits.begin(), digits.end());
        terms.Add(digits);
    }
    const ptrdiff_t empty = terms.IndexOf("");
    if (empty >= 0) terms.Delete(size_t(empty));
}

void BuildSearchRoots(const ProgramIdentity& program, bool installFolderExists, StringList& roots) {
    roots.Clear();
    if (installFolderExists) roots.Add(program.InstallLocation);
    // Quotes and arguments stay, and a command naming no folder gives an empty root: the file
    // scan cleans such roots up and walks nothing for a blank one.
    roots.Add(ExtractFilePath(program.UninstallString));
}

bool IsNestedFinding(std::string_view folderPart, const std::vector<std::string>& containers) {
    if (folderPart.empty()) return false;
    // The appended backslash lets a direct child match: "C:\Apps\Acme\" occurs in "C:\Apps\Acme"
    // only once it is added, while "C:\Apps\Acme\bin\" is longer than that text and cannot.
    for (const std::string& container : containers)
        if (AsciiContainsText(container + '\\', folderPart)) return true;
    return false;
}

void RemoveNestedFindings(StringList& pruned, const StringList& containers) {
    KeepOnly(pruned, [&](const std::string& path) { return !IsNestedFinding(ExtractFilePath(path), containers.Items()); });
}

std::vector<std::string> ParseIgnoreLines(std::string_view fileText, std::string_view documentsFolder) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= fileText.size()) {
        size_t end = fileText.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = fileText.size();
        // The placeholder is replaced after the split, so line breaks inside the documents
        // folder's text would not create extra lines.
        std::string line = ReplaceAllFolded(fileText.substr(start, end - start), "{My Documents}", documentsFolder);
        if (!line.empty()) lines.push_back(std::move(line));
        if (end == fileText.size()) break;
        // CR LF counts as one break: in "a\r\nb" the first line ends at 1 and the next starts at
        // 3.
        start = end + ((fileText[end] == '\r' && end + 1 < fileText.size() && fileText[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

bool IsIgnoredPath(std::string_view path, const std::vector<std::string>& lines) {
    // The prefix need not end at a separator, so the line "C:\Data" also covers "C:\Database\x".
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return AsciiStartsWithText(path, line); });
}

void ApplyIgnoreList(StringList& files, StringList& folders, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    KeepOnly(files, [&](const std::string& path) { return !IsIgnoredPath(path, lines); });
    KeepOnly(folders, [&](const std::string& path) { return !IsIgnoredPath(path, lines); });
}

}  // namespace quelmar
