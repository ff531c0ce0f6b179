// RegFinding.h — registry findings with their parts. The lists of found keys and values show,
// sort and drop repeats by the text form (RegFindingText.h), but every entry also keeps the exact
// root, key path and value name it was found under, so the backup and the removal act on those
// and never split the text again (a value named C:\x.dll is then handled as one name).
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

struct RegFinding {
    HKEY Root = nullptr;
    std::string KeyPath;     // below the root; empty for the root itself
    std::string ValueName;   // empty for a key finding
    bool IsValue = false;
    std::string Text;        // the text form, made from the parts

    static RegFinding Key(HKEY root, std::string keyPath);
    static RegFinding Value(HKEY root, std::string keyPath, std::string valueName);
    // Parts read back from a text alone (the root by NameToRootKey); see RegFindingText.h for
    // what that reading cannot tell apart.
    static RegFinding FromKeyText(std::string_view text);
    static RegFinding FromValueText(std::string_view text);
};

// Sorted by the text form with the ASCII letters folded; adding a finding that is already present
// (same text, same key path) leaves the list unchanged. Two findings whose texts coincide but whose
// parts differ (value B\C under A, and value C under A\B) are both kept: they are different values.
class RegFindingList {
public:
    // The index the finding was stored at, or -1 when it was present already.
    ptrdiff_t Add(RegFinding finding);
    ptrdiff_t AddKey(HKEY root, std::string keyPath) { return Add(RegFinding::Key(root, std::move(keyPath))); }
    ptrdiff_t AddValue(HKEY root, std::string keyPath, std::string valueName) {
        return Add(RegFinding::Value(root, std::move(keyPath), std::move(valueName)));
    }
    void Delete(size_t index);
    void Clear() { items_.clear(); }

    ptrdiff_t IndexOf(std::string_view text) const;   // the first entry with that text, or -1
    bool Contains(std::string_view text) const { return IndexOf(text) >= 0; }

    size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    const RegFinding& operator[](size_t i) const { return items_[i]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    std::vector<std::string> Texts() const;

private:
    std::vector<RegFinding> items_;
};

}  // namespace quelmar
