/*
 * Removes findings that say the same thing twice, and reads the ignore file. Registry findings are
 * compared by rewriting one into the form its twin would have and looking that text up in the same
 * list, so a finding goes only when its twin is really there. The current user's SID makes the
 * match between HKEY_USERS and HKEY_CURRENT_USER possible; without it that comparison is skipped
 * and the others still run.
 */
#include "engine/FindingPruning.h"

#include <shlobj.h>
#include <sddl.h>

#include <vector>

#include "base/AsciiText.h"
#include "engine/SearchTerms.h"
#include "win/Handle.h"
#include "win/RootKeys.h"
#include "win/ShellFolders.h"
#include "win/TextFile.h"

namespace quelmar {

namespace {

// A line per path; a file beyond this is no ignore list a user wrote.
constexpr size_t kIgnoreFileLimit = 4 * 1024 * 1024;

// Leaves out the value's name, so a value is placed by the key that holds it.
std::string KeyText(const RegFinding& finding) { return RootKeyToName(finding.Root) + "\\" + finding.KeyPath; }

}  // namespace

std::string CurrentUserSidText() {
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put())) return "";
    DWORD size = 0;
    // This call is expected to fail; it only reports the size needed. The SID read by the second
    // call points into the buffer, which must therefore outlive the conversion to text.
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size ? size : 1);
    if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) return "";
    char* text = nullptr;
    if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) return "";
    std::string sid = text;
    // ConvertSidToStringSidA allocates the text with LocalAlloc, so it is copied and then released
    // here.
    LocalFree(text);
    return sid;
}

namespace {

// The same finding as HKEY_CURRENT_USER shows it, for one under the current user's hive in
// HKEY_USERS; the finding itself otherwise.
RegFinding AsCurrentUser(const RegFinding& f, const std::string& sid) {
    if (f.Root != HKEY_USERS || sid.empty()) return f;
    std::string path;
    // The backslash after the SID keeps "S-1-5-21-7" from matching "S-1-5-21-70". In the line
    // below, 9 is the length of "_Classes\".
    if (AsciiStartsWithText(f.KeyPath, sid + "\\")) path = f.KeyPath.substr(sid.size() + 1);
    else if (AsciiStartsWithText(f.KeyPath, sid + "_Classes\\")) path = "Software\\Classes\\" + f.KeyPath.substr(sid.size() + 9);
    else return f;
    return f.IsValue ? RegFinding::Value(HKEY_CURRENT_USER, path, f.ValueName) : RegFinding::Key(HKEY_CURRENT_USER, path);
}

// Software\Wow6432Node\Classes is a link to Software\Classes\Wow6432Node (the classes of 32-bit
// programs): one key under two names.
RegFinding AsClassesWow6432Node(const RegFinding& f) {
    const std::string link = "Software\\Wow6432Node\\Classes\\";
    if (!AsciiStartsWithText(f.KeyPath, link)) return f;
    const std::string path = "Software\\Classes\\Wow6432Node\\" + f.KeyPath.substr(link.size());
    return f.IsValue ? RegFinding::Value(f.Root, path, f.ValueName) : RegFinding::Key(f.Root, path);
}

void DropTwins(RegFindingList& list, const std::string& sid) {
    // Walks backwards so that a deletion does not shift the entries still to be visited.
    for (size_t i = list.Count(); i-- > 0;) {
        const RegFinding twin = AsCurrentUser(list[i], sid);
        // A changed root shows that the finding was rewritten; without this test an unchanged
        // finding would find itself in the list and be deleted.
        if (twin.Root != list[i].Root && list.Contains(twin.Text)) {
            list.Delete(i);
            continue;
        }
        const RegFinding same = AsClassesWow6432Node(list[i]);
        if (same.KeyPath != list[i].KeyPath && list.Contains(same.Text)) list.Delete(i);
    }
}

}  // namespace

void DropRepeatedFindings(StringList& files, const StringList& shortcuts, RegFindingList& keys, RegFindingList& values) {
    for (const std::string& shortcut : shortcuts)
        if (const ptrdiff_t at = files.IndexOf(shortcut); at >= 0) files.Delete(size_t(at));
    const std::string sid = CurrentUserSidText();
    DropTwins(keys, sid);
    DropTwins(values, sid);
}

void RemoveNestedFindings(RegFindingList& values, const RegFindingList& keys) {
    std::vector<std::string> containers;
    for (const RegFinding& key : keys) containers.push_back(KeyText(key));
    // The final backslash makes a value held directly by a found key count as lying in it.
    for (size_t i = values.Count(); i-- > 0;)
        if (IsNestedFinding(KeyText(values[i]) + "\\", containers)) values.Delete(i);
}

std::vector<std::string> ReadIgnoreFile(const std::string& path) {
    std::string text;
    if (ReadTextFile(path, text, kIgnoreFileLimit) != ERROR_SUCCESS) return {};
    return ParseIgnoreLines(text, SpecialFolderPath(CSIDL_PERSONAL));
}

}  // namespace quelmar
