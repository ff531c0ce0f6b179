/*
 * Finds a file from loosely written text by probing candidates in a fixed order and returning the
 * first that exists, or "" when none does. ResolveModule shortens the name, FindInPath supplies
 * the folders, and ExistingFile makes each test.
 */
#include "inventory/CommandSearch.h"

#include "base/AsciiText.h"
#include "win/EnvironmentText.h"

namespace quelmar {

std::string ExistingFile(const std::string& text, const FileProbe& probe) {
    if (IsBlank(text)) return {};
    if (probe.IsExistingFile(text)) return text;
    std::string unquoted = text;
    if (!unquoted.empty() && unquoted.front() == '"') unquoted.erase(0, 1);
    if (!unquoted.empty() && unquoted.back() == '"') unquoted.pop_back();
    // Equal sizes mean that no quote was removed, so a second probe would only repeat the first.
    if (unquoted.size() != text.size() && probe.IsExistingFile(unquoted)) return unquoted;
    return {};
}

std::string FindInPath(const std::string& name, const FileProbe& probe) {
    std::string found = ExistingFile(name, probe);
    if (!found.empty()) return found;
    // With an empty PATH the loop runs once, with an empty folder.
    std::string path = GetEnvironmentText("PATH");
    do {
        const size_t semi = path.find(';');
        std::string folder = path.substr(0, semi);
        // Taking the last folder empties `path`, which ends the loop. "C:\A;D:\B\" with "x.dll"
        // tries "C:\A\x.dll", then "D:\B\x.dll".
        path = semi == std::string::npos ? std::string() : path.substr(semi + 1);
        if (!folder.empty() && folder.back() != '\\') folder += '\\';
        found = ExistingFile(folder + name, probe);
        if (!found.empty()) return found;
    } while (!path.empty());
    return {};
}

std::string ResolveModule(const std::string& name, const FileProbe& probe) {
    if (IsBlank(name)) return {};
    std::string candidate = name;
    for (;;) {
        std::string found = FindInPath(candidate, probe);
        if (!found.empty()) return found;
        const size_t space = candidate.rfind(' ');
        candidate.resize(space == std::string::npos ? 0 : space);
        // "a b c" is tried whole, then as "a b", and finally as "a", which has no space left and
        // is searched here as the last attempt.
        if (candidate.find(' ') == std::string::npos) return FindInPath(candidate, probe);
    }
}

}  // namespace quelmar
