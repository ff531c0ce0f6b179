#include "discovery/RecurseDir.h"

#include <windows.h>

#include "win/Handle.h"

namespace quelmar {

namespace {

bool IsLinkAttribute(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A name in the code page's text that may not lead back to the entry listed: the conversion put
// '?' for a character it has no form for, or chose a look-alike for it.
bool MayNotRoundTrip(const char* name) {
    for (const char* c = name; *c; ++c)
        if (*c == '?' || static_cast<unsigned char>(*c) >= 0x80) return true;
    return false;
}

// The attributes that decide between file and folder. A listed name the file system cannot find
// again by its path is treated as a file, and a link is never entered, so folders (few beside
// the files) and names that may not round-trip are asked again by their full path; any other
// file keeps the listing's own bits, which spares one call to the file system per file.
DWORD FolderTestAttributes(const std::string& path, const WIN32_FIND_DATAA& entry) {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !MayNotRoundTrip(entry.cFileName))
        return entry.dwFileAttributes;
    return GetFileAttributesA(path.c_str());
}

}  // namespace

void RecurseDir::Walk() {
    // An empty Directory would list the current drive's root; no caller means that. A folder that
    // is itself a link is reported, not entered.
    if (!Directory.empty()) {
        // "C:" is the drive's root here, as the walk reads it, not the drive's current folder.
        const std::string asFolder = Directory.back() == ':' ? Directory + "\\" : Directory;
        if (IsLinkAttribute(GetFileAttributesA(asFolder.c_str()))) DirFound(Directory);
        else WalkFolder(Directory, 0);
    }
    if (OnEnd) OnEnd(*this);
}

void RecurseDir::WalkFolder(const std::string& folder, int depth) {
    if (Stopped) return;
    std::string prefix = folder;
    if (prefix.back() != '\\') prefix += '\\';

    WIN32_FIND_DATAA entry;
    FindHandle listing(FindFirstFileExA((prefix + Mask).c_str(), FindExInfoBasic, &entry,
                                        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!listing) {
        DirFound(folder);
        return;
    }
    std::string path;
    do {
        if (Stopped) return;
        const char* name = entry.cFileName;
        const bool dots = name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
        if (dots && (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
        path.assign(prefix).append(name);
        const DWORD attributes = FolderTestAttributes(path, entry);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (Stopped) return;
            if (!RecurseSubDirs) continue;
            // What a junction or symbolic link holds lies elsewhere (outside the program's
            // folder, or above it, in a loop); the link itself is reported once, like a folder
            // that cannot be listed. So is a folder nested deeper than any real tree.
            if (IsLinkAttribute(attributes) || depth >= kMaxDepth) {
                DirFound(path);
                continue;
            }
            WalkFolder(path, depth + 1);
            DirFound(path);
        } else {
            FileFound(path);
        }
    } while (FindNextFileA(listing.Get(), &entry));
    DirFound(folder);
}

}  // namespace quelmar
