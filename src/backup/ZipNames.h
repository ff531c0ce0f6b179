// ZipNames.h — member names of a ZIP archive: which names can be extracted below a folder
// without reaching outside it or naming something that is not a plain file, and the conversions
// between names (forward slashes, UTF-8) and relative Windows paths.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

// Why `name` cannot be extracted below a folder, or "" when it can. Refused: an empty name, an
// absolute path ("/x", "\x"), a share ("\\server\x"), a drive letter ("C:x"), "." and ".."
// components, empty components ("a//b"), components ending in a period or a space (Windows
// drops those, so "a." would land on "a"), device names with or without an extension ("CON",
// "nul.txt", "COM1", "LPT9"), and the characters Windows forbids in names (<>:"|?* and control
// characters). Both slashes separate components; one trailing slash marks a folder.
std::string ZipNameProblem(std::string_view name);

// A folder entry's name ends with a slash.
bool IsZipFolderName(std::string_view name);

// "sub\file.reg" -> "sub/file.reg".
std::string ZipNameOfPath(std::string_view relativePath);
// "sub/file.reg" -> "sub\file.reg"; a folder's trailing slash is dropped.
std::string PathOfZipName(std::string_view name);

// Names stored without the UTF-8 flag are in the original IBM PC code page (437).
std::string Cp437ToUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);

}  // namespace quelmar
