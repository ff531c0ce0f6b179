// TextFile.h — small text files read and written whole, as bytes (the program's own files are in
// the active code page). Both return the system's error code, 0 on success.
#pragma once
#include <windows.h>

#include <string>

namespace quelmar {

// Reads the whole file; a file longer than maxBytes is refused with ERROR_FILE_TOO_LARGE.
DWORD ReadTextFile(const std::string& fileName, std::string& text, size_t maxBytes);

// Replaces the file with the text.
DWORD WriteTextFile(const std::string& fileName, const std::string& text);

}  // namespace quelmar
