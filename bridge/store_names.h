#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace kap {

// Store names compare without case (ASCII folding, as the store's NOCASE
// collation does).
inline int CompareStoreNames(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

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

// Sets a name's entry in a map keyed by (key id, name), adding it if new.
template <class Map, class Value>
void PutNamed(Map& map, std::int64_t key, std::string_view name, Value value) {
  const auto found = map.find(KeyedName(key, name));
  if (found != map.end()) {
    found->second = value;
  } else {
    map.emplace(std::pair<std::int64_t, std::string>(key, name), value);
  }
}

// Removes a name's entry, if there is one.
template <class Map>
void DropNamed(Map& map, std::int64_t key, std::string_view name) {
  const auto found = map.find(KeyedName(key, name));
  if (found != map.end()) map.erase(found);
}

}  // namespace kap
