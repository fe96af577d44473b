#include "runtime/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zorv::runtime {
namespace {

TEST(AsciiTextTest, FoldsTheCaseOfAsciiLettersOnly) {
  const struct {
    std::string a, b;
    bool equal;
  } cases[] = {
      {"navigate", "NAVIGATE", true},
      {"NaViGaTe", "nAvIgAtE", true},
      {"navigate", "navigat", false},
      {"", "", true},
      // Pairs that differ in the bit that separates the cases of letters but are not letters.
      {"[", "{", false},
      {"@", "`", false},
      {"^_", "~\x7f", false},
      // Letters outside ASCII keep their case: UTF-8 "Ä" and "ä", and Latin-1 bytes of the same.
      {"\xC3\x84", "\xC3\xA4", false},
      {"\xC4", "\xE4", false},
      {"\xC4\xB0", "i", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equal);
    EXPECT_EQ(EqualsIgnoringCase(c.b, c.a), c.equal);
  }
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    SCOPED_TRACE(byte);
    EXPECT_EQ(AsciiLower(c), upper ? static_cast<char>(byte + 32) : c);
    EXPECT_EQ(AsciiUpper(c), lower ? static_cast<char>(byte - 32) : c);
  }
}

TEST(AsciiTextTest, TrimsPaddingByDefaultAndBlanksWhenAsked) {
  const struct {
    std::string text, trailing, both, bothBlanks;
  } cases[] = {
      {"", "", "", ""},
      {"    ", "", "", ""},
      {"a b", "a b", "a b", "a b"},
      {"  a b  ", "  a b", "a b", "a b"},
      // A tab is not padding: only the blank-trimming form drops it.
      {"\t a \t", "\t a \t", "\t a \t", "a"},
      {" \t ", " \t", "\t", ""},
      {"x\r\n ", "x\r\n", "x\r\n", "x\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(TrimTrailing(c.text), c.trailing);
    EXPECT_EQ(TrimBoth(c.text), c.both);
    EXPECT_EQ(TrimBoth<IsBlank>(c.text), c.bothBlanks);
  }
}

}  // namespace
}  // namespace zorv::runtime
