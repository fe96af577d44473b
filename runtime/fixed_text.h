// Texts of the runtime's two fixed-size forms.
//
// FixedText<N> is a blank-padded text of exactly N characters: what the program's locals and
// bound variables hold. CText<N> is a zero-terminated text in N bytes, so it holds at most N - 1
// characters: what the framework's records hold. Both cut what does not fit.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace zorv::runtime {

// The text without its trailing blanks.
constexpr std::string_view TrimTrailing(std::string_view text) {
  const auto end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// The text without its leading and trailing blanks.
constexpr std::string_view TrimBoth(std::string_view text) {
  const auto begin = text.find_first_not_of(' ');
  return begin == std::string_view::npos ? std::string_view{} : TrimTrailing(text.substr(begin));
}

template <std::size_t N>
class FixedText {
 public:
  FixedText() { Blank(); }
  explicit FixedText(std::string_view text) { Assign(text); }

  static constexpr std::size_t size() { return N; }

  void Blank() { chars_.fill(' '); }

  // Stores the first N characters of the text, padded with blanks.
  void Assign(std::string_view text) {
    const std::size_t n = std::min(text.size(), N);
    std::copy_n(text.data(), n, chars_.begin());
    std::fill(chars_.begin() + n, chars_.end(), ' ');
  }

  // All N characters, padding included.
  std::string_view view() const { return {chars_.data(), N}; }
  // The storage itself, for the window system's binding of a control to the variable.
  std::span<char> storage() { return chars_; }
  std::string_view trimmed() const { return TrimTrailing(view()); }

  friend bool operator==(const FixedText&, const FixedText&) = default;

 private:
  std::array<char, N> chars_;
};

template <std::size_t N>
class CText {
 public:
  CText() = default;
  explicit CText(std::string_view text) { Assign(text); }

  static constexpr std::size_t capacity() { return N - 1; }

  void Assign(std::string_view text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, bytes_.begin());
    std::fill(bytes_.begin() + n, bytes_.end(), '\0');
  }

  std::string_view view() const { return {bytes_.data()}; }
  bool empty() const { return bytes_[0] == '\0'; }

  friend bool operator==(const CText&, const CText&) = default;

 private:
  std::array<char, N> bytes_{};
};

}  // namespace zorv::runtime
