/*
 * Drives a window definition through its life on a screenless toolkit: opening, building controls,
 * storing entry text, moving the focus and closing. Tests open a window over the shared text
 * variable, act as the user through the toolkit, then read back the variable and the queued
 * events. Toolkit and runtime start once per process, so what one test leaves in them reaches the
 * next unless the fixture resets it.
 */
#include "runtime/window.h"

#include <gtest/gtest.h>

#include "runtime/control_kinds.h"
#include "runtime/fixed_text.h"
#include "support/fake_toolkit.h"

namespace zorv::runtime {
namespace {

void LinkAll() {
  LinkStringControl();
  LinkImageControl();
  LinkEntryControl();
  LinkButtonControl();
  LinkPromptControl();
  LinkPanelControl();
  LinkOleControl();
}

class WindowTest : public ::testing::Test {
 protected:
  // Only the script and the excluded kinds are reset here; messages and counters keep accumulating
  // across the tests of a process.
  WindowTest() : toolkit(test::StartFakeRuntime()) {
    toolkit.withoutKinds.clear();
    toolkit.script.clear();
    LinkAll();
  }
  ~WindowTest() override { UnlinkAllControlKinds(); }

  // The events queued so far: a marker posted behind them stops the loop before it would wait.
  std::vector<std::pair<Event, int>> Drain(Window& window) {
    std::vector<std::pair<Event, int>> events;
    window.Post(Event::kNone);
    // The result omits the marker, and the loop also ends if Accept reports that the window is
    // finished.
    while (window.Accept() && CurrentEvent() != Event::kNone) {
      events.emplace_back(CurrentEvent(), AcceptedControl());
    }
    return events;
  }

