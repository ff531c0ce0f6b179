/*
 * Packs the files below a folder into a ZIP archive, unpacks an archive and tests one. Packing
 * lists the whole tree first, then streams the accepted files through a ZipWriter into a temporary
 * file, which replaces the archive by a rename once it is complete and on disk. Extraction opens
 * the archive through a ZipReader before it creates anything, then writes member by member. Both
 * delete the file they were writing when an error passes through, and let the error go on to the
 * caller.
 */
#include "backup/ZipFolder.h"

#include <windows.h>

#include <vector>

#include "backup/CopyFolder.h"
#include "backup/ZipError.h"
#include "backup/ZipFiles.h"
#include "backup/ZipNames.h"
#include "backup/ZipReader.h"
#include "backup/ZipWriter.h"
#include "base/AsciiText.h"
#include "base/PathText.h"
#include "win/Handle.h"
#include "win/WideText.h"

namespace quelmar {

namespace {

struct FoundFile {
    std::string RelativePath;
    FILETIME Modified;
};

// Every file below `folder`, depth first. Linked folders (junctions, symbolic links) are not
// entered: what they hold belongs elsewhere, and following them could loop.
void ListFiles(const std::string& folder, const std::string& prefix, std::vector<FoundFile>& found) {
    WIN32_FIND_DATAW fd;
    FindHandle find(FindFirstFileW(ToWide(folder + "\\*").c_str(), &fd));
    if (!find) throw ZipError(folder, ZipFileReason("could not be listed", GetLastError()));
    do {
        const std::string name = FromWide(fd.cFileName);
        if (name == "." || name == "..") continue;
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            found.push_back({prefix + name, fd.ftLastWriteTime});
        } else if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            // The two paths grow together: for "C:\b" and its folder "sub" this lists "C:\b\sub"
            // with the prefix "sub\", so a file there is kept as "sub\x.reg". An empty folder adds
            // nothing to the list.
            ListFiles(folder + "\\" + name, prefix + name + "\\", found);
        }
    } while (FindNextFileW(find.Get(), &fd));
    // FindNextFileW returns false both at the end and on a failure; without this test a listing
    // cut short would pass for a complete one.
    if (const DWORD code = GetLastError(); code != ERROR_NO_MORE_FILES)
        throw ZipError(folder, ZipFileReason("could not be listed", code));
}

// MS-DOS times are local time in steps of two seconds, so a time that goes through here and back
// through ToFileTime can come out slightly earlier.
DosDateTime ToDosDateTime(const FILETIME& utc) {
    FILETIME local;
    DosDateTime dos;
    // Times before 1980 have no MS-DOS form: they keep the earliest one.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToDosDateTime(&local, &dos.Date, &dos.Time)) return {};
    return dos;
}

// On false, `utc` may be unset; the caller must not use it.
bool ToFileTime(const DosDateTime& dos, FILETIME& utc) {
    FILETIME local;
    return DosDateTimeToFileTime(dos.Date, dos.Time, &local) && LocalFileTimeToFileTime(&local, &utc);
}

void CreateFolderOrFail(const std::string& folder) {
    if (const DWORD code = CreateFolderTree(folder)) throw ZipError(folder, ZipFileReason("could not be created", code));
}

void WriteArchive(const std::string& archivePath, const std::string& temporary, const std::string& base,
                  const std::vector<FoundFile>& files, const ZipFileFilter& include, size_t& count) {
    // Local to this function so that its handle is closed before WriteZipOfFolder deletes or
    // renames the file; it is opened without sharing, and both would fail while it is open.
    ZipOutputFile out(temporary, archivePath);
    ZipWriter writer(out, archivePath);
    for (const FoundFile& f : files) {
        if (include && !include(f.RelativePath)) continue;
        const std::string path = base + "\\" + f.RelativePath;
        // An archive written into the folder it archives does not take itself in.
        if (AsciiSameText(path, archivePath) || AsciiSameText(path, temporary)) continue;
        ZipInputFile content(path);
        writer.AddFile(ZipNameOfPath(f.RelativePath), content, ToDosDateTime(f.Modified));
        ++count;
    }
    writer.Finish();
    // Waits for the disk, so that the rename that follows cannot replace an earlier archive with
    // data still held in the cache.
    out.Close(true);
}

}  // namespace

size_t WriteZipOfFolder(const std::string& archivePath, const std::string& baseFolder, const ZipFileFilter& include) {
    const std::string base = ExcludeTrailingBackslash(baseFolder);
    std::vector<FoundFile> files;
    ListFiles(base, "", files);
    // In the same folder as the archive, hence on the same volume: the rename below does not allow
    // a copy across volumes.
    const std::string temporary = archivePath + ".partial";
    size_t count = 0;
    try {
        WriteArchive(archivePath, temporary, base, files, include, count);
    } catch (...) {
        DeleteFileW(ToWide(temporary).c_str());
        throw;
    }
    if (!MoveFileExW(ToWide(temporary).c_str(), ToWide(archivePath).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // Saved first, because DeleteFileW can overwrite the last error.
        const DWORD code = GetLastError();
        DeleteFileW(ToWide(temporary).c_str());
        throw ZipError(archivePath, ZipFileReason("could not be put in place", code));
    }
    return count;
}

void ExtractZipToFolder(const std::string& archivePath, const std::string& folder) {
    ZipInputFile archive(archivePath);
    ZipReader reader(archive, archivePath);
    const std::string root = ExcludeTrailingBackslash(folder);
    CreateFolderOrFail(root);
    for (const ZipMember& m : reader.Members()) {
        const std::string target = root + "\\" + PathOfZipName(m.Name);
        if (m.IsFolder) {
            CreateFolderOrFail(target);
            continue;
        }
        // An archive may hold "sub/x.reg" without a member for "sub/", so the parent folder is
        // created for each file.
        CreateFolderOrFail(ExtractFilePath(target));
        const std::wstring wideTarget = ToWide(target);
        // Replaced without a question, like the copies of a restore, even when read-only or hidden.
        const DWORD present = GetFileAttributesW(wideTarget.c_str());
        // CREATE_ALWAYS with normal attributes is refused for a read-only, hidden or system file,
        // so these are cleared first. INVALID_FILE_ATTRIBUTES has all bits set and must be ruled
        // out, or a missing file would seem to have them.
        if (present != INVALID_FILE_ATTRIBUTES && (present & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                                                              FILE_ATTRIBUTE_SYSTEM)))
            SetFileAttributesW(wideTarget.c_str(), FILE_ATTRIBUTE_NORMAL);
        FILETIME modified;
        const bool hasTime = ToFileTime(m.Modified, modified);
        try {
            // Declared inside the try block, so its handle is closed before the handler deletes
            // the file.
            ZipOutputFile out(target);
            reader.Extract(m, out);
            // A time that could not be converted is passed as null, and the file keeps the time of
            // its writing.
            out.Close(false, hasTime ? &modified : nullptr);
        } catch (...) {
            DeleteFileW(wideTarget.c_str());
            throw;
        }
    }
}

void TestZipFile(const std::string& archivePath) {
    ZipInputFile archive(archivePath);
    ZipReader(archive, archivePath).Test();
}

}  // namespace quelmar
