// The guide window's procedure and controller on a toolkit without a screen: what reaches the
// browser component, in which order, and what the run leaves behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/main/edit_window.h"
#include "app/main/main_controller.h"
#include "app/main/main_procedure.h"
#include "app/main/window_module.h"
#include "app/program_objects.h"
#include "app/thread_objects.h"
#include "runtime/ole_container.h"
#include "support/fake_toolkit.h"

namespace zorv::app {
namespace {

using runtime::ThreadCopyOf;

// The browser component as the program sees it, recording every object's life and calls.
class RecordingBrowser final : public runtime::ComponentObject, public runtime::Automation {
 public:
  RecordingBrowser(std::vector<std::string>& journal, runtime::OleControl& site)
      : journal_(journal), site_(site) {
    journal_.push_back("create grab=" + Grab());
  }
  ~RecordingBrowser() override { journal_.push_back("release"); }
  Automation* automation() override { return this; }
  void OnAmbientChanged(int dispid) override {
    journal_.push_back("ambient " + std::to_string(dispid) + " grab=" + Grab());
  }
  bool Invoke(std::string_view method, std::span<const runtime::Variant> arguments) override {
    std::string line = std::string(method) + "(";
    for (const auto& argument : arguments) line += "[" + std::get<std::string>(argument) + "]";
    journal_.push_back(line + ")");
    return true;
  }

 private:
  std::string Grab() const {
    return site_.Ambient(runtime::kAmbientShowGrabHandles) == runtime::Variant{true} ? "on" : "off";
  }
  std::vector<std::string>& journal_;
  runtime::OleControl& site_;
};

std::string WorkingDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

class GuideWindowTest : public ::testing::Test {
 protected:
  GuideWindowTest() : toolkit(test::StartFakeRuntime()) {
    ConstructProgramObjects();
    ConstructThreadObjects();
    AppErrors->Setup(AppErrorStatus);
    LinkWindowControlKinds();
    runtime::Components().Register("Shell.Explorer.2", [this](runtime::OleControl& site) {
      // The first creation comes after the base handling has displayed and selected.
      if (journal.empty() && toolkit.focused != nullptr)
        journal.push_back("focus " + std::to_string(toolkit.focused->control().number()));
      return std::make_unique<RecordingBrowser>(journal, site);
    });
    home = "navigate([" + WorkingDirectory() + "/ZORV.htm])";
  }
  ~GuideWindowTest() override {
    runtime::Components().Unregister("Shell.Explorer.2");
    DestroyThreadObjects();
    DestroyProgramObjects();
  }

  // Runs Main with the user's part played by the steps, then the window is closed.
  void RunMain(std::vector<std::function<void()>> steps) {
    toolkit.script.assign(steps.begin(), steps.end());
    Main();
  }
  // What the journal holds after the window has opened and before the user does anything: the
  // base handling has given the focus to the first control that takes it, then the guide page
  // is shown in a fresh browser that takes the pane's grab handles.
  std::vector<std::string> Opening() const {
    return {"focus " + std::to_string(BUTTON1), "create grab=off", "ambient -711 grab=on", home};
  }
  // Home: the old browser goes, and the guide page comes in a fresh one.
  std::vector<std::string> Home() const {
    return {"release", "create grab=on", "ambient -711 grab=on", home};
  }
  // GO: the old browser goes, and a fresh one, which has the grab handles already, is sent on.
  static std::vector<std::string> Go(const std::string& call) {
    return {"release", "create grab=on", call};
  }
  // The last browser goes with the window.
  static std::vector<std::string> Closing() { return {"release"}; }

  static std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }

