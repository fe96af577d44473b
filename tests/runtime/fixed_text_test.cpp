/*
 * Checks two bounded text types against multi-byte UTF-8. FixedText counts its size in characters
 * and stays padded with spaces to that size, while CText counts bytes and keeps one of them back.
 */
#include "runtime/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zorv::runtime {
namespace {

std::string Repeat(std::string_view part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

TEST(FixedText, HoldsExactlyNCharactersCutAndPaddedOnCharacterBoundaries) {
  const struct {
    std::string given, kept;
  } cases[] = {
      {"", ""},
      {"abc", "abc"},
      {"abc   ", "abc"},
      {std::string(255, 'a'), std::string(255, 'a')},
      {std::string(256, 'a'), std::string(255, 'a')},
      {Repeat("\u20ac", 80), Repeat("\u20ac", 80)},  // 240 bytes, 80 characters: all of it
      {Repeat("\u00e9", 300), Repeat("\u00e9", 255)},
      {"x" + Repeat("\U0001F600", 260), "x" + Repeat("\U0001F600", 254)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given.size());
    FixedText<255> text(c.given);
    EXPECT_EQ(text.trimmed(), c.kept);
    // The count is of characters, so the byte length varies: 80 euro signs take 240 bytes and the
    // 175 spaces after them bring the view to 415.
    EXPECT_EQ(CountCharacters(text.view()), 255u);
    EXPECT_EQ(text.view().substr(0, c.kept.size()), c.kept);
  }
}

TEST(FixedText, BlanksAndTrimming) {
  FixedText<5> text("ab");
  EXPECT_EQ(text.view(), "ab   ");
  // Blanking keeps the length of five; only the trimmed form becomes empty.
  text.Blank();
  EXPECT_EQ(text.view(), "     ");
  EXPECT_EQ(text.trimmed(), "");
  EXPECT_EQ(TrimBoth("  a b  "), "a b");
  EXPECT_EQ(TrimBoth("    "), "");
}

// Assigning replaces the old text, so each step starts afresh. With room for four bytes, "ab" and
// one é fill it exactly.
TEST(CText, HoldsOneByteLessThanItsSizeAndNeverSplitsACharacter) {
  CText<5> text("abcdef");
  EXPECT_EQ(text.view(), "abcd");
  text.Assign("ab\u00e9\u00e9");  // a, b, then two bytes each: the second é does not fit
  EXPECT_EQ(text.view(), "ab\u00e9");
  text.Assign("");
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace zorv::runtime
