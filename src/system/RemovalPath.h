// RemovalPath.h — the only form of path the removal deletes: a full local path. Everything else
// could make a deletion mean something other than the one item it names.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string_view>

namespace quelmar {

// True for "X:\name[\name...]" with an optional final backslash, where every name is a real
// file-system name. Refused: an empty or relative path, a drive root alone, a share or device
// path (\\server, \\?\, \\.\), forward slashes, doubled backslashes, "." and ".." parts (and
// names of dots and blanks only), names that end in a dot or a blank (the system would silently
// drop those), wildcards (the shell's file operation expands them), a colon after the drive
// (a stream), and control characters (a zero byte would end the shell's item list early).
bool IsFullLocalPath(std::string_view path);

}  // namespace quelmar
