#pragma once
// Arrays indexed from a lower bound other than 0, checked on every access: an
// index out of range raises an error instead of touching memory it does not own.
#include <array>
#include <string>

#include "platform/runtime/errors.h"

namespace platform {

template <class T, int Low, int High>
class RangeArray {
 public:
  static constexpr int low = Low;
  static constexpr int high = High;

  T& operator[](int i) { return items_[Index(i)]; }
  const T& operator[](int i) const { return items_[Index(i)]; }
  void Fill(const T& value) { items_.fill(value); }

 private:
  static std::size_t Index(int i) {
    if (i < Low || i > High) throw ERangeError("Range check error");
    return static_cast<std::size_t>(i - Low);
  }
  std::array<T, High - Low + 1> items_{};
};

}  // namespace platform
