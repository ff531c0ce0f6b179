#include "engine/BackupRestore.h"

#include <windows.h>

#include "backup/CopyFolder.h"
#include "backup/RegImport.h"
#include "base/AsciiText.h"
#include "base/PathText.h"
#include "discovery/RecurseDir.h"
#include "engine/RemnantRemoval.h"
#include "system/ProtectedPlaces.h"
#include "win/FileAttributes.h"
#include "win/Handle.h"
#include "win/IniFile.h"
#include "win/WideText.h"
#include "win/WinError.h"

namespace quelmar {

namespace {

// How much of a .reg file is read to find the key it starts with.
constexpr DWORD kKeyLineSearchBytes = 64 * 1024;

// The walker's file event. The listing matches "*.reg" against short (8.3) names too, so a
// "x.registry" would come along; only real .reg files are imports of the backup.
void RecurseDirFileFound(std::vector<std::string>& walkResults, const std::string& fileName) {
    if (AsciiEndsWithText(fileName, ".reg")) walkResults.push_back(fileName);
}

std::string Failure(const std::string& what, DWORD code) { return what + ": " + SystemErrorText(code); }

// The first key a .reg file writes ("HKEY_CURRENT_USER\Software\Acme"), to name the file in a
// message; "" when none is found near its start.
std::string FirstKeyOfRegFile(const std::string& path) {
    UniqueHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    std::string text(kKeyLineSearchBytes, '\0');
    DWORD read = 0;
    if (!ReadFile(file.Get(), text.data(), kKeyLineSearchBytes, &read, nullptr)) return {};
    text.resize(read);
    if (text.size() >= 2 && uint8_t(text[0]) == 0xFF && uint8_t(text[1]) == 0xFE)
        text = FromWide(std::wstring(reinterpret_cast<const wchar_t*>(text.data() + 2), (text.size() - 2) / 2));
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + start, end - start);
        if (line.size() > 2 && line.front() == '[' && line.back() == ']') return std::string(line.substr(1, line.size() - 2));
        start = end + 1;
    }
    return {};
}

std::string ImportFailure(const std::string& regFile, DWORD code) {
    const std::string key = FirstKeyOfRegFile(regFile);
    const std::string what = key.empty() ? regFile : key;
    if (code == ERROR_BAD_FORMAT) return what + ": the backup's registry file cannot be read";
    return Failure(what, code);
}

void RestoreRegistry(const std::string& backupFolder, std::vector<std::string>& failures) {
    for (const std::string& regFile : BackupRegFiles(backupFolder))
        if (const DWORD code = ImportRegFile(regFile)) failures.push_back(ImportFailure(regFile, code));
}

// Copies a file back, replacing what is there unless it is marked read-only: someone protected
// that file since, and the copy would silently undo it. (Windows refuses such a copy by itself;
// not every system does.)
DWORD RestoreFile(const std::string& copy, const std::string& target) {
    const DWORD present = GetFileAttributesA(target.c_str());
    if (present != INVALID_FILE_ATTRIBUTES && (present & FILE_ATTRIBUTE_READONLY)) return ERROR_ACCESS_DENIED;
    // The file's folder may have gone with the program; the file cannot come back without it.
    CreateFolderTree(ExtractFilePath(target));
    return CopyFileA(copy.c_str(), target.c_str(), FALSE) ? ERROR_SUCCESS : GetLastError();
}

void RestoreFiles(const std::string& backupFolder, std::vector<std::string>& failures) {
    const IniFile list(backupFolder + "\\" + kBackupFilesIni);
    for (const std::string& number : list.ReadKeys(kBackupFilesSection)) {
        const std::string target = list.ReadString(kBackupFilesSection, number, "");
        const std::string copy = backupFolder + "\\" + number;
        if (!IsExistingFile(copy)) continue;
        if (const DWORD code = RestoreFile(copy, target)) failures.push_back(Failure(target, code));
    }
}

