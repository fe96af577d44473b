#include "runtime/save_temporaries.h"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/profile_strings.h"
#include "support/scratch_tree.h"

namespace zorv::runtime {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

void Age(const std::string& path, std::chrono::seconds age) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const timespec times[2] = {{now.tv_sec - age.count(), 0}, {now.tv_sec - age.count(), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class SaveLeftoversTest : public ::testing::Test {
 protected:
  std::string Plant(const std::string& name, std::chrono::seconds age) {
    const std::string path = dir_ / name;
    std::ofstream(path, std::ios::binary) << "half a save";
    Age(path, age);
    return path;
  }

  test::ScratchTree dir_;
  std::string file_ = dir_ / "ZORV.INI";
};

// The next save removes what a killed save left, and nothing else: not a save that is under way
// (locked, or too young to be sure), not another user's file, not a link or a folder, and no
// name that only looks alike.
TEST_F(SaveLeftoversTest, NextSaveRemovesOnlyLeftoversOfItsOwn) {
  const auto old = kLeftoverAge + std::chrono::seconds(3600);
  const auto young = std::chrono::seconds(0);
  std::vector<std::string> kept = {"ZORV.INI"};
  const std::vector<std::string> gone = {".ZORV.INI.Ab12Cd", ".ZORV.INI.zzzzzz"};
  for (const std::string& name : gone) Plant(name, old);
  for (const char* name :
       {".ZORV.INI.abc", ".ZORV.INI.abcdefg", ".ZORV.INI.ab-cde", ".OTHER.INI.Ab12Cd",
        "ZORV.INI.Ab12Cd", ".zorv.ini.Ab12Cd", "..ZORV.INI.Ab12Cd", ".ZORV.INI.Ab12Cd.bak"}) {
    Plant(name, old);
    kept.push_back(name);
  }
  Plant(".ZORV.INI.Young1", young);
  kept.push_back(".ZORV.INI.Young1");

  // A save of another copy of the program that is under way: its file is locked.
  std::string busy = SaveTemporaryTemplate(dir_.root(), "ZORV.INI");
  const int busyFd = g_mkstemp_full(busy.data(), O_RDWR | O_CLOEXEC, 0666);
  ASSERT_GE(busyFd, 0);
  ASSERT_TRUE(HoldSaveTemporary(busyFd));
  Age(busy, old);
  kept.push_back(fs::path(busy).filename().string());

  const std::string elsewhere = Plant("elsewhere", old);
  fs::create_symlink(elsewhere, dir_ / ".ZORV.INI.Link12");
  kept.insert(kept.end(), {"elsewhere", ".ZORV.INI.Link12"});
  fs::create_directory(dir_ / ".ZORV.INI.Dir123");
  Age(dir_ / ".ZORV.INI.Dir123", old);
  kept.push_back(".ZORV.INI.Dir123");
  if (geteuid() == 0) {
    const std::string foreign = Plant(".ZORV.INI.Other1", old);
    ASSERT_EQ(chown(foreign.c_str(), kNobody, kNobody), 0);
    Age(foreign, old);
    kept.push_back(".ZORV.INI.Other1");
  }

  ASSERT_TRUE(WriteProfileString("s", "k", "v", file_));
  close(busyFd);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(test::SortedEntries(dir_.root()), kept);
}

// A write that changes nothing saves nothing, and so removes nothing either.
TEST_F(SaveLeftoversTest, WriteThatChangesNothingLeavesTheFolderAlone) {
  std::ofstream(file_, std::ios::binary) << "[s]\nk=v\n";
  Plant(".ZORV.INI.Ab12Cd", kLeftoverAge + std::chrono::seconds(3600));
  ASSERT_TRUE(WriteProfileString("s", "k", "v", file_));
  EXPECT_EQ(test::SortedEntries(dir_.root()),
            (std::vector<std::string>{".ZORV.INI.Ab12Cd", "ZORV.INI"}));
  ASSERT_TRUE(WriteProfileString("s", "k", "w", file_));
  EXPECT_EQ(test::SortedEntries(dir_.root()), (std::vector<std::string>{"ZORV.INI"}));
}

}  // namespace
}  // namespace zorv::runtime
