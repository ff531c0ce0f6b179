// FileAttributes.h — whether a path names an existing file or folder, by its attributes.
#pragma once
#include <string>

namespace quelmar {

// A file-system entry that exists and is not a folder.
bool IsExistingFile(const std::string& path);
bool IsExistingFolder(const std::string& path);

}  // namespace quelmar
