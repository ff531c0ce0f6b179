/*
 * Builds registry findings from their parts or from a text, and keeps them in a sorted vector
 * without repeats. Add and IndexOf both search by bisection, so they rely on the order that
 * CompareFindings defines and Add maintains.
 */
#include "discovery/RegFinding.h"

#include <algorithm>

#include "base/AsciiText.h"
#include "discovery/RegFindingText.h"
#include "win/RootKeys.h"

namespace quelmar {

RegFinding RegFinding::Key(HKEY root, std::string keyPath) {
    RegFinding f;
    f.Root = root;
    // The text is made before keyPath is moved from; the other order would build it from a
    // moved-out string.
    f.Text = KeyFindingText(RootKeyToName(root), keyPath);
    f.KeyPath = std::move(keyPath);
    return f;
}

RegFinding RegFinding::Value(HKEY root, std::string keyPath, std::string valueName) {
    RegFinding f;
    f.Root = root;
    f.IsValue = true;
    f.Text = ValueFindingText(RootKeyToName(root), keyPath, valueName);
    f.KeyPath = std::move(keyPath);
    f.ValueName = std::move(valueName);
    return f;
}

RegFinding RegFinding::FromKeyText(std::string_view text) {
    RegFindingParts parts = ParseKeyFindingText(text);
    RegFinding f = Key(NameToRootKey(parts.RootName), std::move(parts.KeyPath));
    // Key has rebuilt the text from the parsed parts, which drops, for example, a second backslash
    // after the root.
    f.Text = std::string(text);   // shown as it was written
    return f;
}

RegFinding RegFinding::FromValueText(std::string_view text) {
    RegFindingParts parts = ParseValueFindingText(text);
    RegFinding f = Value(NameToRootKey(parts.RootName), std::move(parts.KeyPath), std::move(parts.ValueName));
    f.Text = std::string(text);
    return f;
}

// Text first (the order the user sees), then the key path to keep coinciding texts apart.
static int CompareFindings(const RegFinding& a, const RegFinding& b) {
    const int byText = AsciiCompareText(a.Text, b.Text);
    return byText != 0 ? byText : AsciiCompareText(a.KeyPath, b.KeyPath);
}

ptrdiff_t RegFindingList::Add(RegFinding finding) {
    auto at = std::lower_bound(items_.begin(), items_.end(), finding,
                               [](const RegFinding& a, const RegFinding& b) { return CompareFindings(a, b) < 0; });
    // lower_bound gives the first entry not below the finding, so an equal one can only stand
    // here; otherwise this is the place that keeps the order.
    if (at != items_.end() && CompareFindings(*at, finding) == 0) return -1;
    const ptrdiff_t index = at - items_.begin();
    items_.insert(at, std::move(finding));
    return index;
}

void RegFindingList::Delete(size_t index) {
    // An index past the end is ignored, which includes a -1 from IndexOf, since that converts to
    // the largest size_t.
    if (index < items_.size()) items_.erase(items_.begin() + ptrdiff_t(index));
}

ptrdiff_t RegFindingList::IndexOf(std::string_view text) const {
    // Searching by text alone works because the text is the first sort criterion: entries with the
    // same text lie side by side, and the search lands on the one with the lowest key path.
    auto at = std::lower_bound(items_.begin(), items_.end(), text,
                               [](const RegFinding& a, std::string_view t) { return AsciiCompareText(a.Text, t) < 0; });
    return (at != items_.end() && AsciiCompareText(at->Text, text) == 0) ? at - items_.begin() : -1;
}

std::vector<std::string> RegFindingList::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(items_.size());
    for (const RegFinding& f : items_) texts.push_back(f.Text);
    return texts;
}

}  // namespace quelmar