void RestoreFolders(const std::string& backupFolder, std::vector<std::string>& failures) {
    const IniFile list(backupFolder + "\\" + kBackupDirsIni);
    for (const std::string& number : list.ReadKeys(kBackupDirsSection)) {
        const std::string target = ExcludeTrailingBackslash(list.ReadString(kBackupDirsSection, number, ""));
        const std::string copy = backupFolder + "\\" + number;
        if (!IsExistingFolder(copy)) continue;
        // Failures name the copy inside the backup; the user knows the place it goes back to.
        for (const CopyFailure& f : CopyFolderContents(copy, target)) {
            const bool inside = f.Path.size() > copy.size() && AsciiStartsWithText(f.Path, copy + "\\");
            failures.push_back(Failure(inside ? target + f.Path.substr(copy.size()) : target, f.Code));
        }
    }
}

}  // namespace

std::vector<std::string> BackupRegFiles(const std::string& backupFolder) {
    std::vector<std::string> walkResults;
    RecurseDir recurseDir;
    recurseDir.Directory = backupFolder;
    recurseDir.Mask = "*.reg";
    recurseDir.RecurseSubDirs = false;
    recurseDir.OnFileFound = [&walkResults](RecurseDir&, const std::string& fileName) {
        RecurseDirFileFound(walkResults, fileName);
    };
    recurseDir.Walk();
    return walkResults;
}

std::vector<std::string> RestoreBackupContents(const std::string& backupFolder) {
    const std::string folder = ExcludeTrailingBackslash(backupFolder);
    if (!IsExistingFolder(folder)) return {Failure(folder.empty() ? "(no backup folder)" : folder, ERROR_PATH_NOT_FOUND)};
    std::vector<std::string> failures;
    RestoreRegistry(folder, failures);
    RestoreFiles(folder, failures);
    RestoreFolders(folder, failures);
    return failures;
}

bool IsInBackupStore(const BackupStore& store, const std::string& folder) {
    const std::string root = NormalFolderPath(store.Root());
    const std::string normal = NormalFolderPath(folder);
    return !root.empty() && normal.size() > root.size() + 1 && AsciiStartsWithText(normal, root + "\\");
}

RestoreOutcome RestoreBackup(const BackupStore& store, const std::string& name, const std::string& backupFolder) {
    RestoreOutcome outcome;
    outcome.Failures = RestoreBackupContents(backupFolder);
    if (!outcome.Complete()) return outcome;
    // Everything is back, so the backup has done its work. A folder that will not go is left
    // over on disk, as a backup replaced in the index is; it is no longer needed.
    if (IsInBackupStore(store, backupFolder)) DeleteOwnFolder(ExcludeTrailingBackslash(backupFolder), store.Root());
    store.RemoveFromIndex(name);
    return outcome;
}

DeleteOutcome DeleteBackup(const BackupStore& store, const std::string& name, const std::string& backupFolder) {
    DeleteOutcome outcome;
    const std::string folder = ExcludeTrailingBackslash(backupFolder);
    if (folder.empty()) {
        // Listed without a folder: there is nothing on the disk to delete.
    } else if (!IsInBackupStore(store, folder)) {
        outcome.Problem = "The folder " + folder + " is not in the backup store, so it was left on the disk.";
    } else if (!DeleteOwnFolder(folder, store.Root())) {
        outcome.Problem = "The folder " + folder + " could not be deleted.";
        return outcome;
    }
    if (!store.RemoveFromIndex(name)) {
        outcome.Problem = "The list of backups (" + store.IndexFile() + ") could not be written.";
        return outcome;
    }
    outcome.Listed = false;
    return outcome;
}

void DiscardBackup(const BackupStore& store, const BackupResult& backup) {
    // A backup the index does not list has no folder either: the thread takes it away again.
    if (!backup.IndexName.empty()) DeleteBackup(store, backup.IndexName, backup.Folder);
}

}  // namespace quelmar
