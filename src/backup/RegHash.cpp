// Portable: no Windows headers; built natively for tests and fuzzing.
#include "backup/RegHash.h"

#include "base/AsciiText.h"

namespace quelmar {

namespace {

// Empty names equal only empty names; all others compare with ASCII case folding.
bool SameName(std::string_view a, std::string_view b) {
    if (a.empty() || b.empty()) return a.empty() && b.empty();
    return AsciiSameText(a, b);
}

}  // namespace

RegHash::RegHash(uint32_t bucketCount) : buckets_(bucketCount ? bucketCount : 1) {}

uint32_t RegHash::BucketOf(std::string_view name, uint32_t bucketCount) {
    if (bucketCount == 0) return 0;
    uint32_t h = 0;
    uint32_t a = bucketCount;
    for (const char ch : name) {
        uint32_t c = uint8_t(ch);
        if (c >= 'A' && c <= 'Z') c += 32;
        h += (c + a) * 32;
        ++a;
    }
    return h % bucketCount;
}

void RegHash::Add(std::string_view name, uint32_t value) {
    std::unique_ptr<Node>& head = buckets_[BucketOf(name, BucketCount())];
    for (Node* n = head.get(); n; n = n->Next.get())
        if (SameName(n->Name, name)) {
            n->Name.assign(name);
            n->Value = value;
            return;
        }
    head = std::make_unique<Node>(Node{std::string(name), value, std::move(head)});
}

bool RegHash::Find(std::string_view name, uint32_t& value) const {
    for (const Node* n = buckets_[BucketOf(name, BucketCount())].get(); n; n = n->Next.get())
        if (SameName(n->Name, name)) {
            value = n->Value;
            return true;
        }
    value = 0;
    return false;
}

void RegHash::Clear() {
    // Unlinked one node at a time, so a long chain never recurses through its destructors.
    for (std::unique_ptr<Node>& head : buckets_)
        while (head) head = std::move(head->Next);
}

}  // namespace quelmar
