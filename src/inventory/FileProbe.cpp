#include "inventory/FileProbe.h"

#include <windows.h>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "win/EnvironmentText.h"
#include "win/FileAttributes.h"

namespace quelmar {

namespace {

bool IsAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

}  // namespace

namespace {
// Enough for the PATH folders and the program folders of a long list of programs.
constexpr size_t kMaxNamesKept = 500000;
}  // namespace

bool FileProbe::ReadFolder(const std::string& f) const {
    const std::string folder = ExcludeTrailingBackslash(f);
    const std::string key = AsciiUpperCase(folder);
    if (folder.empty() || listings_.count(key)) return true;
    if (unreadable_.count(key) || namesKept_ >= kMaxNamesKept) return false;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) {
        unreadable_[key] = true;
        return false;
    }
    auto& names = listings_[key];
    do {
        names[AsciiUpperCase(fd.cFileName)] = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    namesKept_ += names.size();
    return true;
}

void FileProbe::CacheFolders(const std::vector<std::string>& folders) const {
    for (const std::string& f : folders) ReadFolder(f);
}

// A path below a listed folder is answered from the listing when its first part (up to the next
// separator) settles it: a name with characters no file name may hold, or a plain name the folder
// does not have, means nothing exists there. Anything the system might read differently (short
// names, trailing dots or blanks, letters beyond ASCII, streams, deeper paths) is asked directly.
bool FileProbe::IsExistingFile(const std::string& path) const {
    // Only plain drive paths: "X:\..." with nothing the system would read as another namespace.
    const bool drivePath = path.size() > 3 && path[1] == ':' && path[2] == '\\' && path.find('/') == std::string::npos;
    if (onDemand_ && drivePath) {
        const size_t last = path.rfind('\\');
        if (last > 2) ReadFolder(path.substr(0, last));
    }
    // The longest listed folder the path starts with decides.
    for (size_t cut = path.rfind('\\'); !listings_.empty() && cut != std::string::npos && cut > 0;
         cut = path.rfind('\\', cut - 1)) {
        auto folder = listings_.find(AsciiUpperCase(path.substr(0, cut)));
        if (folder == listings_.end()) continue;
        const std::string rest = path.substr(cut + 1);
        const size_t next = rest.find_first_of("\\/");
        const std::string part = rest.substr(0, next);
        if (part.find_first_of("*?\"<>|") != std::string::npos) return false;
        const std::string name = part.substr(0, part.find(':'));
        if (name.empty() || name.back() == '.' || name.back() == ' ' || name.find('~') != std::string::npos ||
            !IsAscii(name))
            break;
        auto entry = folder->second.find(AsciiUpperCase(name));
        if (entry == folder->second.end()) return false;
        if (next == std::string::npos && name.size() == part.size()) return !entry->second;
        break;
    }
    return quelmar::IsExistingFile(path);
}

std::vector<std::string> PathFolders() {
    std::vector<std::string> folders;
    std::string path = GetEnvironmentText("PATH");
    size_t start = 0;
    while (start <= path.size()) {
        const size_t semi = path.find(';', start);
        const std::string folder = path.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (!folder.empty()) folders.push_back(folder);
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return folders;
}

}  // namespace quelmar
