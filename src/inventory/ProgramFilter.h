// ProgramFilter.h — the filter box of the program list: a program is shown when its display name
// or its publisher contains the typed text, letter case ignored: ASCII letters folded by their
// own rule, every other letter by the user's locale (so "é" finds "É", "Ω" finds "ω").
#pragma once
#include <string>

namespace quelmar {

// The text as the filter compares it: lowered, as UTF-16.
std::wstring FoldForFilter(const std::string& text);

// Whether a folded name or publisher contains the folded filter; an empty filter shows all.
bool MatchesFilter(const std::wstring& foldedFilter, const std::wstring& foldedName,
                   const std::wstring& foldedPublisher);

}  // namespace quelmar
