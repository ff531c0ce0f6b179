// Portable: no Windows headers; built natively for tests and fuzzing.
#include "backup/ZipStreams.h"

#include <stdexcept>

namespace quelmar {

void MemorySink::Write(const void* data, size_t size) {
    bytes_.append(static_cast<const char*>(data), size);
}

void MemorySink::WriteAt(uint64_t offset, const void* data, size_t size) {
    // Only the writer's own bookkeeping calls this; a range outside is a fault of the program.
    if (offset > bytes_.size() || size > bytes_.size() - offset) throw std::out_of_range("MemorySink::WriteAt");
    bytes_.replace(size_t(offset), size, static_cast<const char*>(data), size);
}

void MemorySink::Truncate(uint64_t size) {
    if (size < bytes_.size()) bytes_.resize(size_t(size));
}

}  // namespace quelmar
