#pragma once
// A text of fixed capacity, counted in bytes: storing a longer text keeps its
// first Capacity bytes. The record holds no pointer, so a question stays a plain
// value of fixed size.
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

template <std::size_t Capacity>
class ShortString {
 public:
  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }  // NOLINT: assignment-like

  ShortString& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  void Assign(std::string_view text) {
    length_ = text.size() < Capacity ? text.size() : Capacity;
    std::memcpy(bytes_, text.data(), length_);
  }
  std::string_view View() const { return {bytes_, length_}; }
  std::string Str() const { return std::string(View()); }
  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  static constexpr std::size_t capacity = Capacity;

  friend bool operator==(const ShortString& a, std::string_view b) { return a.View() == b; }

 private:
  std::size_t length_ = 0;
  char bytes_[Capacity] = {};
};

}  // namespace platform
