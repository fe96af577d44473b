#include "runtime/paths.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "support/scratch_tree.h"

namespace zorv::runtime {
namespace {

constexpr std::string_view kOddName = "Guide (v2), A&B #1 100%";

struct Row {
  std::string_view given;
  std::string_view expected;
};

// A scratch tree that is also the working directory:
//   a/b/  a/c/  a/file.txt  link -> a  "Guide (v2), A&B #1 100%"/  "trail "/
class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.MakeDirectory("a/b");
    tree_.MakeDirectory("a/c");
    tree_.MakeDirectory(kOddName);
    tree_.MakeDirectory("trail ");
    std::ofstream(root() + "/a/file.txt") << "x";
    std::filesystem::create_directory_symlink(root() + "/a", root() + "/link");
    ASSERT_EQ(chdir(root().c_str()), 0);
  }

  const std::string& root() const { return tree_.root(); }

  // The text with each "@" standing for the scratch root.
  std::string At(std::string_view text) const {
    std::string out;
    for (const char c : text) {
      if (c == '@') {
        out += root();
      } else {
        out += c;
      }
    }
    return out;
  }

  test::ScratchTree tree_;
  test::WorkingDirectoryGuard guard_;
};

TEST_F(PathsTest, LongFormIsTheFoldedAbsolutePathInStoredNames) {
  const Row rows[] = {
      {"/", "/"},
      {"//", "/"},
      {"/..", "/"},
      {"/./", "/"},
      {"@/Guide (v2), A&B #1 100%", "@/Guide (v2), A&B #1 100%"},
      {"@/a/./b/../c", "@/a/c"},
      {"@//a///c", "@/a/c"},
      {"@/a/c/", "@/a/c/"},
      // A name may end in blanks: they are part of it, and a name that is not there stays.
      {"@/trail ", "@/trail "},
      {"@/trail /", "@/trail /"},
      {"@/a/c   ", "@/a/c   "},
      {"@/a/file.txt", "@/a/file.txt"},
      // What cannot be found stays as given; it is neither dropped nor refused.
      {"@/a/file.txt/x", "@/a/file.txt/x"},
      {"@/missing/Deeper/../Name", "@/missing/Name"},
      {"@/missing/a/c", "@/missing/a/c"},
      // A symbolic link keeps its own name: the long form is not the resolved path.
      {"@/link/b", "@/link/b"},
      {"@/link/../a", "@/a"},
      // Relative paths are taken from the working directory, the scratch root.
      {"a/c", "@/a/c"},
      {"Guide (v2), A&B #1 100%/x y", "@/Guide (v2), A&B #1 100%/x y"},
      {".", "@"},
      {"", "@"},
      {"   ", "@/   "},
      {"trail ", "@/trail "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.given);
    EXPECT_EQ(ToLongPath(At(row.given)), At(row.expected));
  }
  EXPECT_EQ(ToLongPath(".."), std::filesystem::path(root()).parent_path().string());
}

TEST_F(PathsTest, ShortFormIsThePathAsGiven) {
  const Row rows[] = {
      {"", "@"},      {"   ", "   "},     {"a/../b  ", "a/../b  "},
      {"./a", "./a"}, {"@//a/", "@//a/"}, {"@/missing/X", "@/missing/X"},
      {"/", "/"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.given);
    EXPECT_EQ(ToShortPath(At(row.given)), At(row.expected));
  }
}

TEST_F(PathsTest, InputIsCutAt260Characters) {
  const std::string too_long = root() + "/" + std::string(300, 'x');
  EXPECT_EQ(ToShortPath(too_long), too_long.substr(0, kMaxPathChars));
  EXPECT_EQ(ToLongPath(too_long), too_long.substr(0, kMaxPathChars));

  // Blanks are characters of the path like any other, even where the cut makes them the last.
  const std::string blanks = root() + "/a/c" + std::string(300, ' ');
  EXPECT_EQ(ToShortPath(blanks), blanks.substr(0, kMaxPathChars));
  EXPECT_EQ(ToLongPath(blanks), blanks.substr(0, kMaxPathChars));

  // Characters, not bytes: 300 two-byte characters are cut after the 260th whole one.
  std::string wide = root() + "/";
  while (CountCharacters(wide) < 300) wide += "\xC3\xA9";
  const std::string_view kept = FirstCharacters(wide, kMaxPathChars);
  ASSERT_EQ(CountCharacters(kept), kMaxPathChars);
  EXPECT_EQ(ToShortPath(wide), kept);
  EXPECT_EQ(ToLongPath(wide), kept);
}

