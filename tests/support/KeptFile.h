// Keeps a file of the program (a settings file, a version file) as it was before a test: the test
// starts without it, and the old contents, or the file's absence, come back afterwards.
#pragma once
#include <optional>
#include <string>

namespace quelmar::test {

class KeptFile {
public:
    explicit KeptFile(std::string path);
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    const std::string& Path() const { return path_; }
    // The file's contents now; nothing when it does not exist.
    std::optional<std::string> Contents() const;

private:
    std::string path_;
    std::optional<std::string> before_;
};

}  // namespace quelmar::test
