// CodePageText.h — conversion between the program's code page (CP_ACP: UTF-8 under the manifest)
// and UTF-16. Characters the target lacks become its default character; nothing here throws.
#pragma once
#include <string>
#include <string_view>

namespace quelmar {

std::wstring CodePageToUtf16(std::string_view text);
std::string Utf16ToCodePage(std::wstring_view text);

}  // namespace quelmar