  test::FakeToolkit& toolkit;
  // Windows hold a pointer to this variable, so it lives in the fixture and outlasts the window
  // local to each test.
  FixedText<255> site;
};

TEST_F(WindowTest, OpeningReadsTheDefinitionBuildsEveryControlAndPostsOpenThenSized) {
  Window window("ZORV$ZORV001", "P1$EDITWINDOW", {&site});
  EXPECT_FALSE(window.isOpen());
  ASSERT_FALSE(window.Open().has_value());
  for (int number = 1; number <= 10; ++number) EXPECT_NE(window.control(number), nullptr) << number;
  EXPECT_EQ(toolkit.componentRegistrations, 1);
  EXPECT_EQ(Drain(window),
            (std::vector<std::pair<Event, int>>{{Event::kOpenWindow, 0}, {Event::kSized, 0}}));
}

TEST_F(WindowTest, AKindWithoutAFactoryYieldsNoControlAndNoMessage) {
  UnlinkAllControlKinds();
  LinkStringControl();
  LinkButtonControl();
  Window window("ZORV$ZORV001", "P1$EDITWINDOW", {&site});
  ASSERT_FALSE(window.Open().has_value());
  std::vector<int> built;
  for (int number = 1; number <= 10; ++number) {
    if (window.control(number) != nullptr) built.push_back(number);
  }
  // Controls keep their definition numbers when others are not built: strings 5 and 6 and buttons
  // 7 and 10 exist, while entry 9 stays null.
  EXPECT_EQ(built, (std::vector<int>{5, 6, 7, 10}));
  EXPECT_TRUE(toolkit.messages.empty());
}

TEST_F(WindowTest, AMissingDefinitionOrWindowIsAnErrorAndTheWindowStaysClosed) {
  struct Case {
    const char* module;
    const char* label;
  };
  // The first case fails on the module, the second on a label within a module that exists.
  for (const Case& c : {Case{"ZORV$NOPE", "P1$EDITWINDOW"}, Case{"ZORV$ZORV001", "P1$OTHER"}}) {
    SCOPED_TRACE(std::string(c.module) + " " + c.label);
    Window window(c.module, c.label, {&site});
    const auto error = window.Open();
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->message.empty());
    EXPECT_FALSE(window.isOpen());
    // Accept on a closed window returns false at once, so an event loop after a failed Open ends
    // without waiting.
    EXPECT_FALSE(window.Accept());
  }
}

TEST_F(WindowTest, LeavingAnEditedEntryStoresItsTextPaddedAndAcceptsIt) {
  // Filling all 255 characters makes both an early store and missing padding visible.
  site.Assign(std::string(255, 'x'));
  Window window("ZORV$ZORV001", "P1$EDITWINDOW", {&site});
  ASSERT_FALSE(window.Open().has_value());
  Drain(window);
  toolkit.Type(9, " example.org/a b ");
  EXPECT_EQ(site.view(), std::string(255, 'x')) << "nothing is stored while the user types";
  toolkit.Click(7);
  // The leading space counts: 16 characters up to the final b, then 239 spaces. The trailing space
  // typed merges into that padding.
  EXPECT_EQ(site.view(), " example.org/a b" + std::string(255 - 16, ' '));
  EXPECT_EQ(Drain(window),
            (std::vector<std::pair<Event, int>>{{Event::kAccepted, 9}, {Event::kAccepted, 7}}));

  // Leaving again without a change stores nothing and accepts nothing.
  toolkit.Tab(9);
  // Moving on from entry 9 calls StoreText only if its edited flag is set, and the earlier click
  // cleared it.
  toolkit.Tab(10);
  EXPECT_TRUE(Drain(window).empty());
}

TEST_F(WindowTest, TheEntryTakesTheVariableAndDisplaysItsValue) {
  site.Assign("shown");
  Window window("ZORV$ZORV001", "P1$EDITWINDOW", {&site});
  ASSERT_FALSE(window.Open().has_value());
  window.DisplayAll();
  // The expected text has no trailing spaces, so padding must not reach the display.
  EXPECT_EQ(toolkit.Peer(9).displayed, "shown");
  EXPECT_TRUE(window.control(9)->bound());
  EXPECT_FALSE(window.control(7)->bound());
}

TEST_F(WindowTest, SelectGivesTheFocusToTheFirstControlFromThereThatTakesIt) {
  Window window("ZORV$ZORV001", "P1$EDITWINDOW", {&site});
  ASSERT_FALSE(window.Open().has_value());
  // Selecting 2 skips to button 7, and 8 skips to entry 9. The last case goes back from 10 to 7,
  // showing that the search starts at the given number, not at the current focus.
  const struct { int select, focused; } cases[] = {{2, 7}, {8, 9}, {9, 9}, {10, 10}, {1, 7}};
  for (const auto& c : cases) {
    window.Select(c.select);
    ASSERT_NE(toolkit.focused, nullptr);
    EXPECT_EQ(toolkit.focused->control().number(), c.focused) << "select " << c.select;
  }
}

TEST_F(WindowTest, ACloseDownRequestedBeforeTheWindowOpensReachesItOnceOpen) {
  // No window exists yet, so the request has to be kept until one opens; it then queues behind the
  // two opening events.
  Window::RequestCloseDown();
  Window window("ZORV$ZORV001", "P1$EDITWINDOW", {&site});
  ASSERT_FALSE(window.Open().has_value());
  EXPECT_EQ(Drain(window),
            (std::vector<std::pair<Event, int>>{
                {Event::kOpenWindow, 0}, {Event::kSized, 0}, {Event::kCloseDown, 0}}));
}

TEST_F(WindowTest, EventQueriesAnswerForTheCurrentEventOnly) {
  SetCurrentEvent(Event::kAccepted, 7);
  EXPECT_EQ(AcceptedControl(), 7);
  SetCurrentEvent(Event::kOpenWindow, 7);
  EXPECT_EQ(CurrentEvent(), Event::kOpenWindow);
  // Control 7 was passed along with the event, yet the answer is 0 because the event is not an
  // accept.
  EXPECT_EQ(AcceptedControl(), 0);
}

}  // namespace
}  // namespace zorv::runtime
