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
    void CacheFolders(const std::vector<std::string>& folders);

    // True for a file-system entry that exists and is not a folder.
    bool IsExistingFile(const std::string& path) const;

private:
    // Folder (upper-cased, without trailing backslash) -> upper-cased names -> is a folder.
    std::unordered_map<std::string, std::unordered_map<std::string, bool>> listings_;
};

// The folders of the PATH variable, in order, empty ones left out.
std::vector<std::string> PathFolders();

}  // namespace quelmar
