// PEFile.h — reading an executable file's import names from disk: the file is opened for
// reading only, read in small pieces where the headers point, and closed again.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "base/ByteReader.h"
#include "discovery/PEImage.h"
#include "win/Handle.h"

namespace quelmar {

// A file opened for reading (shared for reading), read at any offset. A file that cannot be
// opened reads as empty: Size() is 0 and reads deliver nothing.
class FileByteSource final : public ByteSource {
public:
    FileByteSource() = default;
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return bool(file_); }

    uint64_t Size() const override { return size_; }
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) override;

private:
    UniqueHandle file_;
    uint64_t size_ = 0;
};

// Reads the headers and import names of the file at `path`. A missing or unreadable file gives a
// reader that is not executable and lists no modules; nothing is thrown for the file's content.
PEInfo ReadPEInfo(const std::string& path);

}  // namespace quelmar