  test::FakeToolkit& toolkit;
  std::vector<std::string> journal;
  std::string home;
};

TEST_F(GuideWindowTest, OpeningSendsAFreshBrowserToTheGuidePage) {
  RunMain({});
  EXPECT_EQ(journal, (std::vector<std::string>{"focus 7", "create grab=off", "ambient -711 grab=on",
                                               home, "release"}));
}

TEST_F(GuideWindowTest, GoSendsTheTypedTextWithoutOuterBlanksAsOneArgument) {
  const struct {
    std::string typed, call;
  } cases[] = {
      {"example.org", "navigate([example.org])"},
      {"   padded both sides   ", "navigate([padded both sides])"},
      {"a b  c", "navigate([a b  c])"},
      {"x.htm?a=1&b=(2),3#top%20", "navigate([x.htm?a=1&b=(2),3#top%20])"},
      {"navigate(x), y", "navigate([navigate(x), y])"},
      {"12", "navigate([12])"},
      {"TRUE", "navigate([TRUE])"},
      {"FALSE", "navigate([FALSE])"},
      {std::string(255, 'w'), "navigate([" + std::string(255, 'w') + "])"},
      {std::string(300, 'v'), "navigate([" + std::string(255, 'v') + "])"},
      {"", "navigate()"},
      {"     ", "navigate()"},
  };
  std::vector<std::function<void()>> steps;
  // An unchanged entry stores nothing, so an empty first text never went through the entry.
  std::vector<std::string> expected = Opening();
  for (const auto& c : cases) {
    steps.push_back([this, typed = c.typed] {
      toolkit.Type(LOC_SITE, typed);
      toolkit.Click(BUTTON1);
    });
    expected = Joined({expected, Go(c.call)});
  }
  RunMain(steps);
  EXPECT_EQ(journal, Joined({expected, Closing()}));
}

TEST_F(GuideWindowTest, HomeGoesBackToTheGuidePageAndLeavesTheTypedTextForTheNextGo) {
  RunMain({
      [&] {
        toolkit.Type(LOC_SITE, "first.htm");
        toolkit.Click(BUTTON2);
      },
      [&] { toolkit.Click(BUTTON1); },
  });
  EXPECT_EQ(journal, Joined({Opening(), Home(), Go("navigate([first.htm])"), Closing()}));
}

TEST_F(GuideWindowTest, LeavingTheEntryOrClickingAnythingElseNavigatesNowhere) {
  RunMain({[&] {
    toolkit.Type(LOC_SITE, "somewhere");
    toolkit.Tab(BUTTON2);
    toolkit.Click(IMAGE1);
  }});
  EXPECT_EQ(journal, Joined({Opening(), Closing()}))
      << "only the opening's browser, released at the end";
}

TEST_F(GuideWindowTest, WithoutTheBrowserComponentThePaneStaysEmptyAndNothingIsShown) {
  runtime::Components().Unregister("Shell.Explorer.2");
  RunMain({[&] {
    toolkit.Type(LOC_SITE, "x");
    toolkit.Click(BUTTON1);
    toolkit.Click(BUTTON2);
  }});
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(toolkit.messages.empty());
}

TEST_F(GuideWindowTest, MainLeavesCancelledInAppResponseAndNoProcedureName) {
  ThreadCopyOf(AppResponse) = 77;
  std::vector<std::pair<int, std::string>> during;
  RunMain({[&] {
    for (const auto& entry : *AppErrors->PROCNAMES) during.emplace_back(entry.THREAD, entry.NAME);
  }});
  EXPECT_EQ(during, (std::vector<std::pair<int, std::string>>{{1, "Main"}}));
  EXPECT_TRUE(AppErrors->PROCNAMES->empty());
  EXPECT_EQ(ThreadCopyOf(AppResponse), 2);
  EXPECT_EQ(toolkit.window, nullptr) << "the window has been disposed of";
}

TEST_F(GuideWindowTest, TheLocalsStartBlankOnEveryCall) {
  std::vector<std::string> shown;
  for (int call = 0; call < 2; ++call) {
    RunMain({[&] {
      shown.push_back(toolkit.Peer(LOC_SITE).displayed);
      toolkit.Type(LOC_SITE, "left behind");
      toolkit.Tab(BUTTON1);
    }});
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"", ""}));
}

TEST_F(GuideWindowTest, SetupSetsTheControllersFieldsAndTeardownUndoesThemOnce) {
  MainLocals loc;
  loc.EditWindow =
      runtime::CreateWindowFromDefinition(kWindowModule, kEditWindowLabel, {&loc.LOC_SITE});
  MainWindowController controller(loc);
  AppErrors->SetProcedure("Caller");
  ThreadCopyOf(AppRequest) = 4;
  ThreadCopyOf(AppResponse) = 9;
  EXPECT_EQ(controller.Setup(), 0);
  EXPECT_EQ(controller.REQUEST, 4);
  EXPECT_EQ(controller.ORIGINALREQUEST, 4);
  EXPECT_EQ(ThreadCopyOf(AppRequest), 0);
  EXPECT_EQ(ThreadCopyOf(AppResponse), 0);
  EXPECT_EQ(controller.FIRSTFIELD, 2);
  EXPECT_EQ(controller.ERRORS, &*AppErrors);
  EXPECT_EQ(controller.VCRREQUEST, &ThreadCopyOf(AppVcrRequest));
  EXPECT_EQ(*controller.VCRREQUEST, 0);
  EXPECT_EQ(controller.TOOLBAR, &loc.MainToolbar);
  ASSERT_NE(loc.MainToolbar.LIST, nullptr);
  EXPECT_TRUE(loc.MainToolbar.LIST->empty());
  EXPECT_EQ(controller.MYWINDOW, loc.EditWindow.get());
  EXPECT_EQ(controller.OWNERWINDOW, nullptr);
  EXPECT_EQ(controller.OPENED, 1);
  EXPECT_TRUE(loc.EditWindow->isOpen());
  EXPECT_EQ(AppErrors->CurrentProcedure(), "Main");

  EXPECT_EQ(controller.Teardown(), 0);
  EXPECT_EQ(AppErrors->CurrentProcedure(), "Caller") << "only Main goes";
  EXPECT_EQ(loc.MainToolbar.LIST, nullptr);
  EXPECT_TRUE(loc.EditWindow->isOpen()) << "the procedure disposes of its window itself";
  EXPECT_EQ(controller.Teardown(), 5);
  EXPECT_EQ(AppErrors->CurrentProcedure(), "Caller");
}

}  // namespace
}  // namespace zorv::app
