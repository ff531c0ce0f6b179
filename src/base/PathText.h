// PathText.h — splitting and joining Windows paths as text. A path is split into folder and name
// at its last backslash or colon; the folder part keeps the separator.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

std::string ExtractFilePath(std::string_view path);   // "C:\a\b.exe" -> "C:\a\"; "C:x" -> "C:"
std::string ExtractFileName(std::string_view path);   // "C:\a\b.exe" -> "b.exe"
std::string ExtractFileExt(std::string_view path);    // "b.tar.gz" -> ".gz"; no dot -> ""
std::string IncludeTrailingBackslash(std::string_view path);  // "" stays ""
std::string ExcludeTrailingBackslash(std::string_view path);

// A registry key path as the registry takes it: no leading, final or doubled backslash.
std::string CleanKeyPath(std::string_view path);

}  // namespace quelmar
