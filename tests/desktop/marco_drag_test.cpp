/*
 * Tests reading and writing the full-window-drag setting through MATE's GSettings key. The key has
 * the opposite sense, reduced resources, so each expected value is the inverse of what is stored.
 * The tests set up and inspect the key with the gsettings program, a separate process, and call
 * the runtime functions in this one. A second fixture installs schemas whose key is missing or of
 * the wrong type.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "desktop_session.h"
#include "runtime/full_window_drag.h"

namespace zorv::test {
namespace {

using runtime::ReadFullWindowDrag;
using runtime::WriteFullWindowDrag;
using Desktop = runtime::DragDesktop;

// Neither 0 nor 1, so a failed read that still wrote a result shows up.
constexpr std::int32_t kUntouched = 42;

// MATE's window manager's schema installed, and no xfconf daemon on the bus.
class MarcoDrag : public DesktopSession {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DesktopSession::SetUp());
    ASSERT_NO_FATAL_FAILURE(InstallSchema(kMarcoSchemaFile, kMarcoSchemaXml));
  }
};

struct ReadCase {
  const char* name;
  const char* reduced_resources;  // nullptr leaves the schema's default
  std::int32_t expected;
};

class MarcoRead : public MarcoDrag, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(MarcoRead, FullDragIsReducedResourcesOff) {
  const ReadCase& row = GetParam();
  // Without a stored value the schema's default false applies: resources are not reduced, so full
  // drag reads as 1.
  if (row.reduced_resources) {
    ASSERT_NO_FATAL_FAILURE(SetReducedResources(row.reduced_resources));
  }
  std::int32_t value = kUntouched;
  Desktop answered = Desktop::kNone;
  EXPECT_TRUE(ReadFullWindowDrag(value, answered));
  EXPECT_EQ(value, row.expected);
  EXPECT_EQ(answered, Desktop::kMate);
}

INSTANTIATE_TEST_SUITE_P(Cases, MarcoRead,
                         ::testing::Values(ReadCase{"NeverSet", nullptr, 1},
                                           ReadCase{"ReducedOn", "true", 0},
                                           ReadCase{"ReducedOff", "false", 1}),
                         [](const ::testing::TestParamInfo<ReadCase>& info) {
                           // gtest appends this to the test's name, so the names have to be unique
                           // and made of letters, digits and underscores.
                           return std::string(info.param.name);
                         });

// Another process reads the user's profile, so what it sees has been stored there.
TEST_F(MarcoDrag, WriteIsStoredInTheProfile) {
  // The first write stores true, which differs from the schema's default, so the answer cannot
  // come from the default.
  ASSERT_TRUE(WriteFullWindowDrag(Desktop::kMate, false));
  EXPECT_EQ(ReducedResources(), "true");
  ASSERT_TRUE(WriteFullWindowDrag(Desktop::kMate, true));
  EXPECT_EQ(ReducedResources(), "false");
}

struct BrokenSchemaCase {
  const char* name;
  const char* key;  // the key that the installed schema has instead
};

// Derives from DesktopSession and not from MarcoDrag, whose SetUp would already have installed the
// good schema.
class MarcoWithoutTheKey : public DesktopSession,
                           public ::testing::WithParamInterface<BrokenSchemaCase> {};

// GSettings ends the process on a key that the schema lacks; the setting is then simply absent.
TEST_P(MarcoWithoutTheKey, ReadAndWriteFail) {
  ASSERT_NO_FATAL_FAILURE(InstallSchema(kMarcoSchemaFile, std::string(R"(<schemalist>
  <schema id="org.mate.Marco.general" path="/org/mate/marco/general/">
    )") + GetParam().key + R"(
  </schema>
</schemalist>
)"));
  std::int32_t value = kUntouched;
  // Starts at kMate so that the check for kNone proves the failed read reset it.
  Desktop answered = Desktop::kMate;
  EXPECT_FALSE(ReadFullWindowDrag(value, answered));
  EXPECT_EQ(value, kUntouched);
  EXPECT_EQ(answered, Desktop::kNone);
  // Naming kMate outright skips the read's verdict, so the write has to check the key for itself.
  EXPECT_FALSE(WriteFullWindowDrag(Desktop::kMate, false));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarcoWithoutTheKey,
    ::testing::Values(
        BrokenSchemaCase{
            "OtherKey",
            R"(<key name="compositing-manager" type="b"><default>true</default></key>)"},
        BrokenSchemaCase{
            "NotBoolean",
            R"(<key name="reduced-resources" type="s"><default>'no'</default></key>)"}),
    [](const ::testing::TestParamInfo<BrokenSchemaCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace zorv::test
