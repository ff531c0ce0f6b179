#include "backup/BackupThread.h"

#include <windows.h>

#include "backup/CopyFolder.h"
#include "backup/RegExport.h"
#include "win/IniFile.h"
#include "win/RegKey.h"
#include "win/WinError.h"

namespace quelmar {

BackupThread::BackupThread(BackupStore store, std::string name, const StringList& files,
                             const StringList& folders, const StringList& shortcuts,
                             const RegFindingList& regKeys, const RegFindingList& regValues, double time)
    : store_(std::move(store)),
      name_(std::move(name)),
      files_(files),
      folders_(folders),
      shortcuts_(shortcuts),
      regKeys_(regKeys),
      regValues_(regValues),
      time_(time) {}

BackupThread::~BackupThread() { WaitForExecute(); }

namespace {

bool IsGone(DWORD code) { return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND; }

bool PathIsGone(const std::string& path) {
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES && IsGone(GetLastError());
}

// Asked again after a failed export, since "not found" may also come from a subkey that went
// away under the export while the finding itself is still there.
bool FindingIsGone(const RegFinding& finding) {
    RegKey key;
    const LONG rc = key.Open(finding.Root, finding.KeyPath, KEY_QUERY_VALUE);
    if (rc != ERROR_SUCCESS || !finding.IsValue) return rc == ERROR_FILE_NOT_FOUND;
    return key.QueryValue(finding.ValueName) == ERROR_FILE_NOT_FOUND;
}

}  // namespace

void BackupThread::Fail(const std::string& what, DWORD code) {
    result_.Failures.push_back(what + ": " + SystemErrorText(code));
}

bool BackupThread::FailOrMissing(const std::string& path, DWORD code) {
    if (IsGone(code) && PathIsGone(path)) {
        result_.Missing.push_back(path);
        return false;
    }
    Fail(path, code);
    return true;
}

void BackupThread::Execute() {
    try {
        result_.Folder = store_.CreateBackupFolder();
    } catch (const OSError& e) {
        Fail(store_.Root(), e.Code());
        return;
    }
    try {
        result_.IndexName = store_.AddToIndex(name_, result_.Folder, time_);
    } catch (const OSError& e) {
        // A backup the index does not list cannot be put back from the Backups page: nothing is
        // kept, and the empty folder goes again rather than stay behind unlisted.
        Fail(store_.IndexFile(), e.Code());
        RemoveDirectoryA(result_.Folder.c_str());
        result_.Folder.clear();
        return;
    }
    // One running number for the whole backup: files, shortcuts, folders, keys, values.
    int number = 0;
    BackUpFiles(files_, result_.Files, number);
    BackUpFiles(shortcuts_, result_.Shortcuts, number);
    BackUpFolders(result_.Folders, number);
    BackUpRegistry(regKeys_, result_.RegKeys, number);
    BackUpRegistry(regValues_, result_.RegValues, number);
    result_.Finished = true;
}

std::string BackupThread::ListForCopy(IniFile& list, const char* section, const std::string& path, int& number) {
    const std::string n = std::to_string(++number);
    // Without its former path a copy could not be put back, so the entry comes first.
    if (!list.WriteString(section, n, path)) {
        const DWORD code = GetLastError();   // the profile services do not always set one
        Fail(path, code ? code : ERROR_WRITE_FAULT);
        return {};
    }
    return result_.Folder + "\\" + n;
}

void BackupThread::BackUpFiles(const StringList& paths, StringList& held, int& number) {
    IniFile list(result_.Folder + "\\" + kBackupFilesIni);
    for (const std::string& path : paths) {
        const std::string copy = ListForCopy(list, kBackupFilesSection, path, number);
        if (copy.empty()) continue;
        if (CopyFileA(path.c_str(), copy.c_str(), FALSE)) {
            held.Add(path);
        } else {
            const DWORD code = GetLastError();
            // A half-written copy would be put back over the original, which stays in place.
            DeleteFileA(copy.c_str());
            FailOrMissing(path, code);
        }
    }
}

void BackupThread::BackUpFolders(StringList& held, int& number) {
    IniFile list(result_.Folder + "\\" + kBackupDirsIni);
    for (const std::string& path : folders_) {
        const std::string copy = ListForCopy(list, kBackupDirsSection, path, number);
        if (copy.empty()) continue;
        CreateDirectoryA(copy.c_str(), nullptr);
        if (PathIsGone(path)) {
            result_.Missing.push_back(path);
            continue;
        }
        // A folder is removed as a whole, so it is held only when all of it was copied; a file
        // that went away meanwhile is no loss.
        bool whole = true;
        // Never the store into itself: a found folder that holds it is not copied whole.
        for (const CopyFailure& f : CopyFolderContents(path, copy, {store_.Root()}))
            if (FailOrMissing(f.Path, f.Code)) whole = false;
        if (whole) held.Add(path);
    }
}

void BackupThread::BackUpRegistry(const RegFindingList& findings, RegFindingList& held, int& number) {
    for (const RegFinding& finding : findings) {
        const std::string file = result_.Folder + "\\" + std::to_string(++number) + ".reg";
        // The finding's own parts, never its text read back: a value name may hold a backslash.
        const DWORD code = finding.IsValue
                               ? ExportValueToFile(file, finding.Root, finding.KeyPath, true, finding.ValueName)
                               : ExportKeyToFile(file, finding.Root, finding.KeyPath, true);
        if (code == ERROR_SUCCESS) held.Add(finding);
        else if (IsGone(code) && FindingIsGone(finding)) result_.Missing.push_back(finding.Text);
        else Fail(finding.Text, code);
    }
}

}  // namespace quelmar
