// FileAttributes.h — whether a path names an existing file or folder, or a link, by its attributes.
#pragma once
#include <string>

namespace quelmar {

// A file-system entry that exists and is not a folder.
bool IsExistingFile(const std::string& path);
bool IsExistingFolder(const std::string& path);
// A junction, symbolic link or other reparse point: what it holds lies elsewhere.
bool IsLink(const std::string& path);

}  // namespace quelmar
