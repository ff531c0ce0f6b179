// ZipFolder.h — ZIP archives of folders on disk: writing the files below a folder into an
// archive, extracting an archive into a folder, and testing an archive. Failures throw ZipError
// with the file concerned (the archive, a file being added or written) and the reason.
#pragma once
#include <functional>
#include <string>

namespace quelmar {

// Which files go into an archive, by their path relative to the base folder ("sub\x.reg").
using ZipFileFilter = std::function<bool(const std::string& relativePath)>;

// Writes an archive at `archivePath` of every file below `baseFolder` (hidden and system files
// too; linked folders are not entered) that `include` accepts (all when empty), each named by its
// path relative to the base folder, with its modification time. The archive is written under a
// temporary name beside `archivePath` and renamed to it at the end: on any failure no archive is
// left behind, and an earlier archive of that name stays as it was. A file that cannot be read or
// a folder that cannot be listed fails the whole archive. Returns the number of files archived.
size_t WriteZipOfFolder(const std::string& archivePath, const std::string& baseFolder,
                        const ZipFileFilter& include = {});

// Extracts every member of the archive below `folder`, creating it and the members' folders
// and replacing files of the same names. The archive is checked as a whole first (ZipReader), so
// an archive with an unsafe name writes nothing at all; a member that fails its size or CRC check
// while being extracted is deleted again before the error is thrown (members before it stay).
void ExtractZipToFolder(const std::string& archivePath, const std::string& folder);

// Reads and checks every member of the archive without writing anything ("unzip -t").
void TestZipFile(const std::string& archivePath);

}  // namespace quelmar
