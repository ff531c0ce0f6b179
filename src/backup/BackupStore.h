// BackupStore.h — the store of program backups. Below its root folder each backup has a folder
// of its own, named by a random number, which holds numbered copies of the files and folders, their
// former paths in "Files.ini" ([Files]) and "Dirs.ini" ([Dirs]), and numbered .reg files. The index
// in the settings file lists each backup by name: [Backups] name = folder, [Date] name = time.
#pragma once
#include <string>
#include <vector>

namespace quelmar {

inline constexpr const char* kBackupFilesIni = "Files.ini";
inline constexpr const char* kBackupFilesSection = "Files";
inline constexpr const char* kBackupDirsIni = "Dirs.ini";
inline constexpr const char* kBackupDirsSection = "Dirs";
inline constexpr const char* kIndexBackupsSection = "Backups";
inline constexpr const char* kIndexDateSection = "Date";

class BackupStore {
public:
    // root: the store's folder; indexFile: the settings file that holds the index.
    BackupStore(std::string root, std::string indexFile);

    const std::string& Root() const { return root_; }   // without a trailing backslash
    const std::string& IndexFile() const { return indexFile_; }

    // Makes a new, empty backup folder (and the root when missing), named by a random number from
    // 0 to 2147483646 that nothing in the root uses yet. Returns its path without a trailing
    // backslash; throws OSError when it cannot be made.
    std::string CreateBackupFolder() const;

    // Lists a backup in the index under BackupIndexKey(name) or, when an earlier backup is listed
    // under that key, under the first free "name (2)", "name (3)", ..., so that no backup is ever
    // dropped from the index by a later one. Returns the key used; throws OSError when the index
    // cannot be written (and leaves no half entry).
    std::string AddToIndex(const std::string& name, const std::string& folder, double time) const;

    struct IndexEntry {
        std::string Name;
        std::string Folder;
        std::string Time;
    };
    // The backups of the index in the order of the file.
    std::vector<IndexEntry> ReadIndex() const;

    // Takes the backup of that index name out of both sections. False when the index could not
    // be written (what could be taken out is out).
    bool RemoveFromIndex(const std::string& name) const;

private:
    std::string root_;
    std::string indexFile_;
};

// The local time now as a day number (days since 30 December 1899, the fraction the time of day).
double CurrentDateTime();
// A day number as the index writes it: FormatBackupTime with the system's decimal separator.
std::string BackupTimeText(double dateTime);
// A day number as the user reads it: the short date and the long time of the user's locale, the
// time left out at midnight exactly. "" for a day the system's calendar cannot show.
std::string DateTimeDisplayText(double dateTime);

}  // namespace quelmar
