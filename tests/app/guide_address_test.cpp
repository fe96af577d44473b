#include "app/main/guide_address.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "support/scratch_tree.h"

namespace zorv::app {
namespace {

using HomePage = runtime::FixedText<255>;

// The address as BuildGuideAddress leaves it, from a target that held something else before, so
// that padding left undone shows.
std::string BuildFromDirty() {
  HomePage target(std::string(255, 'x'));
  BuildGuideAddress(target);
  return std::string(target.view());
}

std::string Padded(const std::string& address) {
  return address + std::string(255 - runtime::CountCharacters(address), ' ');
}

class GuideAddressTest : public ::testing::Test {
 protected:
  void MoveTo(const std::string& directory) { ASSERT_EQ(chdir(directory.c_str()), 0); }

  test::ScratchTree tree_;
  test::WorkingDirectoryGuard guard_;
};

TEST_F(GuideAddressTest, LongWorkingDirectoriesAreCutAt255) {
  struct Row {
    std::size_t length;     // of the working directory
    std::size_t kept;       // characters of the directory in the address
    std::string_view rest;  // what follows them
  };
  const Row rows[] = {
      {246, 246, "/ZORV.htm"},  // exactly 255
      {250, 250, "/ZORV"},     {254, 254, "/"},       {255, 255, ""},
      {260, 255, ""},          {261, 0, "/ZORV.htm"},  // unreadable
      {300, 0, "/ZORV.htm"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.length);
    const std::string directory = tree_.MakeDirectoryOfLength(row.length);
    MoveTo(directory);
    EXPECT_EQ(BuildFromDirty(), Padded(directory.substr(0, row.kept) + std::string(row.rest)));
  }
}

TEST_F(GuideAddressTest, DirectoryIsTakenAsItIsWithoutEncoding) {
  const std::string_view names[] = {
      "Guide Pages", "a,b", "Guide (v2)", "A&B", "#1", "100%", "Guide (v2), A&B #1 100% done",
  };
  for (const std::string_view name : names) {
    SCOPED_TRACE(name);
    const std::string directory = tree_.MakeDirectory(name);
    MoveTo(directory);
    EXPECT_EQ(BuildFromDirty(), Padded(directory + "/ZORV.htm"));
  }
}

// Folder names that the address must carry whole: blanks at the end of a name are the name's
// own, and the limits count characters, not bytes. A name need not even be UTF-8.
TEST_F(GuideAddressTest, FolderNameIsKeptWhole) {
  struct Row {
    const char* name;
    std::string directory;
  };
  const Row rows[] = {
      {"trailing blank", tree_.MakeDirectory("trail ")},
      {"trailing blanks below", tree_.MakeDirectory("trail   /inner")},
      {"143 characters of two bytes", tree_.MakeDirectoryOfCharacters(143, "\xC3\xA9")},
      {"Latin-1 bytes", tree_.MakeDirectory("d\xE9j\xE0")},
      {"bytes that read as continuations", tree_.MakeDirectory("x\xB0\xA0y \xBF")},
  };
  // The sibling without the blank must not be the one that the address names.
  tree_.MakeDirectory("trail");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MoveTo(row.directory);
    EXPECT_EQ(BuildFromDirty(), Padded(row.directory + "/ZORV.htm"));
  }
}

// The root's own slash comes directly before the one that introduces the page name.
TEST_F(GuideAddressTest, RootDirectoryKeepsItsSlash) {
  MoveTo("/");
  EXPECT_EQ(BuildFromDirty(), Padded("//ZORV.htm"));
}

TEST_F(GuideAddressTest, RemovedWorkingDirectoryGivesThePageNameAlone) {
  const std::string directory = tree_.MakeDirectory("gone");
  MoveTo(directory);
  ASSERT_EQ(rmdir(directory.c_str()), 0);
  EXPECT_EQ(BuildFromDirty(), Padded("/ZORV.htm"));
}

TEST_F(GuideAddressTest, EachRunReadsTheWorkingDirectoryAnew) {
  const std::string first = tree_.MakeDirectory("first");
  const std::string second = tree_.MakeDirectory("second");
  MoveTo(first);
  const std::string once = BuildFromDirty();
  EXPECT_EQ(BuildFromDirty(), once);
  EXPECT_EQ(once, Padded(first + "/ZORV.htm"));
  MoveTo(second);
  EXPECT_EQ(BuildFromDirty(), Padded(second + "/ZORV.htm"));
}

// Permission bits do not stop root, so the run happens as an unprivileged user. The directory
// below the one that may not be listed cannot be looked up, and goes on as the system reported it.
TEST_F(GuideAddressTest, DirectoryBelowAnUnlistableParentStillGivesTheAddress) {
  const std::string inner = tree_.MakeDirectory("locked/inner");
  const std::string locked = tree_.root() + "/locked";
  tree_.SetMode(tree_.root(), 0755);
  tree_.SetMode(locked, 0311);  // passable but not listable, for its owner as for others

  const std::optional<std::string> answer = test::RunWithoutPrivileges([&] {
    DIR* listing = opendir(locked.c_str());
    const bool refused = listing == nullptr && errno == EACCES;
    if (listing != nullptr) {
      closedir(listing);
    }
    if (!refused) {
      return std::string("listing allowed");
    }
    if (chdir(inner.c_str()) != 0) {
      return std::string("chdir failed");
    }
    return BuildFromDirty();
  });
  if (!answer) {
    GTEST_SKIP() << "root could not become user 65534 in a child process";
  }
  EXPECT_EQ(*answer, Padded(inner + "/ZORV.htm"));
}

}  // namespace
}  // namespace zorv::app
