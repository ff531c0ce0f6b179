// Fuzz target: the import reader over arbitrary bytes taken as a file's content.
#include <cstdint>
#include <cstdlib>

#include "base/ByteReader.h"
#include "discovery/PEImage.h"

using namespace quelmar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryByteSource source(std::span<const uint8_t>(data, size));
    const PEInfo info(source, "fuzz");
    if (!info.IsExecutable && (info.IsPE || info.ImportModules.Count() != 0)) std::abort();
    if (info.ImportModules.Count() > PEInfo::kMaxModuleNamesRead) std::abort();
    for (const std::string& name : info.ImportModules)
        if (name.empty() || name.size() > 255) std::abort();
    (void)info.ImportModules.Text();
    return 0;
}
