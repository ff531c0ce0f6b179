#include "support/KeptFile.h"

#include <windows.h>

#include "support/TestSupport.h"
#include "win/TextFile.h"

namespace quelmar::test {

KeptFile::KeptFile(std::string path) : path_(std::move(path)) {
    before_ = Contents();
    DeleteFileA(path_.c_str());
}

KeptFile::~KeptFile() {
    // Profile files are cached by the system: written out before they are put back.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, path_.c_str());
    DeleteFileA(path_.c_str());
    if (before_) WriteFileText(path_, *before_);
}

std::optional<std::string> KeptFile::Contents() const {
    std::string text;
    if (ReadTextFile(path_, text, 64 * 1024 * 1024) != ERROR_SUCCESS) return std::nullopt;
    return text;
}

}  // namespace quelmar::test
