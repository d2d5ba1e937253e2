#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace kap {

// Store names compare without case (ASCII folding, as the store's NOCASE
// collation does).
int CompareStoreNames(std::string_view a, std::string_view b);

// Orders (key id, name) pairs; looks up with a string_view name without
// building a string.
struct StoreNameOrder {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    if (a.first != b.first) return a.first < b.first;
    return CompareStoreNames(a.second, b.second) < 0;
  }
};

// Integers by key id and name.
using StoreIntegers = std::map<std::pair<std::int64_t, std::string>, std::int32_t, StoreNameOrder>;
using KeyedName = std::pair<std::int64_t, std::string_view>;

}  // namespace kap
