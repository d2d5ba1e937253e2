#pragma once

#include <array>
#include <stdexcept>
#include <string>

namespace kap {

// A fixed array addressed by the game's own index range (players 1..2,
// cells 1..42, groups 0..10). An index outside the range is an error that
// reaches the user, never a read past the array.
template <class T, int Lo, int Hi>
class Indexed {
 public:
  static constexpr int kLow = Lo;
  static constexpr int kHigh = Hi;

  T& operator[](int index) { return values_[Offset(index)]; }
  const T& operator[](int index) const { return values_[Offset(index)]; }

  void Fill(const T& value) { values_.fill(value); }
  bool operator==(const Indexed&) const = default;

 private:
  static std::size_t Offset(int index) {
    if (index < Lo || index > Hi) {
      throw std::out_of_range("index " + std::to_string(index) + " outside " + std::to_string(Lo) +
                              ".." + std::to_string(Hi));
    }
    return static_cast<std::size_t>(index - Lo);
  }
  std::array<T, Hi - Lo + 1> values_{};
};

template <class T>
using PerPlayer = Indexed<T, 1, 2>;
template <class T>
using PerCell = Indexed<T, 1, 42>;
// Group 0 stands for "no group yet" (a token that never stopped on a firm);
// its slot always reads 0.
template <class T>
using PerGroup = Indexed<T, 0, 10>;

}  // namespace kap
