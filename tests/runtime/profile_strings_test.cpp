/*
 * Checks the reading and writing of INI-style settings, first as edits of plain strings and then
 * on files in scratch directories. Tables of rows fix the parsing rules and the exact bytes an
 * edit yields. The file tests look at content, inode, mode and directory listing around a write,
 * so a rewrite in place or a forgotten temporary shows up. Later tests run several calls through
 * one cache while the file changes underneath, and the last ones send bare names to the user's
 * configuration directory. Some tests change state of the whole process, such as the file-size
 * limit or the working directory, and put it back before they check results.
 */
#include "runtime/profile_strings.h"

#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_tree.h"

namespace zorv::runtime {
namespace {

namespace fs = std::filesystem;

// The UTF-8 byte order mark, kept as a std::string so that literals can be joined to it with +.
const std::string kBom = "\xEF\xBB\xBF";

// ---------------------------------------------------------------------------------------
// The text forms

struct FindCase {
  // Becomes the last part of the test's name, so it must be unique in its table and hold only
  // letters, digits and underscores.
  const char* name;
  std::string content;
  std::string section;
  std::string key;
  // Empty optional means the key was not found, which differs from "", a key that is there with
  // nothing after its equals sign.
  std::optional<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of its bytes.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindProfileValueTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindProfileValueTest, FindsTheValue) {
  const FindCase& c = GetParam();
  EXPECT_EQ(FindProfileValue(c.content, c.section, c.key), c.expected);
}

// The search goes on past a section that lacks the key. In "[a] x=0 [b] k=9 [a] k=2", looking for
// k in a, the first [a] has no k, the k under [b] belongs elsewhere, and the second [a] gives 2. A
// heading without its closing bracket takes the rest of the line, trimmed, as its name and still
// ends the section before it. CR LF, LF and a lone CR all end a line.
INSTANTIATE_TEST_SUITE_P(
    Rows, FindProfileValueTest,
    testing::Values(
        FindCase{"plain", "[a]\nk=v\n", "a", "k", "v"},
        FindCase{"section_and_key_ignore_case", "[SeCtIoN]\nMyKey=v\n", "sEcTiOn", "MYKEY", "v"},
        // Only ASCII letters fold: these are the two-byte forms of a-umlaut.
        FindCase{"non_ascii_letters_do_not_fold", "[\xC3\x84]\nk=v\n", "\xC3\xA4", "k",
                 std::nullopt},
        FindCase{"value_and_key_trimmed", "[a]\n \t k \t=\t v w \t\n", "a", "k", "v w"},
        FindCase{"empty_value", "[a]\nk=\n", "a", "k", ""},
        FindCase{"value_keeps_equals_sign", "[a]\nk=x=y\n", "a", "k", "x=y"},
        FindCase{"key_of_other_section", "[a]\nx=1\n[b]\nk=v\n", "a", "k", std::nullopt},
        FindCase{"key_before_first_section", "k=v\n[a]\nx=1\n", "a", "k", std::nullopt},
        FindCase{"duplicate_key_first_wins", "[a]\nk=1\nk=2\n", "a", "k", "1"},
        FindCase{"duplicate_section_first_wins", "[a]\nk=1\n[A]\nk=2\n", "a", "k", "1"},
        FindCase{"key_in_later_duplicate_section", "[a]\nx=0\n[b]\nk=9\n[a]\nk=2\n", "a", "k", "2"},
        FindCase{"comment_is_no_key", "[a]\n;k=v\n", "a", ";k", std::nullopt},
        FindCase{"line_without_equals_is_no_key", "[a]\nk\n", "a", "k", std::nullopt},
        FindCase{"heading_with_blanks_and_note", "  [ a ]  ; note\nk=v\n", "a", "k", "v"},
        FindCase{"unclosed_heading_names_the_rest", "[a\nk=v\n", "a", "k", "v"},
        FindCase{"unclosed_heading_without_outer_blanks",
                 "  [ \t__Dont_Touch_Me__   \r\nSectors=1\r\n", "__Dont_Touch_Me__", "Sectors",
                 "1"},
        FindCase{"unclosed_heading_ends_the_section_before", "[a]\nx=1\n[b\nk=v\n", "a", "k",
                 std::nullopt},
        FindCase{"crlf", "[a]\r\nk=v\r\n", "a", "k", "v"},
        FindCase{"cr_only", "[a]\rk=v\rx=y", "a", "k", "v"},
        FindCase{"byte_order_mark", kBom + "[a]\nk=v\n", "a", "k", "v"},
        FindCase{"last_line_unterminated", "[a]\nk=v", "a", "k", "v"},
        FindCase{"empty_content", "", "a", "k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct SetCase {
  const char* name;
  std::string content;
  std::string section;
  std::string key;
  std::string value;
  // The whole text after the edit, so that a change to any other byte fails the row.
  std::string expected;
};

void PrintTo(const SetCase& c, std::ostream* os) { *os << c.name; }

class SetProfileValueTest : public testing::TestWithParam<SetCase> {};

TEST_P(SetProfileValueTest, ChangesOnlyTheKey) {
  const SetCase& c = GetParam();
  EXPECT_EQ(SetProfileValue(c.content, c.section, c.key, c.value), c.expected);
}

// A new key goes below the last key line of its section, not at the section's end: with "[s] a=1 ;
// note [t]" it lands between a=1 and the note, which stays where it was. A new section is set off
// by a blank line unless the text is empty or already ends with one. Added lines take the line
// ending of the line before them, and blanks around a replaced value survive: "  K = old " becomes
// "  K = new ". With duplicates, an existing key is changed where it is first found, while a
// missing key goes to the first section of that name.
INSTANTIATE_TEST_SUITE_P(
    Rows, SetProfileValueTest,
    testing::Values(
        SetCase{"empty_content", "", "s", "k", "v", "[s]\nk=v\n"},
        SetCase{"section_appended_after_blank_line", "; top\n[x]\ny = 1 \n", "s", "k", "v",
                "; top\n[x]\ny = 1 \n\n[s]\nk=v\n"},
        SetCase{"last_line_unterminated", "[x]\ny=1", "s", "k", "v", "[x]\ny=1\n\n[s]\nk=v\n"},
        SetCase{"ends_with_blank_line", "[x]\ny=1\n\n", "s", "k", "v", "[x]\ny=1\n\n[s]\nk=v\n"},
        SetCase{"crlf_kept", "[x]\r\ny=1\r\n", "s", "k", "v", "[x]\r\ny=1\r\n\r\n[s]\r\nk=v\r\n"},
        SetCase{"cr_only_kept", "[x]\ry=1\r", "s", "k", "v", "[x]\ry=1\r\r[s]\rk=v\r"},
        SetCase{"byte_order_mark_alone", kBom, "s", "k", "v", kBom + "[s]\nk=v\n"},
        SetCase{"byte_order_mark_kept", kBom + "[s]\r\nk=1\r\n", "s", "k", "2",
                kBom + "[s]\r\nk=2\r\n"},
        SetCase{"value_replaced_in_place", "[S]\r\n  K = old \r\nz=1\r\n", "s", "k", "new",
                "[S]\r\n  K = new \r\nz=1\r\n"},
        SetCase{"equal_value_changes_nothing", "[s]\nk =  v  \n", "s", "k", "v", "[s]\nk =  v  \n"},
        SetCase{"blank_value_filled", "[s]\nk=  \n", "s", "k", "v", "[s]\nk=  v\n"},
        SetCase{"value_emptied", "[s]\nk=1\n", "s", "k", "", "[s]\nk=\n"},
        SetCase{"key_added_after_last_key_line", "[s]\na=1\n; note\n\n[t]\nb=2\n", "s", "k", "v",
                "[s]\na=1\nk=v\n; note\n\n[t]\nb=2\n"},
        SetCase{"key_added_to_section_without_keys", "[s]\n[t]\n", "s", "k", "v",
                "[s]\nk=v\n[t]\n"},
        SetCase{"key_added_after_unterminated_heading", "[s]", "s", "k", "v", "[s]\nk=v\n"},
        SetCase{"key_added_in_file_line_ending", "[s]\r\na=1\r\n", "s", "k", "v",
                "[s]\r\na=1\r\nk=v\r\n"},
        SetCase{"mixed_endings_new_line_follows_line_before", "[s]\r\na=1\n", "s", "k", "v",
                "[s]\r\na=1\nk=v\n"},
        // A LF after the lone CR would join the two into one CR LF line break.
        SetCase{"mixed_endings_lone_cr_kept_apart", "[x]\ny=1\r", "s", "k", "v",
                "[x]\ny=1\r\r[s]\rk=v\r"},
        SetCase{"first_duplicate_key_changed", "[s]\nk=1\nk=2\n", "s", "k", "9", "[s]\nk=9\nk=2\n"},
        SetCase{"key_added_to_first_duplicate_section", "[s]\na=1\n[t]\n[s]\nb=2\n", "s", "k", "v",
                "[s]\na=1\nk=v\n[t]\n[s]\nb=2\n"},
        SetCase{"key_changed_in_later_duplicate_section", "[s]\na=1\n[s]\nk=1\n", "s", "k", "2",
                "[s]\na=1\n[s]\nk=2\n"},
        SetCase{"key_added_under_unclosed_heading", "[s  \na=1\n", "s", "k", "v",
                "[s  \na=1\nk=v\n"},
        SetCase{"key_changed_under_unclosed_heading", "[s\nk=1\n", "s", "k", "2", "[s\nk=2\n"},
        SetCase{"key_of_other_section_untouched", "[t]\nk=1\n[s]\n", "s", "k", "2",
                "[t]\nk=1\n[s]\nk=2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Arguments that could not be written and then read back as the same section, key and value.
struct IllegalCase {
  const char* name;
  std::string section;
  std::string key;
  std::string value;
};

void PrintTo(const IllegalCase& c, std::ostream* os) { *os << c.name; }

class SetProfileValueRefusesTest : public testing::TestWithParam<IllegalCase> {};

TEST_P(SetProfileValueRefusesTest, Refuses) {
  const IllegalCase& c = GetParam();
  // The text itself is well formed and already holds s and k, so the refusal can only come from
  // the arguments.
  EXPECT_EQ(SetProfileValue("[s]\nk=1\n", c.section, c.key, c.value), std::nullopt);
}

// A line break would start a line of its own, a "]" would close the heading early, and an "=" in
// the key would move the split between key and value. A key beginning with "[" or ";" would read
// as a heading or a comment, and outer blanks would be lost, since names are trimmed when read.
INSTANTIATE_TEST_SUITE_P(Rows, SetProfileValueRefusesTest,
                         testing::Values(IllegalCase{"empty_section", "", "k", "v"},
                                         IllegalCase{"section_with_bracket", "s]x", "k", "v"},
                                         IllegalCase{"section_with_line_break", "s\nx", "k", "v"},
                                         IllegalCase{"section_with_outer_blank", " s", "k", "v"},
                                         IllegalCase{"empty_key", "s", "", "v"},
                                         IllegalCase{"key_with_equals", "s", "k=x", "v"},
                                         IllegalCase{"key_like_heading", "s", "[k", "v"},
                                         IllegalCase{"key_like_comment", "s", ";k", "v"},
                                         IllegalCase{"key_with_outer_tab", "s", "k\t", "v"},
                                         IllegalCase{"key_with_line_break", "s", "k\rx", "v"},
                                         IllegalCase{"value_with_cr", "s", "k", "a\rb"},
                                         IllegalCase{"value_with_lf", "s", "k", "a\nb"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------
// Files

std::string ReadAll(const std::string& path) {
  // Binary, so that CR and LF arrive as stored. A file that cannot be opened yields "", the same
  // as an empty one, so callers that care must check for existence separately.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const std::string& path, const std::string& text) {
  // Rewrites an existing file in place, which keeps its inode and mode. The temporary stream
  // closes at the end of the statement, so the bytes are in the file when the function returns.
  std::ofstream(path, std::ios::binary) << text;
}

// Follows symbolic links; the link tests call lstat to see the link itself. A failed call marks
// the test as failed but does not stop it, and the caller gets a zeroed structure.
struct stat StatOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info;
}

class ProfileFileTest : public testing::Test {
 protected:
  // Must stay declared before file_, whose initializer asks it for a path.
  test::ScratchTree dir_;
  std::string file_ = dir_ / "settings.ini";
};

TEST_F(ProfileFileTest, WriteCreatesFileAndReadsBack) {
  // No file exists yet, so this is the default for a missing file; the last read below is the
  // default for a missing key.
  EXPECT_EQ(GetProfileString("s", "k", "dflt", file_), "dflt");
  ASSERT_TRUE(WriteProfileString("s", "k", "v", file_));
  EXPECT_EQ(ReadAll(file_), "[s]\nk=v\n");
  EXPECT_EQ(GetProfileString("S", "K", "dflt", file_), "v");
  EXPECT_EQ(GetProfileString("s", "other", "dflt", file_), "dflt");
  EXPECT_EQ(test::SortedEntries(dir_.root()), std::vector<std::string>{"settings.ini"});
}

TEST_F(ProfileFileTest, WriteKeepsEveryOtherByte) {
  // Mixes what a careless rewrite would lose: the mark at the front, blanks around "=", a
  // semicolon inside a value, and a last line without a line break whose bytes are not valid
  // UTF-8.
  const std::string before = kBom +
                             "; written by hand\r\n[Other]\r\nA = 1 ; not a comment\r\n\r\n"
                             "[s]\r\nk = old\r\ntail=x\r\n[Last]\r\nz=\xFF\xFE";
  WriteAll(file_, before);
  ASSERT_TRUE(WriteProfileString("S", "K", "new", file_));
  EXPECT_EQ(ReadAll(file_), kBom +
                                "; written by hand\r\n[Other]\r\nA = 1 ; not a comment\r\n\r\n"
                                "[s]\r\nk = new\r\ntail=x\r\n[Last]\r\nz=\xFF\xFE");
}

TEST_F(ProfileFileTest, ChangingWriteReplacesFileAndLeavesNoTemporary) {
  WriteAll(file_, "[s]\nk=1\n");
  // The inode number tells a replaced file from a rewritten one, which the content alone cannot
  // do.
  const ino_t before = StatOf(file_).st_ino;
  ASSERT_TRUE(WriteProfileString("s", "k", "2", file_));
  EXPECT_NE(StatOf(file_).st_ino, before) << "the file was rewritten in place, not replaced";
  EXPECT_EQ(test::SortedEntries(dir_.root()), std::vector<std::string>{"settings.ini"});
}

TEST_F(ProfileFileTest, WriteOfEqualValueLeavesFileAlone) {
  // The blanks around 1 are not part of the value, so writing "1" counts as no change and the file
  // keeps both its inode and its blanks.
  WriteAll(file_, "[s]\nk = 1 \n");
  const ino_t before = StatOf(file_).st_ino;
  ASSERT_TRUE(WriteProfileString("s", "k", "1", file_));
  EXPECT_EQ(StatOf(file_).st_ino, before);
  EXPECT_EQ(ReadAll(file_), "[s]\nk = 1 \n");
}

TEST_F(ProfileFileTest, WriteKeepsPermissions) {
  for (const mode_t mode : {mode_t{0640}, mode_t{0604}, mode_t{0200}}) {
    SCOPED_TRACE(mode);
    WriteAll(file_, "[s]\nk=1\n");
    ASSERT_EQ(chmod(file_.c_str(), mode), 0);
    // The mode in decimal serves as the value, 0640 giving "416", so every round differs from the
    // "1" just written and really replaces the file.
    ASSERT_TRUE(WriteProfileString("s", "k", std::to_string(mode), file_));
    // The mask drops the file type and keeps the permission bits together with set-user-ID,
    // set-group-ID and sticky.
    EXPECT_EQ(StatOf(file_).st_mode & 07777, mode);
    EXPECT_EQ(GetProfileString("s", "k", "", file_), std::to_string(mode));
    ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
  }
}

// A rename would replace a read-only file as easily as any other; the mode must hold it back,
// for root as well.
TEST_F(ProfileFileTest, ReadOnlyFileRefusesWriteAndStaysAsItWas) {
  for (const mode_t mode : {mode_t{0400}, mode_t{0444}, mode_t{0}}) {
    SCOPED_TRACE(mode);
    WriteAll(file_, "[s]\r\nk=1\r\n");
    ASSERT_EQ(chmod(file_.c_str(), mode), 0);
    const ino_t before = StatOf(file_).st_ino;
    EXPECT_FALSE(WriteProfileString("s", "k", "2", file_));
    // Adding a section is a different edit from changing a value, and the mode must hold back
    // both.
    EXPECT_FALSE(WriteProfileString("new", "k", "2", file_));
    EXPECT_EQ(StatOf(file_).st_ino, before);
    EXPECT_EQ(StatOf(file_).st_mode & 07777, mode);
    // The mode is opened up before the content is read, because mode 0 would keep an ordinary
    // owner out, and the next round has to write the file again.
    ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
    EXPECT_EQ(ReadAll(file_), "[s]\r\nk=1\r\n");
    EXPECT_EQ(test::SortedEntries(dir_.root()), std::vector<std::string>{"settings.ini"});
  }
}

TEST_F(ProfileFileTest, SymbolicLinkStaysLinkAndTargetChanges) {
  const test::ScratchTree elsewhere;
  const std::string target = elsewhere / "real.ini";
  WriteAll(target, "[s]\nk=1\n");
  // One absolute link, and a relative link to it, so that the chain is followed.
  ASSERT_EQ(symlink(target.c_str(), (dir_ / "abs.ini").c_str()), 0);
  // A relative target counts from the link's own directory, not from the working directory. The
  // chain is settings.ini, then abs.ini, then real.ini in the other tree.
  ASSERT_EQ(symlink("abs.ini", file_.c_str()), 0);

  ASSERT_TRUE(WriteProfileString("s", "k", "2", file_));
  struct stat info {};
  // lstat looks at the link itself; stat would follow it and report the target.
  ASSERT_EQ(lstat(file_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(lstat((dir_ / "abs.ini").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadAll(target), "[s]\nk=2\n");
  // The target's directory is checked here because a temporary could have been left beside the
  // real file instead of beside the link.
  EXPECT_EQ(test::SortedEntries(elsewhere.root()), std::vector<std::string>{"real.ini"});
}

TEST_F(ProfileFileTest, DanglingLinkGetsItsTargetCreated) {
  const std::string target = dir_ / "target.ini";
  // The target does not exist yet: the write must create it through the link and not put a plain
  // file in the link's place.
  ASSERT_EQ(symlink(target.c_str(), file_.c_str()), 0);
  ASSERT_TRUE(WriteProfileString("s", "k", "v", file_));
  struct stat info {};
  ASSERT_EQ(lstat(file_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(ReadAll(target), "[s]\nk=v\n");
}

TEST_F(ProfileFileTest, DirectoryInPlaceOfFile) {
  ASSERT_EQ(mkdir(file_.c_str(), 0700), 0);
  // A file inside shows afterwards that the directory was neither emptied nor swapped for another.
  WriteAll(file_ + "/inside", "keep");
  EXPECT_EQ(GetProfileString("s", "k", "dflt", file_), "dflt");
  EXPECT_FALSE(WriteProfileString("s", "k", "v", file_));
  EXPECT_TRUE(fs::is_directory(file_));
  EXPECT_EQ(ReadAll(file_ + "/inside"), "keep");
  EXPECT_EQ(test::SortedEntries(dir_.root()), std::vector<std::string>{"settings.ini"});
}

TEST_F(ProfileFileTest, FifoInPlaceOfFileNeitherBlocksNorIsReplaced) {
  // An ordinary blocking open of a FIFO for reading waits for a writer. None ever comes here, so
  // such an open would hang the test instead of failing it.
  ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0);
  EXPECT_EQ(GetProfileString("s", "k", "dflt", file_), "dflt");
  EXPECT_FALSE(WriteProfileString("s", "k", "v", file_));
  struct stat info {};
  ASSERT_EQ(lstat(file_.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(ProfileFileTest, MissingOrBlockedFolderFailsQuietly) {
  WriteAll(dir_ / "plain", "not a folder");
  // Two ways for the folder to fail: it does not exist, or a plain file stands where it should be.
  for (const std::string& path : {dir_ / "missing/settings.ini", dir_ / "plain/settings.ini"}) {
    SCOPED_TRACE(path);
    // Quietly means that nothing reaches either output stream; the caller learns of the failure
    // from the return value alone.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(WriteProfileString("s", "k", "v", path));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(GetProfileString("s", "k", "dflt", path), "dflt");
  }
  EXPECT_EQ(ReadAll(dir_ / "plain"), "not a folder");
  // The missing folder was not created on the way. Only the configuration directory, tested
  // further down, is made on demand.
  EXPECT_EQ(test::SortedEntries(dir_.root()), std::vector<std::string>{"plain"});
}

// A file-size limit makes the write of the new content fail even for root, after the old file
// has been read: the old file must survive whole and no temporary may be left behind.
TEST_F(ProfileFileTest, FailedWriteLeavesOldFileWhole) {
  const std::string before = "[s]\nk=1\n";
  WriteAll(file_, before);
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process. Ignored, it lets the oversized write return an error
  // that the code under test can handle.
  const auto savedSignal = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // The old file has 8 bytes and the new one would have 207, so the limit of 64 is crossed by the
  // new content only. Only the soft limit is lowered, since a process may raise that again without
  // privileges.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = WriteProfileString("s", "k", std::string(200, 'x'), file_);
  // Limit and signal go back before the checks, because they hold for the whole process, including
  // anything the test program itself writes to files.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, savedSignal);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadAll(file_), before);
  EXPECT_EQ(test::SortedEntries(dir_.root()), std::vector<std::string>{"settings.ini"});
}

// Root passes every permission check, so as root the writes are made by an unprivileged user
// who owns the folder and the file. Closed, the folder holds the write back; opened again, the
// same user's write goes through.
TEST_F(ProfileFileTest, ReadOnlyFolderRefusesWriteAndKeepsFile) {
  constexpr uid_t kNobody = 65534;
  WriteAll(file_, "[s]\nk=1\n");
  // Run by an ordinary user, the test already owns the folder and the file. Run by root, both must
  // go to the user that the child process turns into.
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir_.root().c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(file_.c_str(), kNobody, kNobody), 0);
  }
  // Sets the folder's mode in this process, then writes from the unprivileged child, whose result
  // comes back as text. An empty optional means that the child could not give up root.
  const auto writeWithFolder = [&](mode_t mode, const char* value) {
    EXPECT_EQ(chmod(dir_.root().c_str(), mode), 0);
    return test::RunWithoutPrivileges([&] {
      return std::string(WriteProfileString("s", "k", value, file_) ? "written" : "refused");
    });
  };

  // Mode 0500 lets the owner list and enter the folder but not add, rename or remove entries in
  // it, so no new file can take the old one's place.
  const std::optional<std::string> closed = writeWithFolder(0500, "2");
  if (!closed) GTEST_SKIP() << "root could not become user 65534 in a child process";
  EXPECT_EQ(*closed, "refused");
  EXPECT_EQ(ReadAll(file_), "[s]\nk=1\n");
  EXPECT_EQ(writeWithFolder(0700, "3"), "written");
  EXPECT_EQ(ReadAll(file_), "[s]\nk=3\n");
  EXPECT_EQ(test::SortedEntries(dir_.root()), std::vector<std::string>{"settings.ini"});
}

// ---------------------------------------------------------------------------------------
// A run of calls that shares one cache

// Whatever happens to the file between two calls of one run, the second sees the file as it is.
TEST_F(ProfileFileTest, SharedCacheSeesEveryChangeOfTheFile) {
  struct Change {
    const char* name;
    // The ASSERT lines in these functions leave only the function itself, not the test that calls
    // it.
    std::function<void(const std::string&)> apply;
  };
  const Change changes[] = {
      {"rewritten in place, same size",
       [](const std::string& path) {
         // Adding std::ios::in opens the file without truncating it. The 8 new bytes cover the 8
         // old ones, so size and inode stay the same and neither can reveal the change.
         std::ofstream(path, std::ios::binary | std::ios::in) << "[s]\nk=2\n";
       }},
      {"rewritten in place, longer",
       [](const std::string& path) {
         std::ofstream(path, std::ios::binary | std::ios::trunc) << "[s]\nk=22\n";
       }},
      {"replaced by another file",
       [](const std::string& path) {
         // Again 8 bytes, but under a new inode: here the size is the same and the file is another
         // one.
         WriteAll(path + ".new", "[s]\nk=3\n");
         ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
       }},
      {"removed", [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    WriteAll(file_, "[s]\nk=1\n");
    // A fresh cache for each round, filled by the read below, so that nothing is carried over from
    // the change before.
    ProfileCache cache;
    ASSERT_EQ(GetProfileString("s", "k", "dflt", file_, cache), "1");
    const std::string before = ReadAll(file_);
    change.apply(file_);
    // Worked out from the file itself, past the cache: "2", "22" and "3" for the rewritten files,
    // and the default once the file is removed.
    const std::string expected =
        fs::exists(file_) ? *FindProfileValue(ReadAll(file_), "s", "k") : "dflt";
    // A change that left "1" in place would let a stale cache pass unnoticed.
    ASSERT_NE(expected, "1");
    EXPECT_EQ(GetProfileString("s", "k", "dflt", file_, cache), expected);
    // A write of the run changes the file as it is now, not as it was first read.
    ASSERT_TRUE(WriteProfileString("s", "other", "x", file_, cache));
    // In the removed round the write has created a new file that holds only "other", so k must
    // still give the default and not come back from the old content.
    EXPECT_EQ(GetProfileString("s", "k", "dflt", file_, cache), expected);
    EXPECT_EQ(GetProfileString("s", "other", "dflt", file_, cache), "x");
  }
}

TEST_F(ProfileFileTest, SharedCacheReadsItsOwnWrites) {
  ProfileCache cache;
  // Reading first lets the cache meet the file while it is missing; the write that follows must
  // still become visible through the same cache.
  EXPECT_EQ(GetProfileString("s", "k", "dflt", file_, cache), "dflt");
  ASSERT_TRUE(WriteProfileString("s", "k", "1", file_, cache));
  EXPECT_EQ(GetProfileString("s", "k", "dflt", file_, cache), "1");
  ASSERT_TRUE(WriteProfileString("s", "k", "2", file_, cache));
  ASSERT_TRUE(WriteProfileString("t", "k", "3", file_, cache));
  EXPECT_EQ(GetProfileString("s", "k", "dflt", file_, cache), "2");
  EXPECT_EQ(GetProfileString("t", "k", "dflt", file_, cache), "3");
  EXPECT_EQ(ReadAll(file_), "[s]\nk=2\n\n[t]\nk=3\n");
  // One cache may serve another file too.
  const std::string other = dir_ / "other.ini";
  WriteAll(other, "[s]\nk=9\n");
  EXPECT_EQ(GetProfileString("s", "k", "dflt", other, cache), "9");
  // Going back to the first file shows that serving the second one has not mixed up their
  // contents.
  EXPECT_EQ(GetProfileString("s", "k", "dflt", file_, cache), "2");
}

// ---------------------------------------------------------------------------------------
// Names without a directory: the configuration directory

// GLib reads XDG_CONFIG_HOME once per process, so one scratch home serves all tests of the
// process; each test starts and ends without it.
struct ScratchConfigHome {
  ScratchConfigHome() : config(base.root() + "/config") {
    // Only the variable is set; the directory is not created, so the first write has to make it.
    g_setenv("XDG_CONFIG_HOME", config.c_str(), TRUE);
  }
  // Declared before config, which is built from its root.
  test::ScratchTree base;
  std::string config;
};

class ProfileConfigDirTest : public testing::Test {
 protected:
  void SetUp() override {
    // Static, because GLib keeps the first path it reads and the directory must therefore stay the
    // same for later tests in the process.
    static ScratchConfigHome home;
    config_ = home.config;
    // If GLib was asked before the variable was set, it answers with another directory. Skipping
    // then keeps these tests from writing to the user's real settings.
    if (config_ != g_get_user_config_dir()) {
      GTEST_SKIP() << "an earlier test of this process fixed the configuration directory";
    }
    fs::remove_all(config_);
  }
  void TearDown() override {
    // With an error code, remove_all reports a failure there and does not throw out of the
    // clean-up.
    std::error_code ignored;
    fs::remove_all(config_, ignored);
  }

  std::string config_;
};

TEST_F(ProfileConfigDirTest, BareNameLandsInConfigDirCreatedPrivate) {
  // Only a name without a slash is moved to the configuration directory; a relative or absolute
  // path comes back unchanged.
  EXPECT_EQ(ProfilePath("ZORV.INI"), config_ + "/ZORV.INI");
  EXPECT_EQ(ProfilePath("sub/ZORV.INI"), "sub/ZORV.INI");
  EXPECT_EQ(ProfilePath("/abs/ZORV.INI"), "/abs/ZORV.INI");

  ASSERT_TRUE(WriteProfileString("s", "k", "v", "ZORV.INI"));
  EXPECT_EQ(ReadAll(config_ + "/ZORV.INI"), "[s]\nk=v\n");
  // The directory did not exist before the write, so this mode is the one it was created with:
  // open to its owner alone.
  EXPECT_EQ(StatOf(config_).st_mode & 0777, 0700u);
}

TEST_F(ProfileConfigDirTest, SameFileFromAnyWorkingDirectory) {
  ASSERT_TRUE(WriteProfileString("s", "k", "v", "ZORV.INI"));
  const test::ScratchTree elsewhere;
  const fs::path saved = fs::current_path();
  fs::current_path(elsewhere.root());
  const std::string read = GetProfileString("s", "k", "dflt", "ZORV.INI");
  const bool written = WriteProfileString("s", "k2", "w", "ZORV.INI");
  // The working directory is restored before the checks and before the scratch tree it points into
  // is taken down, which is why both results wait in local variables.
  fs::current_path(saved);
  EXPECT_EQ(read, "v");
  EXPECT_TRUE(written);
  // A bare name taken from the working directory would have left a file here.
  EXPECT_TRUE(test::SortedEntries(elsewhere.root()).empty());
  EXPECT_EQ(ReadAll(config_ + "/ZORV.INI"), "[s]\nk=v\nk2=w\n");
}

TEST_F(ProfileConfigDirTest, ConfigDirThatCannotBeCreatedFailsQuietly) {
  // A plain file on the directory's path makes its creation fail. It must survive both calls, and
  // TearDown removes it like a directory.
  WriteAll(config_, "a file where the folder should be");
  EXPECT_FALSE(WriteProfileString("s", "k", "v", "ZORV.INI"));
  EXPECT_EQ(GetProfileString("s", "k", "dflt", "ZORV.INI"), "dflt");
  EXPECT_EQ(ReadAll(config_), "a file where the folder should be");
}

}  // namespace
}  // namespace zorv::runtime
