#include "engine/RegistryBackup.h"

#include <windows.h>

#include "backup/BackupStore.h"
#include "backup/CopyFolder.h"
#include "backup/RegExport.h"
#include "backup/RegImport.h"
#include "backup/RegistryArchiveName.h"
#include "backup/ZipError.h"
#include "backup/ZipFolder.h"
#include "base/AsciiText.h"
#include "base/PathText.h"
#include "engine/RemnantRemoval.h"
#include "win/FileAttributes.h"
#include "win/RootKeys.h"

namespace quelmar {

namespace {

// The two roots the NT family does not keep as keys: performance data is made up on request and
// cannot be listed as a tree, and HKEY_DYN_DATA belongs to Windows 9x. Their files hold the
// header alone, which is all there is to keep.
bool IsUnstoredRoot(HKEY root) { return root == HKEY_PERFORMANCE_DATA || root == HKEY_DYN_DATA; }

std::string Failure(const char* rootName, DWORD code) {
    if (code == ERROR_BAD_FORMAT) return std::string(rootName) + ": the registry file cannot be read";
    return std::string(rootName) + ": " + SystemErrorText(code);
}

RegistryBackupError FromZipError(const ZipError& e) {
    return RegistryBackupError(e.File(), e.Member().empty() ? e.Reason() : "\"" + e.Member() + "\": " + e.Reason());
}

void CreateFolderOrFail(const std::string& folder) {
    if (const DWORD code = CreateFolderTree(folder))
        throw RegistryBackupError(folder.empty() ? "(no folder given)" : folder, SystemErrorText(code));
}

// Deletes the named files when it goes out of scope, however the work ends.
class FilesRemovedAtEnd {
public:
    ~FilesRemovedAtEnd() {
        for (const std::string& f : files_) DeleteFileA(f.c_str());
    }
    void Add(std::string file) { files_.push_back(std::move(file)); }

private:
    std::vector<std::string> files_;
};

// The work area, emptied when the restore starts and deleted when it ends.
class WorkArea {
public:
    explicit WorkArea(std::string folder) : folder_(ExcludeTrailingBackslash(folder)) {
        if (!Remove()) throw RegistryBackupError(folder_, "the work folder could not be emptied");
        CreateFolderOrFail(Temp());
    }
    ~WorkArea() { Remove(); }
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;
    std::string Temp() const { return folder_ + "\\Temp"; }

private:
    // The work area lies in this program's own folder, which no finding may touch: it is removed
    // as a folder of the program's own keeping.
    bool Remove() const { return DeleteOwnFolder(folder_, ExtractFilePath(folder_)); }

    std::string folder_;
};

}  // namespace

RegistryBackupError::RegistryBackupError(std::string file, std::string reason)
    : QuelmarError(file + ": " + reason), file_(std::move(file)), reason_(std::move(reason)) {}

RegistryBackupResult BackupWholeRegistry(const std::string& folder) {
    const std::string base = ExcludeTrailingBackslash(folder);
    CreateFolderOrFail(base);
    RegistryBackupResult result;
    FilesRemovedAtEnd rootKeyFiles;
    for (const RootKeyFile& f : kRootKeyFiles) {
        const std::string file = base + "\\" + f.FileName;
        rootKeyFiles.Add(file);
        const HKEY root = NameToRootKey(f.RootName);
        const DWORD code = ExportKeyToFile(file, root, "", true);
        if (code != ERROR_SUCCESS && !IsUnstoredRoot(root)) result.Failures.push_back(Failure(f.RootName, code));
    }
    result.Archive = base + "\\" + RegistryArchiveName(DateTimeDisplayText(CurrentDateTime()));
    try {
        WriteZipOfFolder(result.Archive, base,
                         [](const std::string& relativePath) { return AsciiEndsWithText(relativePath, ".reg"); });
    } catch (const ZipError& e) {
        throw FromZipError(e);
    }
    return result;
}

std::vector<std::string> RestoreWholeRegistry(const std::string& archive, const std::string& workArea) {
    WorkArea work(workArea);
    try {
        ExtractZipToFolder(archive, work.Temp());
    } catch (const ZipError& e) {
        throw FromZipError(e);
    }
    std::vector<std::string> failures;
    bool found = false;
    for (const RootKeyFile& f : kRootKeyFiles) {
        const std::string file = work.Temp() + "\\" + f.FileName;
        if (!IsExistingFile(file)) continue;
        found = true;
        if (const DWORD code = ImportRegFile(file)) failures.push_back(Failure(f.RootName, code));
    }
    if (!found) throw RegistryBackupError(archive, "the archive holds no registry backup (no hkcr.reg, hkcu.reg, hklm.reg, ...)");
    return failures;
}

}  // namespace quelmar
