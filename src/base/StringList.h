// StringList.h — the program's list of texts: in insertion order by default, or kept sorted with
// ASCII case folding, optionally ignoring an insertion that equals an entry already present.
// The findings of one uninstall travel between the workers and the main window in these lists.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

class StringList {
public:
    enum class Duplicates { Accept, Ignore };

    StringList() = default;

    // The common shape of the findings lists: case-insensitive, sorted, duplicates ignored.
    static StringList SortedUnique();

    void SetCaseSensitive(bool value);
    void SetSorted(bool value);       // turning sorting on sorts the present entries
    void SetDuplicates(Duplicates value);
    bool CaseSensitive() const { return caseSensitive_; }
    bool Sorted() const { return sorted_; }
    Duplicates DuplicatesMode() const { return duplicates_; }

    // Inserts s (at its sorted place, or at the end). Returns its index; with Duplicates::Ignore
    // on a sorted list an equal entry leaves the list unchanged and -1 is returned.
    ptrdiff_t Add(std::string s);
    void Delete(size_t index);
    void Clear() { items_.clear(); }

    ptrdiff_t IndexOf(std::string_view s) const;   // -1 when absent
    bool Contains(std::string_view s) const { return IndexOf(s) >= 0; }

    size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    const std::string& operator[](size_t i) const { return items_[i]; }
    const std::vector<std::string>& Items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    int Compare(std::string_view a, std::string_view b) const;

private:
    // Index of the first entry not less than s.
    size_t LowerBound(std::string_view s) const;

    std::vector<std::string> items_;
    bool caseSensitive_ = false;
    bool sorted_ = false;
    Duplicates duplicates_ = Duplicates::Accept;
};

}  // namespace quelmar
