#include "engine/FindingPruning.h"

#include <shlobj.h>

#include "engine/SearchTerms.h"
#include "win/RootKeys.h"
#include "win/ShellFolders.h"
#include "win/TextFile.h"

namespace quelmar {

namespace {

// A line per path; a file beyond this is no ignore list a user wrote.
constexpr size_t kIgnoreFileLimit = 4 * 1024 * 1024;

std::string KeyText(const RegFinding& finding) { return RootKeyToName(finding.Root) + "\\" + finding.KeyPath; }

}  // namespace

void RemoveNestedFindings(RegFindingList& values, const RegFindingList& keys) {
    std::vector<std::string> containers;
    for (const RegFinding& key : keys) containers.push_back(KeyText(key));
    for (size_t i = values.Count(); i-- > 0;)
        if (IsNestedFinding(KeyText(values[i]) + "\\", containers)) values.Delete(i);
}

std::vector<std::string> ReadIgnoreFile(const std::string& path) {
    std::string text;
    if (ReadTextFile(path, text, kIgnoreFileLimit) != ERROR_SUCCESS) return {};
    return ParseIgnoreLines(text, SpecialFolderPath(CSIDL_PERSONAL));
}

}  // namespace quelmar
