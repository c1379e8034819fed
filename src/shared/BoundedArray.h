// Fixed array indexed from Lo to Hi, as the settings records declare them
// (channels 1..4, traces 1..9, change areas 0..6). An index outside the
// bounds throws std::out_of_range instead of touching a neighbour.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>

template <class T, int Lo, int Hi>
struct BoundedArray {
  static_assert(Hi >= Lo);
  static constexpr int Low = Lo;
  static constexpr int High = Hi;
  static constexpr std::size_t Count = static_cast<std::size_t>(Hi - Lo + 1);

  std::array<T, Count> items{};

  static void Check(int i) {
    if (i < Lo || i > Hi)
      throw std::out_of_range("index " + std::to_string(i) + " outside " + std::to_string(Lo) +
                              ".." + std::to_string(Hi));
  }
  T &operator[](int i) { Check(i); return items[static_cast<std::size_t>(i - Lo)]; }
  const T &operator[](int i) const { Check(i); return items[static_cast<std::size_t>(i - Lo)]; }
  void Fill(const T &v) { items.fill(v); }
  auto begin() { return items.begin(); }
  auto end() { return items.end(); }
  auto begin() const { return items.begin(); }
  auto end() const { return items.end(); }
  bool operator==(const BoundedArray &) const = default;
};
