// ImageBuilder.h — executable images written byte by byte for the tests of the import reader:
// PE32 and PE32+ images with an import directory laid out as a linker lays it out, and NE images
// with a module-reference table. Header only and portable, so the native tests, the tests under
// Wine and the fuzz seed generator share it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quelmar::test {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& b, size_t at, uint32_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void Put32(Bytes& b, size_t at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}
inline void Put64(Bytes& b, size_t at, uint64_t v) {
    Put32(b, at, uint32_t(v));
    Put32(b, at + 4, uint32_t(v >> 32));
}
inline void PutText(Bytes& b, size_t at, const std::string& s) {
    if (b.size() < at + s.size() + 1) b.resize(at + s.size() + 1);
    for (size_t i = 0; i < s.size(); ++i) b[at + i] = uint8_t(s[i]);
    b[at + s.size()] = 0;
}

struct ImportEntry {
    std::string Module;
    std::vector<std::string> Functions;   // imported by name
    std::vector<uint16_t> Ordinals;       // imported by ordinal, after the names
    bool NoOriginalFirstThunk = false;    // leave OriginalFirstThunk 0 (old linkers): FirstThunk is read
};

// The import data of a section whose first byte has the RVA `base`: the descriptors (closed by a
// zero one), then per module its lookup list, its address list, the hint/name entries and the
// module name.
inline Bytes ImportData(const std::vector<ImportEntry>& imports, uint32_t base, bool pe64) {
    const size_t thunk = pe64 ? 8 : 4;
    Bytes b((imports.size() + 1) * 20, 0);
    for (size_t i = 0; i < imports.size(); ++i) {
        const ImportEntry& e = imports[i];
        const size_t entries = e.Functions.size() + e.Ordinals.size() + 1;
        const size_t lookup = (b.size() + 7) & ~size_t(7);
        const size_t address = lookup + entries * thunk;
        b.resize(address + entries * thunk, 0);
        for (size_t f = 0; f < entries - 1; ++f) {
            uint64_t value;
            if (f < e.Functions.size()) {
                const size_t hintName = (b.size() + 1) & ~size_t(1);
                Put16(b, hintName, uint32_t(f));
                PutText(b, hintName + 2, e.Functions[f]);
                value = base + hintName;
            } else {
                value = (pe64 ? uint64_t(1) << 63 : uint64_t(1) << 31) | e.Ordinals[f - e.Functions.size()];
            }
            for (size_t list : {lookup, address}) {
                if (pe64) Put64(b, list + f * thunk, value);
                else Put32(b, list + f * thunk, uint32_t(value));
            }
        }
        const size_t name = b.size();
        PutText(b, name, e.Module);
        Put32(b, i * 20 + 0, e.NoOriginalFirstThunk ? 0 : uint32_t(base + lookup));
        Put32(b, i * 20 + 12, uint32_t(base + name));
        Put32(b, i * 20 + 16, uint32_t(base + address));
    }
    return b;
}

struct Section {
    uint32_t VirtualAddress = 0;
    uint32_t VirtualSize = 0;             // 0: the size of Bytes
    uint32_t RawOffset = 0;
    Bytes Data;
};

// A PE image with the given sections and import directory RVA.
inline Bytes PEImage(bool pe64, uint32_t importRva, const std::vector<Section>& sections) {
    Bytes b(0x80, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 60, 0x80);
    PutText(b, 0x80, "PE");
    b.push_back(0);                                  // "PE\0\0"
    const size_t fileHeader = 0x84;
    const size_t optionalSize = pe64 ? 240 : 224;
    Put16(b, fileHeader + 0, pe64 ? 0x8664 : 0x14C);
    Put16(b, fileHeader + 2, uint32_t(sections.size()));
    Put16(b, fileHeader + 16, uint32_t(optionalSize));
    Put16(b, fileHeader + 18, 0x2102);
    const size_t optional = fileHeader + 20;
    b.resize(optional + optionalSize, 0);
    Put16(b, optional, pe64 ? 0x20B : 0x10B);
    Put32(b, optional + (pe64 ? 108 : 92), 16);     // NumberOfRvaAndSizes
    Put32(b, optional + (pe64 ? 120 : 104), importRva);
    Put32(b, optional + (pe64 ? 124 : 108), 40);
    const size_t table = optional + optionalSize;
    for (size_t i = 0; i < sections.size(); ++i) {
        const Section& s = sections[i];
        const size_t h = table + i * 40;
        b.resize(h + 40, 0);
        PutText(b, h, ".s" + std::to_string(i));
        Put32(b, h + 8, s.VirtualSize ? s.VirtualSize : uint32_t(s.Data.size()));
        Put32(b, h + 12, s.VirtualAddress);
        Put32(b, h + 16, uint32_t(s.Data.size()));
        Put32(b, h + 20, s.RawOffset);
    }
    for (const Section& s : sections) {
        if (b.size() < s.RawOffset + s.Data.size()) b.resize(s.RawOffset + s.Data.size(), 0);
        std::copy(s.Data.begin(), s.Data.end(), b.begin() + s.RawOffset);
    }
    return b;
}

// The usual shape: one section at RVA 0x1000, file offset 0x400, holding the import data.
inline Bytes PEImageImporting(const std::vector<ImportEntry>& imports, bool pe64 = false) {
    return PEImage(pe64, 0x1000, {{0x1000, 0, 0x400, ImportData(imports, 0x1000, pe64)}});
}

inline ImportEntry Imports(std::string module, std::vector<std::string> functions = {"Function"}) {
    return ImportEntry{std::move(module), std::move(functions), {}, false};
}

// An NE image whose module-reference table names the given modules, in order.
inline Bytes NEImage(const std::vector<std::string>& modules) {
    Bytes b(0x40, 0);
    b[0] = 'M';
    b[1] = 'Z';
    Put32(b, 60, 0x80);
    const size_t ne = 0x80;
    b.resize(ne + 64, 0);
    b[ne] = 'N';
    b[ne + 1] = 'E';
    Put16(b, ne + 30, uint32_t(modules.size()));
    const size_t references = 64;                   // relative to the NE header
    const size_t names = references + 2 * modules.size();
    Put16(b, ne + 40, uint32_t(references));
    Put16(b, ne + 42, uint32_t(names));
    b.resize(ne + names + 1, 0);                    // the names table starts with an empty name
    for (size_t i = 0; i < modules.size(); ++i) {
        const size_t at = b.size();
        Put16(b, ne + references + 2 * i, uint32_t(at - ne - names));
        b.push_back(uint8_t(modules[i].size()));
        b.insert(b.end(), modules[i].begin(), modules[i].end());
    }
    return b;
}

}  // namespace quelmar::test
