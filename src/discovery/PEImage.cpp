// Portable: no Windows headers; built natively for tests and fuzzing.
#include "discovery/PEImage.h"

#include <algorithm>
#include <optional>

#include "base/AsciiText.h"

namespace quelmar {

namespace {

constexpr uint16_t kDosSignature = 0x5A4D;          // "MZ"
constexpr uint64_t kDosHeaderSize = 64;
constexpr uint64_t kNewHeaderOffsetField = 60;
constexpr uint64_t kFileHeaderSize = 20;
constexpr uint16_t kPE32PlusMagic = 0x20B;
// The optional header as far as the data directories reach, and the import directory's RVA in
// it, for the 32-bit and the 64-bit layout.
constexpr uint64_t kOptionalHeaderSize32 = 224;
constexpr uint64_t kOptionalHeaderSize64 = 240;
constexpr uint64_t kImportDirectoryField32 = 104;
constexpr uint64_t kImportDirectoryField64 = 120;
constexpr uint64_t kSectionHeaderSize = 40;
constexpr uint64_t kImportDescriptorSize = 20;
constexpr size_t kNameReadSize = 255;

template <size_t N>
uint16_t Field16(const std::array<uint8_t, N>& b, size_t offset) { return LoadU16(b, offset).value_or(0); }
template <size_t N>
uint32_t Field32(const std::array<uint8_t, N>& b, size_t offset) { return LoadU32(b, offset).value_or(0); }

// Turns RVAs of the import data into file offsets with the delta of the section that holds the
// import directory.
class RvaMapping {
public:
    explicit RvaMapping(int64_t delta) : delta_(delta) {}
    std::optional<uint64_t> FileOffset(uint32_t rva) const {
        const int64_t offset = int64_t(rva) - delta_;
        if (offset < 0) return std::nullopt;
        return uint64_t(offset);
    }

private:
    int64_t delta_;
};

// The section that holds the RVA: the first whose range holds it, the upper bound excluded;
// failing that, the first whose range ends exactly at it. The upper bound alone must not win over
// the section that starts right there: linkers place the import data in a section that follows
// an uninitialised one (.bss) directly, and that one's range ends where the import data begins.
std::optional<RvaMapping> SectionOf(ByteReader& reader, uint64_t sectionTable, unsigned sectionCount,
                                    uint32_t rva) {
    std::optional<RvaMapping> endingHere;
    for (unsigned i = 0; i < sectionCount; ++i) {
        const uint64_t at = sectionTable + kSectionHeaderSize * i;
        if (!reader.Contains(at, kSectionHeaderSize)) break;
        const auto header = reader.Block<kSectionHeaderSize>(at);
        const uint32_t virtualSize = Field32(header, 8);
        const uint32_t virtualAddress = Field32(header, 12);
        const uint32_t rawData = Field32(header, 20);
        const RvaMapping mapping(int64_t(virtualAddress) - int64_t(rawData));
        const uint64_t end = uint64_t(virtualAddress) + virtualSize;
        if (virtualAddress <= rva && rva < end) return mapping;
        if (rva == end && !endingHere) endingHere = mapping;
    }
    return endingHere;
}

}  // namespace

bool ModuleNameList::Add(std::string s) {
    if (items_.size() >= kCapacity) return false;
    items_.push_back(std::move(s));
    return true;
}

std::string ModuleNameList::Text() const {
    std::string text;
    for (const auto& s : items_) {
        text += s;
        text += "\n\r";
    }
    if (!text.empty()) text.resize(text.size() - 2);
    return text;
}

PEInfo::PEInfo(ByteSource& image, std::string imagePath) : ImagePath(std::move(imagePath)) {
    ByteReader reader(image);
    const auto dosHeader = reader.Block<kDosHeaderSize>(0);
    if (Field16(dosHeader, 0) != kDosSignature) return;
    const uint64_t headerOffset = Field32(dosHeader, kNewHeaderOffsetField);
    const auto signature = reader.Block<4>(headerOffset);
    if (signature[0] == 'P' && signature[1] == 'E' && signature[2] == 0 && signature[3] == 0) {
        IsPE = IsExecutable = true;
        ReadPEImports(reader, headerOffset);
    } else if (signature[0] == 'N' && signature[1] == 'E') {
        IsExecutable = true;
        ReadNEImports(reader, headerOffset);
    }
}

void PEInfo::ReadPEImports(ByteReader& reader, uint64_t headerOffset) {
    const uint64_t fileHeaderAt = headerOffset + 4;
    const uint64_t optionalHeaderAt = fileHeaderAt + kFileHeaderSize;
    const auto fileHeader = reader.Block<kFileHeaderSize>(fileHeaderAt);
    const unsigned sectionCount = Field16(fileHeader, 2);

    const auto magic = reader.Block<2>(optionalHeaderAt);
    Is64 = Field16(magic, 0) == kPE32PlusMagic;
    const uint64_t optionalHeaderSize = Is64 ? kOptionalHeaderSize64 : kOptionalHeaderSize32;
    const auto importField = reader.Block<4>(optionalHeaderAt + (Is64 ? kImportDirectoryField64 : kImportDirectoryField32));
    const uint32_t importRva = Field32(importField, 0);
    // The section table follows the optional header; a file that ends inside the headers has none.
    const uint64_t sectionTable = std::min(optionalHeaderAt + optionalHeaderSize, reader.Size());

    if (importRva == 0) return;   // an empty directory
    const auto mapping = SectionOf(reader, sectionTable, sectionCount, importRva);
    if (!mapping) return;
    auto descriptorAt = mapping->FileOffset(importRva);
    if (!descriptorAt) return;

    const uint64_t thunkSize = Is64 ? 8 : 4;
    // Every step moves forward through the file, so the walk ends at its end at the latest; a
    // descriptor or thunk entry that reaches the last byte of the file is not taken.
    for (size_t n = 0; n < kMaxModuleNamesRead; ++n, *descriptorAt += kImportDescriptorSize) {
        if (!reader.Contains(*descriptorAt, kImportDescriptorSize + 1)) break;
        const auto descriptor = reader.Block<kImportDescriptorSize>(*descriptorAt);
        const uint32_t nameRva = Field32(descriptor, 12);
        if (nameRva == 0) break;   // the closing descriptor
        const uint32_t originalFirstThunk = Field32(descriptor, 0);
        const uint32_t firstThunk = Field32(descriptor, 16);

        const auto nameAt = mapping->FileOffset(nameRva);
        const std::string name = nameAt ? reader.ZeroTerminated(*nameAt, kNameReadSize) : std::string();

        // Each entry of the thunk list (a function by name or by ordinal) lists the same module
        // name again, so the first entry alone decides whether the module is listed: an empty
        // list, or one that starts at the end of the file, names no import.
        const auto thunkAt = mapping->FileOffset(originalFirstThunk ? originalFirstThunk : firstThunk);
        if (!thunkAt || !reader.Contains(*thunkAt, thunkSize + 1)) continue;
        const uint64_t firstEntry = Is64 ? reader.U64(*thunkAt).value_or(0) : reader.U32(*thunkAt).value_or(0);
        if (firstEntry != 0) AddModuleName(name);
    }
}

void PEInfo::ReadNEImports(ByteReader& reader, uint64_t headerOffset) {
    const auto neHeader = reader.Block<64>(headerOffset);
    const unsigned referenceCount = Field16(neHeader, 30);
    const uint64_t referenceTable = headerOffset + Field16(neHeader, 40);
    const uint64_t importedNames = headerOffset + Field16(neHeader, 42);
    for (unsigned i = 0; i < referenceCount && i < kMaxModuleNamesRead; ++i) {
        const auto reference = reader.U16(referenceTable + 2 * i);
        if (!reference) break;   // the table runs past the end of the file
        const uint64_t nameAt = importedNames + *reference;
        const auto length = reader.U8(nameAt);
        if (!length) continue;
        AddModuleName(reader.Bytes(nameAt + 1, *length));
    }
}

void PEInfo::AddModuleName(const std::string& name) {
    // An empty name occurs in every text; it is never listed.
    if (name.empty()) return;
    std::string lowered = AsciiLowerCase(name);
    if (lowered_.count(lowered)) return;
    if (!ImportModules.Add(name)) return;
    lowered_.insert(std::move(lowered));
}

}  // namespace quelmar
