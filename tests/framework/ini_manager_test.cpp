#include "framework/ini_manager.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_tree.h"

namespace zorv::framework {
namespace {

namespace fs = std::filesystem;

using Fields = std::array<std::string, 3>;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

std::vector<Fields> FieldsOf(const std::vector<SectorRecord>& records) {
  std::vector<Fields> fields;
  for (const SectorRecord& record : records) {
    fields.push_back({std::string(record.FAMILY.view()), std::string(record.ITEM.view()),
                      std::string(record.TYPE.view())});
  }
  return fields;
}

SectorRecord Record(std::string_view family, std::string_view item, std::string_view type) {
  SectorRecord record;
  record.FAMILY.Assign(family);
  record.ITEM.Assign(item);
  record.TYPE.Assign(type);
  return record;
}

bool IsEmptyDir(const std::string& path) { return fs::is_empty(path); }

class IniManagerTest : public testing::Test {
 protected:
  // One run of the program as far as the manager goes: set-up, then shut-down.
  std::vector<Fields> Run() {
    IniManager manager;
    manager.Setup(file_, 0, 0);
    std::vector<Fields> loaded = FieldsOf(*manager.SECTORS);
    manager.Teardown();
    return loaded;
  }

  test::ScratchTree dir_;
  std::string file_ = dir_.root() + "/ZORV.INI";
};

TEST_F(IniManagerTest, FirstRunCreatesBookkeepingAndLaterRunsKeepIt) {
  IniManager manager;
  ASSERT_NE(manager.CRITSECT, nullptr);
  manager.Setup(file_, 0, 0);
  EXPECT_EQ(manager.FILENAME.view(), file_);
  EXPECT_EQ(manager.NVTYPE, 0);
  EXPECT_EQ(manager.EXTRADATA, 0);
  ASSERT_NE(manager.SECTORS, nullptr);
  EXPECT_TRUE(manager.SECTORS->empty());
  EXPECT_FALSE(fs::exists(file_)) << "set-up must not write";

  manager.Teardown();
  EXPECT_EQ(manager.SECTORS, nullptr);
  const std::string first = "[__Dont_Touch_Me__]\nSectors=0\n";
  EXPECT_EQ(ReadAll(file_), first);

  const ino_t inode = InodeOf(file_);
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(ReadAll(file_), first);
  EXPECT_EQ(InodeOf(file_), inode) << "an unchanged run rewrote the file";
}

TEST_F(IniManagerTest, ExistingFileKeepsEverythingElse) {
  const std::string before = "\xEF\xBB\xBF; mine\r\n[App]\r\nColour = blue \r\n";
  WriteAll(file_, before);
  EXPECT_TRUE(Run().empty());
  const std::string after = before + "\r\n[__Dont_Touch_Me__]\r\nSectors=0\r\n";
  EXPECT_EQ(ReadAll(file_), after);
  Run();
  EXPECT_EQ(ReadAll(file_), after);
}

TEST_F(IniManagerTest, HandWrittenListRoundTripsRecordByRecord) {
  const std::string longest(99, 'L');
  const std::string before =
      "[Other]\nx=1\n\n[__dont_touch_me__]\n; my list\nsectors = 3\nSectors_1=Fam,Item,Type\n"
      "SECTORS_2 =  a b , c ,d  \nSectors_3=" +
      longest + ",," + longest + "\n[After]\ny=2\n";
  WriteAll(file_, before);
  const ino_t inode = InodeOf(file_);
  EXPECT_EQ(Run(), (std::vector<Fields>{
                       {"Fam", "Item", "Type"}, {"a b ", " c ", "d"}, {longest, "", longest}}));
  EXPECT_EQ(ReadAll(file_), before);
  EXPECT_EQ(InodeOf(file_), inode);
}

// A heading that lost its "]" still holds the list: nothing is added, and the file stays as it is.
TEST_F(IniManagerTest, HeadingWithoutClosingBracketHoldsTheList) {
  const std::string before = "[__Dont_Touch_Me__   \nSectors=1\nSectors_1=a,b,c\n";
  WriteAll(file_, before);
  const ino_t inode = InodeOf(file_);
  EXPECT_EQ(Run(), (std::vector<Fields>{{"a", "b", "c"}}));
  EXPECT_EQ(ReadAll(file_), before);
  EXPECT_EQ(InodeOf(file_), inode);
}

TEST_F(IniManagerTest, ShutDownWritesEachRecordInPlace) {
  WriteAll(file_,
           "[__Dont_Touch_Me__]\r\nSectors=2\r\nSectors_1=a,b,c\r\nSectors_2=d,e,f\r\n; end\r\n");
  IniManager manager;
  manager.Setup(file_, 0, 0);
  ASSERT_EQ(manager.SECTORS->size(), 2u);
  (*manager.SECTORS)[1].ITEM.Assign("E");
  manager.SECTORS->push_back(Record("g", "h", "i"));
  manager.Teardown();
  EXPECT_EQ(ReadAll(file_),
            "[__Dont_Touch_Me__]\r\nSectors=3\r\nSectors_1=a,b,c\r\nSectors_2=d,E,f\r\n"
            "Sectors_3=g,h,i\r\n; end\r\n");
}

// Lists that a record cannot carry exactly: each loads what fits, and the run leaves the file
// byte for byte as it was typed.
struct UnfitCase {
  const char* name;
  std::string list;  // the lines after the section heading
  std::vector<Fields> loaded;
};

void PrintTo(const UnfitCase& c, std::ostream* os) { *os << c.name; }

class IniManagerUnfitTest : public IniManagerTest, public testing::WithParamInterface<UnfitCase> {};

TEST_P(IniManagerUnfitTest, LoadsWhatFitsAndLeavesTheFileAlone) {
  const UnfitCase& c = GetParam();
  const std::string before = "[__Dont_Touch_Me__]\n" + c.list + "[Next]\nz=1\n";
  WriteAll(file_, before);
  EXPECT_EQ(Run(), c.loaded);
  EXPECT_EQ(ReadAll(file_), before);
  EXPECT_EQ(Run(), c.loaded) << "the second run read something else";
  EXPECT_EQ(ReadAll(file_), before);
}

const std::string kHundred(100, 'H');

INSTANTIATE_TEST_SUITE_P(
    Rows, IniManagerUnfitTest,
    testing::Values(
        UnfitCase{"count_larger_than_keys",
                  "Sectors=3\nSectors_1=a,b,c\nSectors_2=d,e,f\n",
                  {{"a", "b", "c"}, {"d", "e", "f"}}},
        UnfitCase{"records_end_at_first_gap",
                  "Sectors=3\nSectors_1=a,b,c\nSectors_3=g,h,i\n",
                  {{"a", "b", "c"}}},
        UnfitCase{
            "huge_count", "Sectors=99999999999999999999999\nSectors_1=a,b,c\n", {{"a", "b", "c"}}},
        UnfitCase{"more_than_three_fields",
                  "Sectors=2\nSectors_1=a,b,c,d\nSectors_2=e,f,g\n",
                  {{"a", "b", "c"}, {"e", "f", "g"}}},
        UnfitCase{"fewer_than_three_fields", "Sectors=1\nSectors_1=a,b\n", {{"a", "b", ""}}},
        UnfitCase{"empty_record", "Sectors=1\nSectors_1=\n", {{"", "", ""}}},
        UnfitCase{"field_of_100_characters",
                  "Sectors=1\nSectors_1=a," + kHundred + ",c\n",
                  {{"a", kHundred.substr(0, 99), "c"}}},
        UnfitCase{"count_not_a_number", "Sectors=two\nSectors_1=a,b,c\n", {}},
        UnfitCase{"count_negative", "Sectors=-1\nSectors_1=a,b,c\n", {}},
        UnfitCase{"count_with_sign", "Sectors=+1\nSectors_1=a,b,c\n", {}},
        UnfitCase{"count_with_trailing_text", "Sectors=1x\nSectors_1=a,b,c\n", {}},
        UnfitCase{"count_empty", "Sectors=\n", {}},
        UnfitCase{"count_with_leading_zero", "Sectors=01\nSectors_1=a,b,c\n", {{"a", "b", "c"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IniManagerTest, UnfitRecordStaysWhileChangedRecordIsWritten) {
  WriteAll(file_, "[__Dont_Touch_Me__]\nSectors=2\nSectors_1=a,b,c,extra\nSectors_2=d,e,f\n");
  IniManager manager;
  manager.Setup(file_, 0, 0);
  ASSERT_EQ(manager.SECTORS->size(), 2u);
  (*manager.SECTORS)[1].TYPE.Assign("F");
  manager.Teardown();
  EXPECT_EQ(ReadAll(file_),
            "[__Dont_Touch_Me__]\nSectors=2\nSectors_1=a,b,c,extra\nSectors_2=d,e,F\n");
}

TEST_F(IniManagerTest, DestroyingWritesNothing) {
  {
    IniManager manager;
    manager.Setup(file_, 0, 0);
  }
  EXPECT_FALSE(fs::exists(file_));

  const std::string before = "[__Dont_Touch_Me__]\nSectors=0\n";
  WriteAll(file_, before);
  {
    IniManager manager;
    manager.Setup(file_, 0, 0);
    manager.SECTORS->push_back(Record("a", "b", "c"));
  }
  EXPECT_EQ(ReadAll(file_), before);
}

TEST_F(IniManagerTest, DirectoryInPlaceOfFileLoadsNothingAndSurvives) {
  ASSERT_TRUE(fs::create_directory(file_));
  WriteAll(file_ + "/inside", "keep");
  EXPECT_TRUE(Run().empty());
  EXPECT_TRUE(fs::is_directory(file_));
  EXPECT_EQ(ReadAll(file_ + "/inside"), "keep");
}

// A name cut to fit FILENAME would name another file; the manager must not write there.
TEST_F(IniManagerTest, NameTooLongForFilenameWritesNowhere) {
  const std::string name = dir_.root() + "/" + std::string(260 - dir_.root().size(), 'n');
  ASSERT_GT(name.size(), 259u);
  ASSERT_LE(name.size() - dir_.root().size() - 1, 255u);
  IniManager manager;
  manager.Setup(name, 0, 0);
  EXPECT_TRUE(manager.FILENAME.empty());
  manager.Teardown();
  EXPECT_TRUE(IsEmptyDir(dir_.root()));
}

TEST_F(IniManagerTest, OtherStorageKindTouchesNoFile) {
  WriteAll(file_, "[__Dont_Touch_Me__]\nSectors=1\nSectors_1=a,b,c\n");
  IniManager manager;
  manager.Setup(file_, 1, 7);
  EXPECT_EQ(manager.NVTYPE, 1);
  EXPECT_EQ(manager.EXTRADATA, 7);
  EXPECT_TRUE(manager.SECTORS->empty());
  manager.Teardown();
  EXPECT_EQ(ReadAll(file_), "[__Dont_Touch_Me__]\nSectors=1\nSectors_1=a,b,c\n");
}

// The program passes the bare name "ZORV.INI"; it must land in the configuration directory.
// GLib reads XDG_CONFIG_HOME once per process, so one scratch home serves the whole process.
TEST(IniManagerConfigDirTest, BareNameLandsInConfigDir) {
  static const test::ScratchTree base;
  static const std::string config = [] {
    const std::string path = base.root() + "/config";
    g_setenv("XDG_CONFIG_HOME", path.c_str(), TRUE);
    return path;
  }();
  if (config != g_get_user_config_dir()) {
    GTEST_SKIP() << "an earlier test of this process fixed the configuration directory";
  }
  IniManager manager;
  manager.Setup("ZORV.INI", 0, 0);
  manager.Teardown();
  EXPECT_EQ(ReadAll(config + "/ZORV.INI"), "[__Dont_Touch_Me__]\nSectors=0\n");
  fs::remove_all(config);
}

}  // namespace
}  // namespace zorv::framework
