/*
 * Checks how module and file names turn into resource names, that lookups return exactly the bytes
 * of the files in the source tree, and that the two bundled pictures have the expected GIF layout.
 * For the pictures it carries a small parser: GifReader walks the blocks front to back with one
 * shared read position, collects what it sees into a GifFacts, and unpacks the first frame's LZW
 * data into colour indices. A failed read sets a flag instead of throwing, so the facts gathered
 * so far still reach the test.
 */
#include "runtime/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zorv::runtime {
namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers must check for
// emptiness before they compare.
std::vector<std::byte> ReadSourceFile(const std::string& relative) {
  std::ifstream in(std::string(ZORV_SOURCE_DIR) + "/" + relative, std::ios::binary);
  const std::vector<char> chars{std::istreambuf_iterator<char>(in), {}};
  std::vector<std::byte> bytes(chars.size());
  std::transform(chars.begin(), chars.end(), bytes.begin(), [](char c) { return std::byte(c); });
  return bytes;
}

// The name is whatever follows the first dollar sign plus _RSC, with its case kept: A$B$C gives
// B$C_RSC. Without a dollar sign the module name is used whole.
TEST(ResourceNameTest, DerivesTheDefinitionResourceFromTheModuleName) {
  const struct {
    std::string_view module, resource;
  } cases[] = {
      {"ZORV$ZORV001", "ZORV001_RSC"},
      {"zorv$zorv001", "zorv001_RSC"},
      {"A$B$C", "B$C_RSC"},
      {"NODOLLAR", "NODOLLAR_RSC"},
      {"ZORV$", "_RSC"},
  };
  for (const auto& c : cases) EXPECT_EQ(DefinitionResourceName(c.module), c.resource) << c.module;
}

