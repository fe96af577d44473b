#include "framework/window_controller.h"

#include <gtest/gtest.h>

#include "runtime/control_kinds.h"
#include "runtime/fixed_text.h"
#include "support/fake_toolkit.h"

namespace zorv::framework {
namespace {

// A controller whose base operations are the framework's, with a journal of what ran.
class ProbeController : public WindowController {
 public:
  std::uint8_t Setup() override {
    journal += "setup ";
    const std::uint8_t result = WindowController::Setup();
    return setupResult.value_or(result);
  }
  std::uint8_t Teardown() override {
    journal += "teardown ";
    return WindowController::Teardown();
  }
  void EventLoop() override {
    journal += "loop ";
    if (MYWINDOW != nullptr) WindowController::EventLoop();
    RESPONSE = responseAtEnd;
  }
  std::string journal;
  std::optional<std::uint8_t> setupResult;
  std::uint8_t responseAtEnd = 0;
};

TEST(WindowController, TheRunsResultIsResponseOrCancelledForNone) {
  const struct {
    std::uint8_t response, result;
  } cases[] = {{0, kRequestCancelled}, {1, 1}, {2, 2}, {3, 3}, {255, 255}};
  for (const auto& c : cases) {
    ProbeController controller;
    controller.responseAtEnd = c.response;
    EXPECT_EQ(controller.Execute(), c.result) << int(c.response);
    EXPECT_EQ(controller.journal, "setup loop teardown ");
  }
}

TEST(WindowController, ARefusedSetupSkipsTheLoopButNotTheTeardown) {
  ProbeController controller;
  controller.setupResult = kLevelNotify;
  EXPECT_EQ(controller.Execute(), kRequestCancelled);
  EXPECT_EQ(controller.journal, "setup teardown ");
}

TEST(WindowController, SetupPreparesAndTeardownUndoesOnce) {
  ProbeController controller;
  Toolbar toolbar;
  controller.REQUEST = 7;
  EXPECT_EQ(controller.WindowController::Setup(), kLevelBenign);
  EXPECT_EQ(controller.ORIGINALREQUEST, 7);
  ASSERT_NE(controller.CL, nullptr);
  EXPECT_TRUE(controller.CL->empty());
  ASSERT_NE(controller.BUTTONS, nullptr);
  EXPECT_EQ(controller.OWNERWINDOW, nullptr);
  controller.AttachToolbar(toolbar);
  EXPECT_EQ(controller.TOOLBAR, &toolbar);
  ASSERT_NE(toolbar.LIST, nullptr);

  EXPECT_EQ(controller.WindowController::Teardown(), kLevelBenign);
  EXPECT_EQ(controller.DEAD, 1);
  EXPECT_EQ(controller.CL, nullptr);
  EXPECT_EQ(controller.BUTTONS, nullptr);
  EXPECT_EQ(toolbar.LIST, nullptr);
  EXPECT_EQ(controller.WindowController::Teardown(), kLevelNotify);

  ProbeController neverSetUp;
  EXPECT_EQ(neverSetUp.WindowController::Teardown(), kLevelNotify);
  EXPECT_EQ(neverSetUp.DEAD, 0);
}

class ControllerWindowTest : public ::testing::Test {
 protected:
  ControllerWindowTest() : toolkit(test::StartFakeRuntime()) {
    toolkit.script.clear();
    toolkit.messages.clear();
    runtime::LinkEntryControl();
    runtime::LinkButtonControl();
    runtime::LinkImageControl();
  }
  ~ControllerWindowTest() override { runtime::UnlinkAllControlKinds(); }
  test::FakeToolkit& toolkit;
  runtime::FixedText<255> site{"typed before"};
};

TEST_F(ControllerWindowTest, TheFirstOpenDisplaysAndSelectsAndACloseRequestClosesAtOnce) {
  runtime::Window window("ZORV$ZORV001", "P1$EDITWINDOW", {&site});
  ProbeController controller;
  controller.FIRSTFIELD = 9;
  controller.WindowController::Setup();
  controller.AttachWindow(window, nullptr);
  ASSERT_TRUE(window.isOpen());
  EXPECT_EQ(controller.OPENED, 1);
  EXPECT_EQ(controller.MYWINDOW, &window);
  EXPECT_EQ(controller.OWNERWINDOW, nullptr);

  // Display and select happen on the first OpenWindow only.
  toolkit.script.push_back([&] {
    EXPECT_EQ(toolkit.Peer(9).displayed, "typed before");
    ASSERT_NE(toolkit.focused, nullptr);
    EXPECT_EQ(toolkit.focused->control().number(), 9);
    toolkit.Peer(9).displayed.clear();
    toolkit.Tab(7);
    window.Post(runtime::Event::kOpenWindow);
  });
  toolkit.script.push_back([&] {
    EXPECT_EQ(toolkit.Peer(9).displayed, "");
    EXPECT_EQ(toolkit.focused->control().number(), 7);
    window.Post(runtime::Event::kCloseWindow);
  });
  controller.WindowController::EventLoop();
  EXPECT_FALSE(window.isOpen());
  EXPECT_TRUE(toolkit.script.empty());
  EXPECT_TRUE(toolkit.messages.empty()) << "a close asks no question";
}

TEST_F(ControllerWindowTest, AWindowThatCannotOpenIsReportedThroughTheErrorManager) {
  ErrorStatus status;
  static ErrorStatus* current = &status;
  current = &status;
  static const runtime::ThreadVar<ErrorStatus> statusVar{[]() -> ErrorStatus& { return *current; }};
  ErrorStatusConstructor(status);
  ErrorManager errors;
  errors.Setup(statusVar);
  runtime::Window window("ZORV$ZORV001", "P1$NOSUCHWINDOW", {&site});
  ProbeController controller;
  controller.ERRORS = &errors;
  controller.WindowController::Setup();
  controller.AttachWindow(window, nullptr);
  EXPECT_FALSE(window.isOpen());
  EXPECT_EQ(controller.OPENED, 0);
  ASSERT_EQ(toolkit.messages.size(), 1u);
  EXPECT_NE(toolkit.messages[0].find("P1$NOSUCHWINDOW"), std::string::npos) << toolkit.messages[0];
  EXPECT_EQ(status.V.ERRORBUFFER.ID, kErrorWindowNotOpened);
  EXPECT_EQ(controller.Execute(), kRequestCancelled) << "the run ends normally";
}

}  // namespace
}  // namespace zorv::framework
