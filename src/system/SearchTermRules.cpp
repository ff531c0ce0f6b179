// Portable: no Windows headers; built natively for tests and fuzzing.
#include "system/SearchTermRules.h"

#include <iterator>

#include "base/AsciiText.h"
#include "base/PathText.h"

namespace quelmar {

// An entry refuses a term only when it is the whole term, after ComparablePath and with ASCII case
// folded: "temp/" is refused, "Temp Cleaner" is not. The entries are bare names, so a full path
// such as "C:\Windows" is not caught here but by the protected folders the caller passes.
const CommonFolderName kCommonFolderNames[] = {
    {"Program Files", "holds every installed program"},
    {"Program Files (x86)", "holds every installed 32-bit program"},
    {"Common Files", "components that programs share"},
    {"ProgramData", "the machine-wide data of all programs"},
    {"Windows", "the system itself"},
    {"System32", "the system's own programs and libraries"},
    {"SysWOW64", "the system's own 32-bit programs and libraries"},
    {"Users", "every user's profile"},
    {"Public", "the profile all users share"},
    {"Default", "the profile new users are made from"},
    {"Default User", "the profile new users are made from"},
    {"All Users", "the profile all users share"},
    {"AppData", "the data of all of a user's programs"},
    {"Application Data", "the data of all of a user's programs"},
    {"Local Settings", "the data of all of a user's programs"},
    {"Local", "the data of all of a user's programs"},
    {"LocalLow", "the data of all of a user's programs"},
    {"Roaming", "the data of all of a user's programs"},
    {"Documents", "the user's own files"},
    {"My Documents", "the user's own files"},
    {"Desktop", "the user's own files and every program's shortcuts"},
    {"Downloads", "the user's own files"},
    {"Pictures", "the user's own files"},
    {"Music", "the user's own files"},
    {"Videos", "the user's own files"},
    {"Favorites", "the user's own links"},
    {"Templates", "the user's document templates"},
    {"Start Menu", "every program's shortcuts"},
    {"Programs", "every program's shortcuts"},
    {"Startup", "everything started at logon"},
    {"Temp", "everyone's temporary files"},
    {"Microsoft", "every component of the system's maker"},
    {"Software", "the settings of every program"},
    {"Drivers", "the system's device drivers"},
    {"Fonts", "the system's fonts"},
    {"Installer", "the system's installation packages"},
    {"WinSxS", "the system's side-by-side components"},
    {"assembly", "the system's shared runtime libraries"},
    {"Microsoft.NET", "the system's shared runtime"},
    {"config", "the system's registry hives"},
    {"servicing", "the system's own updates"},
    {"Boot", "the system's start-up files"},
};
// The header declares the array without a bound, so its length can be taken only here, where the
// initialiser is visible.
const size_t kCommonFolderNameCount = std::size(kCommonFolderNames);

namespace {

// Underscore, hyphen, dot, blank and backslash are not word characters, so "Tool" stands alone in
// "Tool_2" but not in "Tool2" or "Toolbox".
bool IsWordCharacter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes of UTF-8 sequences belong to letters of other scripts.
    return u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A path as the rules compare it: trimmed, forward slashes turned, no final backslash except
// after a drive ("C:\" becomes "C:").
std::string ComparablePath(std::string_view path) {
    // Terms and protected folders both pass through here, so "d:/games/" and "D:\Games" end up
    // differing in letter case alone, which the ASCII comparisons fold.
    std::string p = Trim(path);
    for (char& c : p)
        if (c == '/') c = '\\';
    while (p.size() > 2 && p.back() == '\\') p.pop_back();
    if (p.size() == 3 && p[1] == ':' && p[2] == '\\') p.pop_back();
    return p;
}

// Expects the form ComparablePath returns. A final backslash left on "\\server\share" would look
// like the start of a folder below the share.
bool IsDriveOrShareRoot(const std::string& p) {
    if (p.size() == 2 && p[1] == ':') return true;
    if (p.size() > 2 && p[0] == '\\' && p[1] == '\\') {   // \\server or \\server\share
        // Index 2 skips the leading pair. "\\server\share" has one more backslash and is a root;
        // "\\server\share\Tool" has two and is not.
        const size_t server = p.find('\\', 2);
        return server == std::string::npos || p.find('\\', server + 1) == std::string::npos;
    }
    return p == "\\";
}

// True when `path` is `folder` or lies below it.
bool StartsWithFolder(std::string_view path, std::string_view folder) {
    if (folder.empty() || !AsciiStartsWithText(path, folder)) return false;
    // The prefix must end at a component boundary: "C:\Program Files" is no parent of "C:\Program
    // Files (x86)\Tool", because a blank and not a backslash follows it.
    return path.size() == folder.size() || path[folder.size()] == '\\' || folder.back() == '\\';
}

}  // namespace

size_t CharacterCount(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a character and are skipped, so a two-byte letter adds
    // one. The text is not validated.
    size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

bool IsUsableTerm(std::string_view term, const std::vector<std::string>& protectedFolders) {
    const std::string trimmed = Trim(term);
    // Measured in characters, not bytes, so two letters of three bytes each are still too short.
    if (CharacterCount(trimmed) < kMinTermCharacters) return false;
    const std::string path = ComparablePath(trimmed);
    if (IsDriveOrShareRoot(path)) return false;
    for (size_t i = 0; i < kCommonFolderNameCount; ++i)
        if (AsciiSameText(path, kCommonFolderNames[i].Name)) return false;
    // With "D:\Games" protected, both "d:\games" and plain "Games" are refused, while
    // "D:\Games\Tool" stays usable: only equality counts here, and TermOwnPartStart deals with the
    // folders above a term.
    for (const std::string& folder : protectedFolders) {
        const std::string normal = ComparablePath(folder);
        if (normal.empty()) continue;
        if (AsciiSameText(path, normal)) return false;
        const std::string last = ExtractFileName(normal);
        if (!last.empty() && AsciiSameText(path, last)) return false;
    }
    return true;
}

size_t TermOwnPartStart(std::string_view term, const std::vector<std::string>& protectedFolders) {
    // The term is not trimmed, and the slashes are swapped one for one, so the position returned
    // is valid in the caller's own text.
    std::string text(term);
    for (char& c : text)
        if (c == '/') c = '\\';
    size_t best = 0;
    // Keeps the furthest end seen, so the order of the folders does not matter and nested
    // protected folders give the innermost one.
    auto consider = [&](const std::string& folder) {
        if (folder.size() < 2 || !StartsWithFolder(text, folder)) return;
        // Steps over the separator too. For "C:\Program Files\Tool Suite" the drive gives 3, and
        // the protected "C:\Program Files" (16 bytes) gives 17, the index of "T".
        const size_t end = folder.back() == '\\' ? folder.size() : folder.size() + 1;
        // A term that is the folder itself has no separator to step over, so the end is held to
        // the term's length.
        if (end > best) best = end > text.size() ? text.size() : end;
    };
    // A drive root: "C:\..." gives its own part from the first folder on.
    if (text.size() >= 2 && text[1] == ':' &&
        ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z')))
        consider(text.substr(0, 2));
    for (const std::string& folder : protectedFolders) consider(ComparablePath(folder));
    return best;
}

bool NameOccursInTerm(std::string_view name, std::string_view term, size_t ownPartStart) {
    if (IsBlank(name) || CharacterCount(name) < kMinNameInTermCharacters || name.size() > term.size()) return false;
    // The sum on the left avoids a subtraction that would wrap around for unsigned sizes.
    for (size_t from = 0; from + name.size() <= term.size();) {
        const size_t at = AsciiFindText(term.substr(from), name);
        if (at == std::string_view::npos) return false;
        const size_t start = from + at, end = start + name.size();
        const bool boundaryBefore = start == 0 || !IsWordCharacter(term[start - 1]);
        const bool boundaryAfter = end == term.size() || !IsWordCharacter(term[end]);
        // Only the end has to pass ownPartStart. With the own part at 17 in "C:\Program Files\Tool
        // Suite", "Program Files" ends at 16 and is turned down, while "Tool" ends at 21 and
        // counts.
        if (boundaryBefore && boundaryAfter && end > ownPartStart) return true;
        // A failed hit does not settle the answer. In "Toolbox Tool" the first "Tool" runs into
        // "b", and the search goes on one byte later to find the one at 8.
        from = start + 1;
    }
    return false;
}

// Both steps must get the same protected folders. Order and duplicates are kept.
std::vector<MatchTerm> PrepareMatchTerms(const std::vector<std::string>& terms,
                                         const std::vector<std::string>& protectedFolders) {
    std::vector<MatchTerm> prepared;
    for (const std::string& term : terms) {
        if (IsBlank(term) || !IsUsableTerm(term, protectedFolders)) continue;
        // The text is stored exactly as given, blanks included, because OwnPartStart is an offset
        // into it. Changing Text afterwards would make the offset wrong.
        prepared.push_back({term, TermOwnPartStart(term, protectedFolders)});
    }
    return prepared;
}

}  // namespace quelmar
