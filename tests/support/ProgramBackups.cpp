/*
 * Looks up a backup's folder by name in the store's index file and deletes that backup, and walks
 * a folder tree recursively into a sorted set of full paths.
 */
#include "support/ProgramBackups.h"

#include <windows.h>

#include "app/AppPaths.h"
#include "engine/BackupRestore.h"
#include "win/IniFile.h"

namespace quelmar::test {

void DropProgramBackup(const std::string& name) {
    const BackupStore store = ProgramBackupStore();
    if (auto folder = IniFile(store.IndexFile()).ReadString("Backups", name)) DeleteBackup(store, name, *folder);
}

std::set<std::string> TreeBelow(const std::string& folder) {
    std::set<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        names.insert(folder + "\\" + name);
        // A link to a folder is listed but not entered, so the walk cannot leave the tree or loop
        // through a link to a parent.
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            names.merge(TreeBelow(folder + "\\" + name));
    } while (FindNextFileA(find, &data));
    FindClose(find);
    return names;
}

}  // namespace quelmar::test
