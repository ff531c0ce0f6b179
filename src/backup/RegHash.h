// RegHash.h — a chained hash table from names to 32-bit values, compared with ASCII case folding.
// It turns the root name of every key line of a .reg file into its handle in constant time.
// Portable: no Windows headers; built natively for tests and fuzzing.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quelmar {

class RegHash {
public:
    explicit RegHash(uint32_t bucketCount);
    ~RegHash() { Clear(); }
    RegHash(const RegHash&) = delete;
    RegHash& operator=(const RegHash&) = delete;

    // Replaces the value and the stored text of an equal name, else adds the name at the head of
    // its chain.
    void Add(std::string_view name, uint32_t value);
    // Whether the name is present; `value` gets its value, or 0 when absent.
    bool Find(std::string_view name, uint32_t& value) const;
    void Clear();

    uint32_t BucketCount() const { return uint32_t(buckets_.size()); }
    // The bucket of a name: h += (c' + a) * 32 for every byte, c' with A-Z lowered, a starting at
    // the bucket count and growing by one per byte; then h modulo the bucket count.
    static uint32_t BucketOf(std::string_view name, uint32_t bucketCount);

private:
    struct Node {
        std::string Name;
        uint32_t Value;
        std::unique_ptr<Node> Next;
    };
    std::vector<std::unique_ptr<Node>> buckets_;
};

}  // namespace quelmar
