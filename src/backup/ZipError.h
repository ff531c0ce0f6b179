// ZipError.h — the one error of the ZIP code: which file (the archive, or a file being added or
// written) and why, with the member when one is concerned. Every ZIP function reports its
// failures by throwing this; none returns an error code.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <stdexcept>
#include <string>

namespace quelmar {

class ZipError : public std::runtime_error {
public:
    // `file`: the path the user knows (the archive, or the file being read or written);
    // `member`: the name inside the archive, or empty; `reason`: what went wrong, in words.
    ZipError(std::string file, std::string reason, std::string member = {});

    const std::string& File() const { return file_; }
    const std::string& Member() const { return member_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string file_;
    std::string member_;
    std::string reason_;
};

}  // namespace quelmar
