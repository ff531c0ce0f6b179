// FileProbe.h — "is this an existing file?" for the install check, which asks it many times per
// entry, mostly for names in the PATH folders. A probe can read chosen folders once and answer for
// plain names in them from memory: a miss in a large folder such as the system folder costs a scan
// of the folder on some file systems, and a list rebuild asks thousands of such questions.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

namespace quelmar {

class FileProbe {
public:
    // Reads the listings of these folders (with or without a trailing backslash); folders that
    // cannot be listed are asked directly later.
    void CacheFolders(const std::vector<std::string>& folders) const;
    // From now on the folder of every absolute path asked about is read once as well (up to a
    // limit of names kept), for a burst of questions about many entries at once.
    void ListFoldersOnDemand() { onDemand_ = true; }

    // True for a file-system entry that exists and is not a folder.
    bool IsExistingFile(const std::string& path) const;

private:
    bool ReadFolder(const std::string& folder) const;

    // Folder (upper-cased, without trailing backslash) -> upper-cased names -> is a folder. The
    // listings are a cache of the file system, filled while answering.
    mutable std::unordered_map<std::string, std::unordered_map<std::string, bool>> listings_;
    mutable std::unordered_map<std::string, bool> unreadable_;
    mutable size_t namesKept_ = 0;
    bool onDemand_ = false;
};

// The folders of the PATH variable, in order, empty ones left out.
std::vector<std::string> PathFolders();

}  // namespace quelmar
