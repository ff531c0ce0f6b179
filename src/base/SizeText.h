// SizeText.h — a number of bytes as people read it: "512 bytes", "1.5 KB", "23.4 MB", "1.25 GB".
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <string>

namespace quelmar {

// Units of 1024, as Windows shows sizes; three significant digits, the rest cut off (never
// rounded up past what is there).
std::string SizeText(uint64_t bytes);

}  // namespace quelmar
