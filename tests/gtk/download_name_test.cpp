// The file name that the save dialog of a download suggests, from the server's suggestion.
#include <gtest/gtest.h>

#include "runtime/gtk/download_guard.h"

namespace zorv::runtime::gtk {
namespace {

struct NameRow {
  const char* suggested;
  const char* name;
};

TEST(SuggestedSaveName, KeepsOnlyTheLastComponent) {
  const NameRow rows[] = {
      {"thesis.odt", "thesis.odt"},
      {"../../etc/thesis.odt", "thesis.odt"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\thesis.odt", "thesis.odt"},
      {"folder/", "download"},
      {"..", "download"},
      {".", "download"},
      {"", "download"},
      {"sp ace.odt", "sp ace.odt"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(SuggestedSaveName(row.suggested), row.name) << row.suggested;
}

}  // namespace
}  // namespace zorv::runtime::gtk
