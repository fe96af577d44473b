// Texts of the runtime's two fixed-size forms.
//
// FixedText<N> is a blank-padded text of exactly N characters: what the program's locals and
// bound variables hold. CText<N> is a zero-terminated text in N bytes, so it holds at most N - 1
// bytes: what the framework's records hold. Both cut what does not fit, on a character boundary.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/ascii_text.h"

namespace zorv::runtime {

// Texts are UTF-8, and their lengths count characters, as the entry that edits them does: a
// cut never splits a character.
constexpr bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `limit` characters of the text.
constexpr std::string_view FirstCharacters(std::string_view text, std::size_t limit) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuationByte(text[i]) && characters++ == limit) return text.substr(0, i);
  }
  return text;
}

constexpr std::size_t CountCharacters(std::string_view text) {
  std::size_t characters = 0;
  for (char c : text) characters += !IsContinuationByte(c);
  return characters;
}

// A text variable as the window system binds a control to it.
class TextVariable {
 public:
  virtual void Assign(std::string_view text) = 0;
  // The value without its trailing blanks.
  virtual std::string_view trimmed() const = 0;

 protected:
  ~TextVariable() = default;
};

template <std::size_t N>
class FixedText final : public TextVariable {
 public:
  FixedText() { Blank(); }
  explicit FixedText(std::string_view text) { Assign(text); }

  static constexpr std::size_t size() { return N; }

  void Blank() { padded_.assign(N, ' '); }

  // Stores the first N characters of the text, padded with blanks to N characters.
  void Assign(std::string_view text) override {
    const std::string_view kept = FirstCharacters(text, N);
    padded_.assign(kept);
    padded_.append(N - CountCharacters(kept), ' ');
  }

  // All N characters, padding included.
  std::string_view view() const { return padded_; }
  std::string_view trimmed() const override { return TrimTrailing(view()); }

  friend bool operator==(const FixedText&, const FixedText&) = default;

 private:
  std::string padded_;
};

template <std::size_t N>
class CText {
 public:
  CText() = default;
  explicit CText(std::string_view text) { Assign(text); }

  static constexpr std::size_t capacity() { return N - 1; }

  void Assign(std::string_view text) {
    std::size_t n = std::min(text.size(), N - 1);
    while (n > 0 && n < text.size() && IsContinuationByte(text[n])) --n;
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
