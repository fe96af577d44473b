/*
 * Checks which directory UserConfigDirectory gives for different values of XDG_CONFIG_HOME, and
 * that ProfilePath puts a settings file in it. Each row sets the variable through a
 * ConfigHomeSetting, asks both functions while it lives, and lets its destructor restore the
 * environment before the next row.
 */
#include "runtime/config_directory.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/profile_strings.h"

namespace zorv::runtime {
namespace {

// Sets XDG_CONFIG_HOME (or removes it) for the life of the object, then puts back what was there.
class ConfigHomeSetting {
 public:
  explicit ConfigHomeSetting(const std::optional<std::string>& value) {
    // The old value is copied into a string before the variable changes, since the pointer from
    // g_getenv may not outlive that change.
    if (const char* old = g_getenv("XDG_CONFIG_HOME")) saved_ = old;
    if (value) {
      g_setenv("XDG_CONFIG_HOME", value->c_str(), TRUE);
    } else {
      g_unsetenv("XDG_CONFIG_HOME");
    }
  }
  ~ConfigHomeSetting() {
    if (saved_) {
      g_setenv("XDG_CONFIG_HOME", saved_->c_str(), TRUE);
    } else {
      g_unsetenv("XDG_CONFIG_HOME");
    }
  }
  ConfigHomeSetting(const ConfigHomeSetting&) = delete;
  ConfigHomeSetting& operator=(const ConfigHomeSetting&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(UserConfigDirectoryTest, OnlyAnAbsoluteValueMovesIt) {
  const std::string home_config = std::string(g_get_home_dir()) + "/.config";
  struct Row {
    const char* name;
    // nullopt removes the variable, while an empty string sets it to nothing; both must fall back
    // to the home directory.
    std::optional<std::string> value;
    std::string expected;
  };
  const Row rows[] = {
      {"absolute", "/srv/settings", "/srv/settings"},
      {"absolute with a trailing slash", "/srv/settings/", "/srv/settings/"},
      {"relative", "cfg", home_config},
      {"relative with a dot", "./cfg", home_config},
      {"relative upwards", "../cfg", home_config},
      {"empty", "", home_config},
      {"unset", std::nullopt, home_config},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ConfigHomeSetting setting(row.value);
    EXPECT_EQ(UserConfigDirectory(), row.expected);
    // The settings file follows it.
    EXPECT_EQ(ProfilePath("ZORV.INI"),
              row.expected + (row.expected.ends_with('/') ? "" : "/") + "ZORV.INI");
  }
}

}  // namespace
}  // namespace zorv::runtime
