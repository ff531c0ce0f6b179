// OtherPrograms.h — what belongs to the other listed programs while one program is uninstalled:
// their Uninstall entries, install folders and uninstallers, and their names. Nothing of it is a
// leftover of the program being removed: a vendor folder it shares with another program stays
// while that program is installed. Gathered at the start of an uninstall (CollectOtherPrograms,
// inventory) and consulted, through ProtectedPlaces, by the scans and the removal.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

class OtherPrograms {
public:
    // A folder another program is installed in or uninstalled from (any form; kept in the form
    // NormalFolderPath gives). Empty text is ignored.
    void AddFolder(std::string_view folder);
    // Another program's uninstaller, where its folder cannot be kept whole (it is a protected place).
    void AddFile(std::string_view file);
    // Another program's Uninstall entry.
    void AddEntry(HKEY root, std::string_view keyPath);
    // Another program's display name: a folder or key named exactly so is that program's.
    void AddName(std::string_view name);

    // `normalPath` (as NormalFolderPath gives it) is one of the folders, lies inside one, holds
    // one, is one of the files, or is named exactly as another program.
    bool HoldsPath(std::string_view normalPath) const;
    // The key is one of the entries or lies inside one, or is named exactly as another program.
    bool HoldsKey(HKEY root, std::string_view keyPath) const;

    const std::vector<std::string>& Folders() const { return folders_; }
    // Drops the folders `drop` says to drop (ProtectedPlaces keeps the files of those only).
    template <typename Predicate>
    void DropFolders(Predicate drop) {
        std::vector<std::string> kept;
        for (std::string& f : folders_)
            if (!drop(f)) kept.push_back(std::move(f));
        folders_ = std::move(kept);
    }
    bool Empty() const { return folders_.empty() && files_.empty() && entries_.empty() && names_.empty(); }

private:
    struct Entry {
        HKEY Root;
        std::string Path;   // below the root, without leading or final backslashes
    };
    std::vector<std::string> folders_;
    std::vector<std::string> files_;
    std::vector<Entry> entries_;
    std::vector<std::string> names_;
};

}  // namespace quelmar
