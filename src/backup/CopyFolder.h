// CopyFolder.h — copying a folder's contents into another folder, as the backup makes its copies
// and the restore puts them back, and creating a folder with its missing parents.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace quelmar {

// One file or folder that could not be copied (or listed), and the system's reason.
struct CopyFailure {
    std::string Path;   // the source path
    DWORD Code = 0;
};

// Copies every file and subfolder below `source` into `destination` (created with its parents
// when missing), replacing files of the same name, even read-only or hidden ones, and asking
// nothing. Hidden, system and read-only attributes go with the copies. A failing file does not
// stop the copy: the rest is still copied, and every failure is returned. A missing source folder
// is one failure. A link (junction, symbolic link) is never followed, since what it holds belongs
// elsewhere and following it could loop: it cannot be copied as what it is, so it is a failure
// (ERROR_NOT_SUPPORTED), and so is the source being a link itself. Folders of `skip` (the backup
// store) are not copied either, and are failures too: a folder that holds them is not whole.
std::vector<CopyFailure> CopyFolderContents(const std::string& source, const std::string& destination,
                                            const std::vector<std::string>& skip = {});

// Creates `folder` and any missing parent folders. Returns 0 when the folder exists afterwards,
// or the system's error code.
DWORD CreateFolderTree(const std::string& folder);

}  // namespace quelmar
