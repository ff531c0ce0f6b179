/*
 * Decides which libraries found for an uninstall must stay, and takes those out of the list to be
 * removed. DropLibrariesOthersNeed asks one LibraryUsers object about each library, which tries
 * the Windows folder, then the SharedDLLs count, then the imports of other programs' executables.
 * Those executables are read from disk once, when the first library gets that far, and are kept
 * for the later ones. An import counts only if LoaderSearch::Locate, run from the importer's own
 * folder, ends at that very library.
 */
#include "discovery/LibraryUsers.h"

#include <windows.h>

#include <utility>

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "discovery/FindingEvidence.h"
#include "discovery/PEFile.h"
#include "win/EnvironmentText.h"
#include "win/FileAttributes.h"
#include "win/RegKey.h"
#include "win/ShellFolders.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

bool IsImageName(const std::string& name) {
    // The length must exceed 4, so a file called just ".exe" is not taken for an image.
    const std::string lower = AsciiLowerCase(name);
    for (const char* ext : {".exe", ".dll", ".ocx", ".cpl", ".scr"})
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ext) == 0) return true;
    return false;
}

// The executables below `folder`, `depth` levels of subfolders deep.
void CollectImages(const std::string& folder, int depth, std::vector<std::string>& out) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(ToWide(IncludeTrailingBackslash(folder) + "*").c_str(), &fd);
    // A folder that is missing or cannot be listed adds nothing, and the scan goes on with the
    // others.
    if (h == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = FromWide(fd.cFileName);
        if (name == "." || name == "..") continue;
        const std::string path = IncludeTrailingBackslash(folder) + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Junctions and other reparse points are not entered: they may lead outside the
            // program's folder or back to a parent. With depth 2 the folder itself and two levels
            // below it are read.
            if (depth > 0 && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) CollectImages(path, depth - 1, out);
        } else if (IsImageName(name)) {
            out.push_back(path);
        }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

// Takes the larger count of the 64-bit and 32-bit registry views, not their sum: 1 in each view
// gives 1, which WhyKept does not treat as shared. A missing key or value counts as 0.
DWORD SharedDllCount(const std::string& library) {
    DWORD most = 0;
    for (const REGSAM view : {REGSAM(KEY_WOW64_64KEY), REGSAM(KEY_WOW64_32KEY)}) {
        RegKey shared;
        DWORD count = 0;
        if (shared.Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                        KEY_QUERY_VALUE | view) == ERROR_SUCCESS &&
            shared.ReadDword(library, count) && count > most)
            most = count;
    }
    return most;
}

}  // namespace

LoaderSearch LoaderSearch::Current() {
    const std::string windows = WindowsFolder(), path = GetEnvironmentText("PATH");
    // The two sets differ only in the system folder; the values follow the member order of
    // LoaderFolders.
    return {{SystemFolder(), windows, path}, {SystemFolder32(), windows, path}};
}

std::string LoaderSearch::Locate(const std::string& module, const std::string& importer, bool importerIs64) const {
    // The first candidate that exists wins, so the answer depends on what is on disk at the time
    // of the call.
    for (const std::string& candidate :
         LoaderCandidates(module, ExtractFilePath(importer), importerIs64 ? Folders64 : Folders32))
        if (IsExistingFile(candidate)) return candidate;
    return {};
}

void LibraryUsers::ReadOtherImages() {
    // Records that the pass was made, so a scan that finds no images is not repeated for every
    // library.
    read_ = true;
    std::vector<std::string> paths;
    for (const std::string& folder : otherFolders_) CollectImages(folder, 2, paths);
    for (std::string& path : paths) {
        const PEInfo info = ReadPEInfo(path);
        if (!info.IsExecutable) continue;
        Image image{std::move(path), info.Is64, {}};
        for (const std::string& module : info.ImportModules) image.Modules.push_back(AsciiLowerCase(module));
        images_.push_back(std::move(image));
    }
}

std::string LibraryUsers::WhyKept(const std::string& library) {
    const std::string& windows = loader_.Folders64.WindowsFolder;
    if (!windows.empty() && PathIsInside(library, windows)) return "a library in the system folders";
    // A count of 1 may be the entry of the program being uninstalled, so it proves no other user
    // and the search goes on to the imports.
    if (const DWORD count = SharedDllCount(library); count > 1)
        return "SharedDLLs counts " + std::to_string(count) + " programs using it";
    if (!read_) ReadOtherImages();
    const std::string name = AsciiLowerCase(ExtractFileName(library));
    for (const Image& image : images_) {
        for (const std::string& module : image.Modules) {
            // The cheap name comparison comes first because Locate checks the disk. A matching
            // name is not enough: if C:\A\x.exe imports foo.dll and C:\A\foo.dll exists, that
            // import does not keep C:\B\foo.dll.
            if (module != name) continue;
            if (AsciiSameText(loader_.Locate(module, image.Path, image.Is64), library))
                return ExtractFileName(image.Path) + " of another program loads it";
        }
    }
    return {};
}

std::vector<KeptLibrary> DropLibrariesOthersNeed(StringList& libraries, const std::vector<std::string>& otherFolders) {
    std::vector<KeptLibrary> kept;
    if (libraries.Count() == 0) return kept;
    LibraryUsers users(otherFolders);
    // Runs from the end so that Delete does not shift entries still to be visited. Inserting at
    // the front restores the list's order: with entries 1 and 3 kept, 3 goes in first and 1 lands
    // before it. The path is copied into `kept` before its entry is deleted.
    for (size_t i = libraries.Count(); i-- > 0;) {
        std::string why = users.WhyKept(libraries[i]);
        if (why.empty()) continue;
        kept.insert(kept.begin(), {libraries[i], std::move(why)});
        libraries.Delete(i);
    }
    return kept;
}

}  // namespace quelmar
