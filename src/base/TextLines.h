// TextLines.h — a text file read as lines, the way the program reads its small text files: lines
// end at CR LF, CR or LF, a line break at the very end adds no empty line, and a UTF-8 byte-order
// mark that an editor put at the start is not part of the first line.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

std::vector<std::string> SplitLines(std::string_view text);

}  // namespace quelmar
