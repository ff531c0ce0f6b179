// Portable: no Windows headers; built natively for tests and fuzzing.
#include "base/StringList.h"

#include <algorithm>

#include "base/AsciiText.h"

namespace quelmar {

StringList StringList::SortedUnique() {
    StringList l;
    l.SetCaseSensitive(false);
    l.SetSorted(true);
    l.SetDuplicates(Duplicates::Ignore);
    return l;
}

int StringList::Compare(std::string_view a, std::string_view b) const {
    if (caseSensitive_) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return AsciiCompareText(a, b);
}

void StringList::SetCaseSensitive(bool value) {
    if (caseSensitive_ == value) return;
    caseSensitive_ = value;
    if (sorted_) {
        sorted_ = false;
        SetSorted(true);
    }
}

void StringList::SetSorted(bool value) {
    if (sorted_ == value) return;
    sorted_ = value;
    if (sorted_)
        std::stable_sort(items_.begin(), items_.end(),
                         [this](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
}

void StringList::SetDuplicates(Duplicates value) { duplicates_ = value; }

size_t StringList::LowerBound(std::string_view s) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), s,
                               [this](const std::string& a, std::string_view b) { return Compare(a, b) < 0; });
    return size_t(it - items_.begin());
}

ptrdiff_t StringList::Add(std::string s) {
    if (!sorted_) {
        items_.push_back(std::move(s));
        return ptrdiff_t(items_.size() - 1);
    }
    size_t at = LowerBound(s);
    if (at < items_.size() && Compare(items_[at], s) == 0) {
        if (duplicates_ == Duplicates::Ignore) return -1;
        while (at < items_.size() && Compare(items_[at], s) == 0) ++at;  // after its equals
    }
    items_.insert(items_.begin() + ptrdiff_t(at), std::move(s));
    return ptrdiff_t(at);
}

void StringList::Delete(size_t index) {
    if (index < items_.size()) items_.erase(items_.begin() + ptrdiff_t(index));
}

ptrdiff_t StringList::IndexOf(std::string_view s) const {
    if (sorted_) {
        const size_t at = LowerBound(s);
        return (at < items_.size() && Compare(items_[at], s) == 0) ? ptrdiff_t(at) : -1;
    }
    for (size_t i = 0; i < items_.size(); ++i)
        if (Compare(items_[i], s) == 0) return ptrdiff_t(i);
    return -1;
}

}  // namespace quelmar
