/*
 * Lists a folder's direct subfolders in one find pass, giving an empty list when the search cannot
 * start.
 */
#include "win/ChildFolders.h"

#include <windows.h>

#include "win/Handle.h"
#include "win/WideText.h"

namespace quelmar {

std::vector<std::string> ChildFolders(const std::string& folder) {
    std::vector<std::string> children;
    WIN32_FIND_DATAW fd;
    const FindHandle find(FindFirstFileW(ToWide(folder + "\\*").c_str(), &fd));
    if (!find) return children;
    // FindFirstFileW has already filled fd, so the entry is handled before FindNextFileW
    // overwrites it.
    do {
        const std::string name = FromWide(fd.cFileName);
        if (name == "." || name == ".." || !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        children.push_back(name);
    } while (FindNextFileW(find.Get(), &fd));
    return children;
}

}  // namespace quelmar
