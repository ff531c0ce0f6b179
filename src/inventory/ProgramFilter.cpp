/*
 * Folds text to lower-case UTF-16 and searches for one folded text inside two others; the search
 * compares code units exactly, so both sides must have gone through FoldForFilter first.
 */
#include "inventory/ProgramFilter.h"

#include <windows.h>

#include "win/WideText.h"

namespace quelmar {

std::wstring FoldForFilter(const std::string& text) {
    std::wstring units = ToWide(text);
    for (wchar_t& c : units)
        if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    // LCMapStringW rejects a source length of zero, so empty text returns before the call.
    if (units.empty()) return units;
    // Lowering keeps the length of UTF-16 text; a locale that says otherwise keeps the ASCII fold.
    std::wstring lowered(units.size(), L'\0');
    const int n = LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, units.c_str(), int(units.size()), lowered.data(),
                               int(lowered.size()));
    return n == int(units.size()) ? lowered : units;
}

bool MatchesFilter(const std::wstring& foldedFilter, const std::wstring& foldedName,
                   const std::wstring& foldedPublisher) {
    if (foldedFilter.empty()) return true;
    return foldedName.find(foldedFilter) != std::wstring::npos || foldedPublisher.find(foldedFilter) != std::wstring::npos;
}

}  // namespace quelmar