// One leading tilde is dropped, letters are upper-cased and every dot becomes an underscore, so
// ~~logo.gif gives ~LOGO_GIF. Later tildes and hyphens stay.
TEST(ResourceNameTest, DerivesThePictureResourceFromTheFileName) {
  const struct {
    std::string_view file, resource;
  } cases[] = {
      {"logo.gif", "LOGO_GIF"},
      {"company_name.gif", "COMPANY_NAME_GIF"},
      {"~logo.gif", "LOGO_GIF"},
      {"~~logo.gif", "~LOGO_GIF"},
      {"a~b.gif", "A~B_GIF"},
      {"My.Picture.v2.GIF", "MY_PICTURE_V2_GIF"},
      {"no-extension", "NO-EXTENSION"},
      {"", ""},
      {"~", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PictureResourceName(c.file), c.resource) << c.file;
}

TEST(FindResourceTest, GivesTheBytesOfEachBundledFile) {
  const struct {
    std::string_view kind, name;
    std::string file;
  } cases[] = {
      {"DABDUMP", "ZORV001_RSC", "resources/zorv001.window"},
      {"IMAGE", "LOGO_GIF", "resources/logo.gif"},
      {"IMAGE", "COMPANY_NAME_GIF", "resources/company_name.gif"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto expected = ReadSourceFile(c.file);
    ASSERT_FALSE(expected.empty());
    const auto found = FindResource(c.kind, c.name);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, expected);
  }
}

TEST(FindResourceTest, FindsNothingUnderAnotherKindOrName) {
  // Both names exist, but each under the other kind, so the kind has to take part in the match.
  EXPECT_FALSE(FindResource("IMAGE", "ZORV001_RSC"));
  EXPECT_FALSE(FindResource("DABDUMP", "LOGO_GIF"));
  EXPECT_FALSE(FindResource("IMAGE", "logo.gif"));
  EXPECT_FALSE(FindResource("IMAGE", "NOPE_GIF"));
  // The bundle's own lookup would find these through the slash; a kind or name is one step.
  EXPECT_FALSE(FindResource("IMAGE", "LOGO_GIF/"));
  EXPECT_FALSE(FindResource("IMAGE/LOGO_GIF", ""));
}

// What a GIF file says about itself, read as a decoder reads it.
struct GifFacts {
  std::string signature;
  int width = 0, height = 0;
  bool globalTable = false;
  int globalTableEntries = 0;
  bool transparency = false;
  int frames = 0;
  bool interlaced = false;
  bool localTable = false;
  bool imageCoversScreen = false;
  std::optional<std::vector<std::uint8_t>> indices;  // the first frame's, when it decodes
  // True only when the trailer is the very last byte and every block before it was walked without
  // a failed read.
  bool endsAtTrailer = false;
};

class GifReader {
 public:
  // Keeps a reference, not a copy, so the vector must outlive the reader. The position only moves
  // forward, so a reader serves for one Read().
  explicit GifReader(const std::vector<std::byte>& bytes) : bytes_(bytes) {}

  GifFacts Read() {
    GifFacts facts;
    for (int i = 0; i < 6; ++i) facts.signature.push_back(static_cast<char>(Byte()));
    facts.width = Word();
    facts.height = Word();
    const int packed = Byte();
    Skip(2);  // background colour and aspect ratio
    facts.globalTable = (packed & 0x80) != 0;
    if (facts.globalTable) {
      // The low three bits are a size exponent: 7 gives 2 << 7 = 256 entries, at three bytes each
      // 768 bytes to skip.
      facts.globalTableEntries = 2 << (packed & 7);
      Skip(3 * facts.globalTableEntries);
    }
    while (ok_ && pos_ < bytes_.size()) {
      const int introducer = Byte();
      if (introducer == 0x3B) {
        facts.endsAtTrailer = pos_ == bytes_.size();
        break;
      }
      if (introducer == 0x21) {
        ReadExtension(facts);
      } else if (introducer == 0x2C) {
        ReadImage(facts);
      } else {
        // The length of an unknown block cannot be told, so the walk stops here and endsAtTrailer
        // stays false.
        ok_ = false;
      }
    }
    return facts;
  }

 private:
  int Byte() {
    if (pos_ >= bytes_.size()) {
      ok_ = false;
      // The 0 returned past the end also reads as a block terminator, and ok_ stays false from
      // then on, which ends the loops in SubBlocks() and Read().
      return 0;
    }
    return std::to_integer<int>(bytes_[pos_++]);
  }
  int Word() {
    // The low byte needs its own statement because the operands of | have no fixed order of
    // evaluation. Bytes AE 01 give 174 + 256 = 430.
    const int low = Byte();
    return low | (Byte() << 8);
  }
  void Skip(std::size_t n) {
    if (bytes_.size() - pos_ < n) ok_ = false;
    pos_ = std::min(bytes_.size(), pos_ + n);
  }
  std::vector<std::uint8_t> SubBlocks() {
    std::vector<std::uint8_t> data;
    while (ok_) {
      const int size = Byte();
      if (size == 0) break;
      for (int i = 0; i < size; ++i) data.push_back(static_cast<std::uint8_t>(Byte()));
    }
    return data;
  }

  void ReadExtension(GifFacts& facts) {
    const int label = Byte();
    // Read for every label, even when the data is not used, because this brings the position to
    // the next introducer.
    const auto data = SubBlocks();
    if (label == 0xF9 && !data.empty() && (data[0] & 1) != 0) facts.transparency = true;
  }

  void ReadImage(GifFacts& facts) {
    const int left = Word(), top = Word(), width = Word(), height = Word();
    const int packed = Byte();
    ++facts.frames;
    facts.interlaced = facts.interlaced || (packed & 0x40) != 0;
    if ((packed & 0x80) != 0) {
      facts.localTable = true;
      Skip(3 * (2 << (packed & 7)));
    }
    const int minCodeSize = Byte();
    const auto data = SubBlocks();
    if (facts.frames == 1) {
      facts.imageCoversScreen =
          left == 0 && top == 0 && width == facts.width && height == facts.height;
      // Widening before the multiplication matters: two 16-bit sizes can have a product too large
      // for int.
      facts.indices = DecodeLzw(data, minCodeSize, static_cast<std::size_t>(width) * height);
    }
  }

  // The variable-width LZW of GIF image data; nothing when the codes are not a valid stream
  // of exactly `pixels` indices.
  static std::optional<std::vector<std::uint8_t>> DecodeLzw(const std::vector<std::uint8_t>& data,
                                                            int minCodeSize, std::size_t pixels) {
    if (minCodeSize < 2 || minCodeSize > 8) return std::nullopt;
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::vector<std::vector<std::uint8_t>> table;
    int width = 0;
    const auto reset = [&] {
      // Slots for the clear and end codes stay empty, so the first learned entry gets number end +
      // 1. With minCodeSize 8 that is 258, and codes start 9 bits wide.
      table.assign(end + 1, {});
      for (int i = 0; i < clear; ++i) table[i] = {static_cast<std::uint8_t>(i)};
      width = minCodeSize + 1;
    };
    reset();
    std::vector<std::uint8_t> out;
    std::size_t bit = 0;
    int previous = -1;
    for (;;) {
      if (bit + width > data.size() * 8) return std::nullopt;  // no end code
      int code = 0;
      // Codes are packed lowest bit first and may cross bytes: at 9 bits, bytes 00 01 begin with
      // code 256, the clear code.
      for (int i = 0; i < width; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
      if (code == clear) {
        reset();
        previous = -1;
        continue;
      }
      if (code == end) break;
      std::vector<std::uint8_t> entry;
      if (code < static_cast<int>(table.size()) && code != clear && code != end) {
        entry = table[code];
      } else if (code == static_cast<int>(table.size()) && previous >= 0) {
        entry = table[previous];
        entry.push_back(table[previous][0]);
      } else {
        return std::nullopt;
      }
      // The first code after a clear has no predecessor and adds nothing. At 4096 entries the
      // table is frozen, as codes never grow beyond 12 bits.
      if (previous >= 0 && table.size() < 4096) {
        auto added = table[previous];
        added.push_back(entry[0]);
        table.push_back(std::move(added));
        if (table.size() == (1u << width) && width < 12) ++width;
      }
      out.insert(out.end(), entry.begin(), entry.end());
      previous = code;
    }
    if (out.size() != pixels) return std::nullopt;
    return out;
  }

  const std::vector<std::byte>& bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

TEST(BundledPictureTest, AreSingleFrameGif89aWithAFullGlobalTableAndNoTransparency) {
  const struct {
    std::string_view name;
    int width, height;
  } cases[] = {
      {"LOGO_GIF", 72, 58},
      {"COMPANY_NAME_GIF", 430, 58},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto bytes = FindResource("IMAGE", c.name);
    ASSERT_TRUE(bytes.has_value());
    const GifFacts facts = GifReader(*bytes).Read();
    EXPECT_EQ(facts.signature, "GIF89a");
    EXPECT_EQ(facts.width, c.width);
    EXPECT_EQ(facts.height, c.height);
    EXPECT_TRUE(facts.globalTable);
    EXPECT_EQ(facts.globalTableEntries, 256);
    EXPECT_FALSE(facts.transparency);
    EXPECT_EQ(facts.frames, 1);
    EXPECT_FALSE(facts.interlaced);
    EXPECT_FALSE(facts.localTable);
    EXPECT_TRUE(facts.imageCoversScreen);
    EXPECT_TRUE(facts.endsAtTrailer);
    ASSERT_TRUE(facts.indices.has_value()) << "the image data does not decode";
    // A picture, not a blank: it draws with many of its colours.
    const std::set<std::uint8_t> used(facts.indices->begin(), facts.indices->end());
    EXPECT_GE(used.size(), 64u);
  }
}

}  // namespace
}  // namespace zorv::runtime
