// LibraryUsers.h — which file the loader gives an executable for each library it imports, and
// whether a library found for an uninstall is still needed by something that stays: the system
// (it lies in the Windows folder), another program that registered it (a SharedDLLs count above 1)
// or an executable of another listed program that loads it.
#pragma once
#include <string>
#include <vector>

#include "base/StringList.h"
#include "discovery/LoaderSearchOrder.h"

namespace quelmar {

// The folders the loader searches for executables of both widths, read once from the system.
struct LoaderSearch {
    LoaderFolders Folders64, Folders32;
    static LoaderSearch Current();

    // The file the loader would load for `module` imported by the executable at `importer`
    // (64-bit or not), searched in the loader's order; "" when there is none.
    std::string Locate(const std::string& module, const std::string& importer, bool importerIs64) const;
};

// Why `library` must stay, or "" when nothing that stays needs it. `otherFolders` are the other
// listed programs' folders: their executables (the folder and its subfolders two levels down)
// are read for their imports, each resolved from where it lies.
class LibraryUsers {
public:
    explicit LibraryUsers(std::vector<std::string> otherFolders)
        : otherFolders_(std::move(otherFolders)), loader_(LoaderSearch::Current()) {}

    std::string WhyKept(const std::string& library);

private:
    struct Image {
        std::string Path;
        bool Is64;
        std::vector<std::string> Modules;   // lowered names
    };
    void ReadOtherImages();

    std::vector<std::string> otherFolders_;
    LoaderSearch loader_;
    std::vector<Image> images_;
    bool read_ = false;
};

struct KeptLibrary {
    std::string Path;
    std::string Why;
};

// Drops from `libraries` every one that must stay (LibraryUsers::WhyKept) and says which and why.
std::vector<KeptLibrary> DropLibrariesOthersNeed(StringList& libraries, const std::vector<std::string>& otherFolders);

}  // namespace quelmar
