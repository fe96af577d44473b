#include "runtime/gtk/local_file_uri.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/glib_ptr.h"
#include "support/scratch_tree.h"

namespace zorv::runtime::gtk {
namespace {

std::string UriOf(const std::string& path) {
  const GChars uri(g_filename_to_uri(path.c_str(), nullptr, nullptr));
  return uri ? uri.get() : "";
}

std::string PathOf(const std::string& uri) {
  const GChars path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
  return path ? path.get() : "";
}

// What the file that the URI names holds, as the engine would read it; "" when it cannot be read.
std::string ReadThrough(const std::string& uri) {
  std::ifstream in(PathOf(uri), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class LocalFileUriTest : public ::testing::Test {
 protected:
  std::string Page(const std::string& folder, const std::string& name, const std::string& text) {
    const std::string directory = tree_.MakeDirectory(folder);
    std::ofstream(directory + "/" + name, std::ios::binary) << text;
    return directory + "/" + name;
  }

  test::ScratchTree tree_;
};

// URIs that the engine can load by themselves are passed on untouched.
TEST_F(LocalFileUriTest, UrisTheEngineCanLoadStayAsTheyAre) {
  const std::string utf8 = Page("d\xC3\xA9j\xC3\xA0", "ZORV.htm", "utf8");
  LocalFileHandles handles;
  const std::string rows[] = {
      UriOf(utf8),
      "http://example.org/d%E9j%E0",
      "data:text/html,%E9",
      "about:blank",
      // A path the engine cannot name, but that is not there: it fails as it always would.
      UriOf(tree_.root() + "/missing-\xE9/ZORV.htm"),
      // Not a URI that names a file path at all.
      "file:///tmp/x%2Fy",
  };
  for (const std::string& uri : rows) {
    SCOPED_TRACE(uri);
    EXPECT_EQ(handles.EngineUri(uri), uri);
  }
}

TEST_F(LocalFileUriTest, PathsThatAreNotUtf8GoThroughAnOpenHandle) {
  struct Row {
    const char* name;
    std::string page;
    std::string tail;  // what follows the handle's own name
  };
  const Row rows[] = {
      {"Latin-1 folder", Page("d\xE9j\xE0", "ZORV.htm", "latin1"), "/ZORV.htm"},
      {"Latin-1 folder above a UTF-8 one", Page("caf\xE9/sub \xC3\xA9", "ZORV.htm", "below"),
       "/sub \xC3\xA9/ZORV.htm"},
      {"Latin-1 file name", Page("plain", "p\xE0ge.htm", "file"), ""},
      {"bytes that read as continuations", Page("x\xB0\xA0y", "ZORV.htm", "cont"), "/ZORV.htm"},
  };
  LocalFileHandles handles;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::string original = UriOf(row.page);
    const std::string sent = handles.EngineUri(original);
    const std::string prefix = "file:///proc/" + std::to_string(getpid()) + "/fd/";
    ASSERT_TRUE(sent.starts_with(prefix)) << sent;
    const std::string rest = sent.substr(prefix.size());
    const std::size_t digits = rest.find_first_not_of("0123456789");
    EXPECT_GT(digits, 0u);
    EXPECT_EQ(PathOf(sent).substr(PathOf(sent).size() - row.tail.size()), row.tail);
    EXPECT_TRUE(g_utf8_validate(PathOf(sent).c_str(), -1, nullptr));
    std::ifstream direct(row.page, std::ios::binary);
    std::ostringstream text;
    text << direct.rdbuf();
    EXPECT_EQ(ReadThrough(sent), text.str());
  }
}

TEST_F(LocalFileUriTest, HandlesCloseWithTheirHolder) {
  const std::string page = Page("d\xE9j\xE0", "ZORV.htm", "gone later");
  std::string sent;
  {
    LocalFileHandles handles;
    sent = handles.EngineUri(UriOf(page));
    ASSERT_EQ(ReadThrough(sent), "gone later");
  }
  EXPECT_FALSE(std::filesystem::exists(PathOf(sent)));
}

}  // namespace
}  // namespace zorv::runtime::gtk
