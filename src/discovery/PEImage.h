// PEImage.h — what an executable file's headers say: whether it is a Windows image (PE, 32 or
// 64 bits, or the older NE format) and which modules it imports. The bytes come from a
// ByteSource (the file on disk, or memory for tests and fuzzing); the image is never loaded.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/ByteReader.h"

namespace quelmar {

// The module names of one image, in the order they were read.
class ModuleNameList {
public:
    // The most entries one list takes; Add refuses more.
    static constexpr size_t kCapacity = 65536;

    bool Add(std::string s);
    void Clear() { items_.clear(); }
    size_t Count() const { return items_.size(); }
    const std::string& operator[](size_t i) const { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // The entries joined, each followed by a line feed and a carriage return (in that order),
    // without the last two characters; "" for an empty list.
    std::string Text() const;

private:
    std::vector<std::string> items_;
};

class PEInfo {
public:
    PEInfo() = default;
    // Reads the headers and the import names at once. Damaged or hostile bytes end the reading
    // with what was read so far; nothing is thrown and nothing outside the source is read.
    PEInfo(ByteSource& image, std::string imagePath);

    // A hostile file could name thousands of distinct modules; no real image comes near this many
    // import descriptors.
    static constexpr size_t kMaxModuleNamesRead = 4096;

    std::string ImagePath;
    bool IsPE = false;
    bool IsExecutable = false;       // PE or NE
    bool Is64 = false;               // PE32+ (64-bit optional header)
    ModuleNameList ImportModules;

private:
    void ReadPEImports(ByteReader& reader, uint64_t headerOffset);
    void ReadNEImports(ByteReader& reader, uint64_t headerOffset);
    // Adds the name unless the same name (ASCII letters folded) is listed already: "core.dll"
    // is its own module even after "acmecore.dll".
    void AddModuleName(const std::string& name);

    std::unordered_set<std::string> lowered_;   // the listed names, ASCII letters lowered
};

}  // namespace quelmar
