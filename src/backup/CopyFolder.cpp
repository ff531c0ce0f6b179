/*
 * Copies a folder tree file by file and gathers what failed instead of stopping at it.
 * CopyFolderContents checks the source and makes the destination, then CopyTree walks down the
 * tree, giving files to CopyOneFile and subfolders to itself. The levels append to one failure
 * list, so an empty list means nothing was refused, left out or unreadable. CreateFolderTree makes
 * missing parents before the folder itself.
 */
#include "backup/CopyFolder.h"

#include "base/AsciiText.h"
#include "base/PathText.h"
#include "win/FileAttributes.h"
#include "win/Handle.h"

namespace quelmar {

namespace {

// The attributes a copy keeps; the others describe the source's storage.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// `attributes`: the source's, from its listing.
DWORD CopyOneFile(const std::string& from, const std::string& to, DWORD attributes) {
    // With nothing at the target there are no marks to clear; with a folder there the copy fails
    // and its code is returned.
    const DWORD present = GetFileAttributesA(to.c_str());
    if (present == INVALID_FILE_ATTRIBUTES || (present & FILE_ATTRIBUTE_DIRECTORY))
        return CopyFileA(from.c_str(), to.c_str(), FALSE) ? ERROR_SUCCESS : GetLastError();
    // A read-only or hidden file in the way refuses to be replaced; replacing it without a
    // question means clearing its marks first. Not every system gives a replaced file the
    // source's marks, so they are set again afterwards.
    if (present & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM))
        SetFileAttributesA(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) return GetLastError();
    // A source that is read-only, archived and compressed (0x821) gives 0x21; when no kept mark is
    // left, the copy is set to normal.
    const DWORD kept = attributes & kKeptAttributes;
    SetFileAttributesA(to.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
    return ERROR_SUCCESS;
}

// `folder` must come without a trailing backslash, as only the entries of `skip` are trimmed here.
bool IsSkipped(const std::string& folder, const std::vector<std::string>& skip) {
    for (const std::string& s : skip)
        if (!s.empty() && AsciiSameText(ExcludeTrailingBackslash(s), folder)) return true;
    return false;
}

void CopyTree(const std::string& source, const std::string& destination, const std::vector<std::string>& skip,
              std::vector<CopyFailure>& failures) {
    WIN32_FIND_DATAA fd;
    FindHandle find(FindFirstFileA((source + "\\*").c_str(), &fd));
    if (!find) {
        const DWORD code = GetLastError();
        // The root of an empty drive has no "." entry and answers "not found": that is an empty
        // folder, not a failure.
        if (code != ERROR_FILE_NOT_FOUND) failures.push_back({source, code});
        return;
    }
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        const std::string from = source + "\\" + name;
        const std::string to = destination + "\\" + name;
        // Tested before anything is created, so a link or skipped folder leaves nothing at the
        // destination and is not entered.
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
            ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsSkipped(from, skip))) {
            failures.push_back({from, ERROR_NOT_SUPPORTED});
            continue;
        }
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (const DWORD code = CopyOneFile(from, to, fd.dwFileAttributes)) failures.push_back({from, code});
            continue;
        }
        if (!CreateDirectoryA(to.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            failures.push_back({from, GetLastError()});
            continue;
        }
        CopyTree(from, to, skip, failures);
        if (const DWORD kept = fd.dwFileAttributes & kKeptAttributes) SetFileAttributesA(to.c_str(), kept);
    } while (FindNextFileA(find.Get(), &fd));
    // The loop also ends when the listing breaks off; a code other than "no more files" means
    // entries may have been missed.
    const DWORD code = GetLastError();
    if (code != ERROR_NO_MORE_FILES) failures.push_back({source, code});
}

}  // namespace

DWORD CreateFolderTree(const std::string& folder) {
    const std::string path = ExcludeTrailingBackslash(folder);
    if (path.empty() || IsExistingFolder(path)) return path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_SUCCESS;
    // For "C:\A\B" with neither folder there, the calls go up to "C:\A", stop at "C:", then create
    // A before B.
    const std::string parent = ExcludeTrailingBackslash(ExtractFilePath(path));
    // A drive ("C:") or a share's root cannot be created; it exists or the creation below fails.
    if (!parent.empty() && parent != path && parent.back() != ':') {
        if (const DWORD code = CreateFolderTree(parent)) return code;
    }
    // Another program may have made it since the test above; a file of that name gives the same
    // code, so the folder is looked for again.
    if (CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return IsExistingFolder(path) ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
    return GetLastError();
}

std::vector<CopyFailure> CopyFolderContents(const std::string& source, const std::string& destination,
                                            const std::vector<std::string>& skip) {
    const std::string from = ExcludeTrailingBackslash(source);
    const std::string to = ExcludeTrailingBackslash(destination);
    if (!IsExistingFolder(from)) return {{from, ERROR_PATH_NOT_FOUND}};
    if (IsLink(from) || IsSkipped(from, skip)) return {{from, ERROR_NOT_SUPPORTED}};
    if (const DWORD code = CreateFolderTree(to)) return {{from, code}};
    std::vector<CopyFailure> failures;
    CopyTree(from, to, skip, failures);
    return failures;
}

}  // namespace quelmar
