// Fuzz target: the version-resource lookups over arbitrary bytes taken as a version block, with
// the queries the program makes and one path taken from the input's last bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "system/VersionResource.h"

using namespace quelmar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> block(data, size);
    const std::vector<uint32_t> translations = VersionTranslations(block);
    const std::string table = translations.empty() ? std::string() : TranslationText(translations[0]);
    if (!translations.empty() && table.size() != 8) std::abort();
    bool microsoft = false;
    for (const char* name : kVersionStringNames) microsoft |= NamesMicrosoft(VersionString(block, table, name));
    (void)microsoft;
    for (const char* path : {"\\", "\\VarFileInfo\\Translation", "\\StringFileInfo"}) {
        const auto value = QueryVersionValue(block, path);
        if (value && !value->Bytes.empty() &&
            (value->Bytes.data() < data || value->Bytes.data() + value->Bytes.size() > data + size))
            std::abort();
    }
    const size_t tail = size < 24 ? size : 24;
    const std::string path(reinterpret_cast<const char*>(data + size - tail), tail);
    (void)QueryVersionText(block, path);
    return 0;
}
