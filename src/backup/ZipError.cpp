// Portable: no Windows headers; built natively for tests and fuzzing.
#include "backup/ZipError.h"

#include <utility>

namespace quelmar {

namespace {

// "C:\b\x.zip: "hklm.reg": the CRC-32 does not match", or without the member part.
std::string Describe(const std::string& file, const std::string& member, const std::string& reason) {
    std::string text = file;
    if (!member.empty()) text += ": \"" + member + "\"";
    return text + ": " + reason;
}

}  // namespace

ZipError::ZipError(std::string file, std::string reason, std::string member)
    : std::runtime_error(Describe(file, member, reason)),
      file_(std::move(file)),
      member_(std::move(member)),
      reason_(std::move(reason)) {}

}  // namespace quelmar