// A blank-padded text's padding is no part of the path; blanks inside it are.
TEST_F(PathsTest, PaddedTextLosesOnlyItsPadding) {
  const std::string padded_root = root() + std::string(300, ' ');
  struct PaddedRow {
    std::string given;
    std::string expected;
  };
  const PaddedRow rows[] = {
      {root() + "/a/c", root() + "/a/c"},
      {root() + "/a/c   z", root() + "/a/c   z"},
      {"", root()},
      // The cut at the text's length comes first: what is left of it is blanks only.
      {padded_root + "z", root()},
  };
  for (const PaddedRow& row : rows) {
    SCOPED_TRACE(row.given);
    const FixedText<300> text(row.given);
    EXPECT_EQ(ToShortPath(text), row.given.empty() ? root() : std::string(text.trimmed()));
    EXPECT_EQ(ToLongPath(text), row.expected);
  }
}

TEST_F(PathsTest, FullPathLongerThan260GoesOnAsGiven) {
  const std::string directory = tree_.MakeDirectoryOfLength(250);
  ASSERT_EQ(chdir(directory.c_str()), 0);
  const Row rows[] = {
      {"abcdefghi", "@@/abcdefghi"},  // exactly 260
      {"abcdefghij", "abcdefghij"},   // 261: refused, so not made absolute
      {"abcdefghij/..", "@@"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.given);
    std::string expected(row.expected);
    if (expected.starts_with("@@")) {
      expected.replace(0, 2, directory);
    }
    EXPECT_EQ(ToLongPath(row.given), expected);
  }
}

TEST_F(PathsTest, WorkingDirectoryIsReadUpTo260Characters) {
  struct LengthRow {
    std::size_t length;
    bool readable;
  };
  const LengthRow rows[] = {{259, true}, {260, true}, {261, false}, {300, false}};
  for (const LengthRow& row : rows) {
    SCOPED_TRACE(row.length);
    const std::string directory = tree_.MakeDirectoryOfLength(row.length);
    ASSERT_EQ(directory.size(), row.length);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    const std::string seen = row.readable ? directory : "";
    EXPECT_EQ(ToShortPath(""), seen);
    EXPECT_EQ(ToLongPath(""), seen);
  }
}

// The limit counts characters: a working directory of two-byte characters is read as long as it
// has no more than 260 of them, whatever its length in bytes.
TEST_F(PathsTest, WorkingDirectoryBeyondAsciiIsReadUpTo260Characters) {
  struct LengthRow {
    std::size_t characters;
    bool readable;
  };
  const LengthRow rows[] = {{143, true}, {260, true}, {261, false}};
  for (const LengthRow& row : rows) {
    SCOPED_TRACE(row.characters);
    const std::string directory = tree_.MakeDirectoryOfCharacters(row.characters, "\xC3\xA9");
    ASSERT_EQ(CountCharacters(directory), row.characters);
    ASSERT_GT(directory.size(), kMaxPathChars);
    ASSERT_EQ(chdir(directory.c_str()), 0);
    const std::string seen = row.readable ? directory : "";
    EXPECT_EQ(ToShortPath(""), seen);
    EXPECT_EQ(ToLongPath(""), seen);
  }
}

TEST_F(PathsTest, RemovedWorkingDirectoryIsUnreadable) {
  const std::string directory = tree_.MakeDirectory("gone");
  ASSERT_EQ(chdir(directory.c_str()), 0);
  ASSERT_EQ(rmdir(directory.c_str()), 0);

  EXPECT_EQ(ToShortPath(""), "");
  EXPECT_EQ(ToLongPath(""), "");
  EXPECT_EQ(ToLongPath("a/../b"), "a/../b");
  EXPECT_EQ(ToLongPath(root() + "/a/./c"), root() + "/a/c");
}

// Permission bits do not stop root, so the look-ups run as an unprivileged user.
TEST_F(PathsTest, UnlistableParentStopsExpansionButKeepsTheRest) {
  const std::string inner = tree_.MakeDirectory("locked/inner/deeper");
  const std::string locked = root() + "/locked";
  tree_.SetMode(root(), 0755);
  tree_.SetMode(locked, 0311);  // passable but not listable, for its owner as for others

  const std::optional<std::string> answer = test::RunWithoutPrivileges([&] {
    std::string lines;
    DIR* listing = opendir(locked.c_str());
    const bool refused = listing == nullptr && errno == EACCES;
    if (listing != nullptr) {
      closedir(listing);
    }
    lines += refused ? "listing refused\n" : "listing allowed\n";
    lines += ToLongPath(locked + "/inner/deeper/../x") + "\n";
    lines += chdir((locked + "/inner").c_str()) == 0 ? ToLongPath("") : "chdir failed";
    return lines;
  });
  if (!answer) {
    GTEST_SKIP() << "root could not become user 65534 in a child process";
  }
  EXPECT_EQ(*answer, "listing refused\n" + locked + "/inner/x\n" + locked + "/inner");
}

}  // namespace
}  // namespace zorv::runtime
