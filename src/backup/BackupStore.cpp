#include "backup/BackupStore.h"

#include <windows.h>

#include <random>

#include "backup/BackupIndexText.h"
#include "backup/CopyFolder.h"
#include "base/PathText.h"
#include "win/IniFile.h"
#include "win/LocaleDates.h"
#include "win/WinError.h"

namespace quelmar {

BackupStore::BackupStore(std::string root, std::string indexFile)
    : root_(ExcludeTrailingBackslash(root)), indexFile_(std::move(indexFile)) {}


std::string BackupStore::CreateBackupFolder() const {
    if (const DWORD code = CreateFolderTree(root_)) RaiseOSError(code);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> number(0, 2147483646);
    // Creating the folder is what claims the number, so two programs drawing the same number at
    // once cannot share a folder. A file of that name counts as taken, too.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string folder = root_ + "\\" + std::to_string(number(random));
        if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
        const DWORD code = GetLastError();
        if (code != ERROR_ALREADY_EXISTS) RaiseOSError(code);
    }
    RaiseOSError(ERROR_ALREADY_EXISTS);
}

// The profile services do not always set a last error; a failed write is an error all the same.
[[noreturn]] static void RaiseWriteError(DWORD code) { RaiseOSError(code ? code : ERROR_WRITE_FAULT); }

std::string BackupStore::AddToIndex(const std::string& name, const std::string& folder, double time) const {
    IniFile index(indexFile_);
    const std::string base = BackupIndexKey(name);
    std::string key = base;
    // The profile services compare keys in their own way (letter case included); asking them is
    // the only test of "taken" that agrees with how the entry will be found again.
    for (int k = 2; index.ReadString(kIndexBackupsSection, key) || index.ReadString(kIndexDateSection, key); ++k)
        key = NumberedBackupIndexKey(base, k);
    if (!index.WriteString(kIndexBackupsSection, key, ExcludeTrailingBackslash(folder))) RaiseWriteError(GetLastError());
    if (!index.WriteString(kIndexDateSection, key, BackupTimeText(time))) {
        const DWORD code = GetLastError();
        index.EraseKey(kIndexBackupsSection, key);
        RaiseWriteError(code);
    }
    return key;
}

std::vector<BackupStore::IndexEntry> BackupStore::ReadIndex() const {
    const IniFile index(indexFile_);
    std::vector<IndexEntry> entries;
    for (std::string& name : index.ReadKeys(kIndexBackupsSection)) {
        IndexEntry e;
        e.Folder = index.ReadString(kIndexBackupsSection, name, "");
        e.Time = index.ReadString(kIndexDateSection, name, "");
        e.Name = std::move(name);
        entries.push_back(std::move(e));
    }
    return entries;
}

bool BackupStore::RemoveFromIndex(const std::string& name) const {
    IniFile index(indexFile_);
    const bool backups = index.EraseKey(kIndexBackupsSection, name);
    const bool date = index.EraseKey(kIndexDateSection, name);
    return backups && date;
}

double CurrentDateTime() {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return DateTimeFromParts(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
}

std::string BackupTimeText(double dateTime) {
    // One character of ASCII, as the index has always held; a separator outside ASCII (several
    // bytes in UTF-8) would be cut to a broken byte, so the point stands in for it.
    wchar_t separator[16] = {};
    const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 16);
    const bool single = n == 2 && separator[0] < 0x80;
    return FormatBackupTime(dateTime, single ? char(separator[0]) : '.');
}

}  // namespace quelmar

namespace quelmar {

std::string DateTimeDisplayText(double dateTime) {
    DateTimeParts p;
    if (!DateTimeToParts(dateTime, p)) return {};
    SYSTEMTIME t{};
    t.wYear = WORD(p.Year);
    t.wMonth = WORD(p.Month);
    t.wDay = WORD(p.Day);
    t.wHour = WORD(p.Hour);
    t.wMinute = WORD(p.Minute);
    t.wSecond = WORD(p.Second);
    t.wMilliseconds = WORD(p.Millisecond);
    return ShortDateTimeText(t);
}

}  // namespace quelmar
