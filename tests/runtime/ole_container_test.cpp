/*
 * Checks how a control hosts a component object: making it by program id, replacing it, answering
 * its ambient questions, passing on calls by name, and keeping the component's extensions. The
 * registered factories build recording objects that append a line to one shared journal when they
 * are made, released, notified or called. The tests drive a control and compare the journal with
 * the expected lines, so the order of events counts as much as the events themselves. Registry and
 * journal belong to the fixture and outlive the controls, which the objects need because they
 * still write to the journal from their destructors.
 */
#include "runtime/ole_container.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/toolkit.h"

namespace zorv::runtime {
namespace {

// A component that records what happens to its objects in one shared journal.
struct Journal {
  std::vector<std::string> lines;
  // Number of the object made last. The constructor raises it before use, so ids start at 1 and
  // run on even when the lines are cleared.
  int next = 0;
};

class RecordingObject final : public ComponentObject, public Automation {
 public:
  RecordingObject(Journal& journal, OleControl& site, bool withAutomation)
      : journal_(journal), site_(site), id_(++journal.next), withAutomation_(withAutomation) {
    // The site is asked while the constructor still runs, so the line shows what a component can
    // learn during its own creation.
    journal_.lines.push_back("create " + std::to_string(id_) + " grab=" + GrabHandles());
  }
  ~RecordingObject() override { journal_.lines.push_back("release " + std::to_string(id_)); }

  // With null here, a call on the control must fail without reaching Invoke.
  Automation* automation() override { return withAutomation_ ? this : nullptr; }
  void OnAmbientChanged(int dispid) override {
    journal_.lines.push_back("ambient " + std::to_string(dispid) + " grab=" + GrabHandles());
  }
  // The line is written before the method is judged, so a refused method leaves its trace too.
  // Brackets around each argument keep one text with commas apart from several texts. An argument
  // that holds no string makes std::get throw.
  bool Invoke(std::string_view method, std::span<const Variant> arguments) override {
    std::string line = "call " + std::to_string(id_) + " " + std::string(method) + "(";
    for (const Variant& argument : arguments) line += "[" + std::get<std::string>(argument) + "]";
    journal_.lines.push_back(line + ")");
    return method == "navigate";
  }

 private:
  // A missing answer reads as "off", just like an answer of false.
  std::string GrabHandles() const {
    const auto answer = site_.Ambient(kAmbientShowGrabHandles);
    return answer && std::get<bool>(*answer) ? "on" : "off";
  }
  Journal& journal_;
  OleControl& site_;
  int id_;
  bool withAutomation_;
};

class OleControlTest : public ::testing::Test {
 protected:
  OleControlTest() {
    registry.Register("Test.Browser", [this](OleControl& site) {
      return std::make_unique<RecordingObject>(journal, site, true);
    });
    registry.Register("Test.Mute", [this](OleControl& site) {
      return std::make_unique<RecordingObject>(journal, site, false);
    });
    // A known name whose factory yields null, as opposed to a name the registry has never heard
    // of.
    registry.Register("Test.Broken",
                      [](OleControl&) { return std::unique_ptr<ComponentObject>(); });
  }
  ComponentRegistry registry;
  Journal journal;
};

TEST_F(OleControlTest, CreateReleasesTheHeldObjectBeforeMakingTheNewOne) {
  OleControl control(registry);
  control.SetCreate("Test.Browser");
  control.SetCreate("Test.Browser");
  // Compared while the control is still alive, so the second object has no release line yet.
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"create 1 grab=off", "release 1", "create 2 grab=off"}));
}

TEST_F(OleControlTest, AFailedCreateLeavesTheControlEmptyAndTheOldObjectGone) {
  for (const char* progId : {"Not.Registered", "Test.Broken"}) {
    SCOPED_TRACE(progId);
    journal.lines.clear();
    OleControl control(registry);
    control.SetCreate("Test.Browser");
    control.SetCreate(progId);
    EXPECT_EQ(control.object(), nullptr);
    // Ids go on counting over both rounds: the first expects "release 1", the second "release 2".
    EXPECT_EQ(journal.lines.back(), "release " + std::to_string(journal.next));
    const std::vector<Variant> arguments{std::string("x")};
    EXPECT_FALSE(control.Call("navigate", arguments));
  }
}

TEST_F(OleControlTest, GrabHandlesBelongsToTheControlAndIsAnsweredToEveryLaterObject) {
  OleControl control(registry);
  EXPECT_EQ(control.Ambient(kAmbientShowGrabHandles), Variant{false});
  control.SetCreate("Test.Browser");
  control.SetGrabHandles(1);
  control.SetCreate("Test.Browser");
  control.SetCreate("Test.Mute");
  // The notice already reads "on", so the flag is set before the object is told. Objects 2 and 3
  // see it from their first moment without a notice of their own.
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"create 1 grab=off", "ambient -711 grab=on", "release 1",
                                      "create 2 grab=on", "release 2", "create 3 grab=on"}));
  EXPECT_FALSE(control.Ambient(-700).has_value());
}

TEST_F(OleControlTest, MethodsAreCalledByNameWithTheirValuesOrWithNone) {
  OleControl control(registry);
  control.SetCreate("Test.Browser");
  // Comma, bracket, keyword and number must arrive as one text, not be parsed into several values.
  const std::vector<Variant> one{std::string("a,b) TRUE 12")};
  EXPECT_TRUE(control.Call("navigate", one));
  EXPECT_TRUE(control.Call("navigate", {}));
  EXPECT_FALSE(control.Call("refresh", {}));
  EXPECT_EQ(journal.lines.back(), "call 1 refresh()");
  EXPECT_EQ(journal.lines[1], "call 1 navigate([a,b) TRUE 12])");
  EXPECT_EQ(journal.lines[2], "call 1 navigate()");
}

TEST_F(OleControlTest, AnObjectWithoutAutomationIsNeverCalled) {
  OleControl control(registry);
  control.SetCreate("Test.Mute");
  EXPECT_FALSE(control.Call("navigate", {}));
  EXPECT_EQ(journal.lines, std::vector<std::string>{"create 1 grab=off"});
}

// What a component keeps per control: it records when it is made and let go, and which control
// it was made for.
class RecordingExtension final : public HostExtension {
 public:
  RecordingExtension(Journal& journal, std::string name)
      : journal_(journal), name_(std::move(name)) {
    journal_.lines.push_back("extend " + name_);
  }
  ~RecordingExtension() override { journal_.lines.push_back("unextend " + name_); }

 private:
  Journal& journal_;
  std::string name_;
};

TEST_F(OleControlTest, ExtensionsComeWithTheAreaBeforeAnyObjectAndGoAfterTheObject) {
  registry.Register(
      "Test.Extended",
      [this](OleControl& site) {
        // Looked up inside the factory, to show that the extension is there before the object
        // exists.
        journal.lines.push_back(site.extension("Test.Extended") ? "create with extension"
                                                                : "create without extension");
        return std::make_unique<RecordingObject>(journal, site, true);
      },
      [this](OleControl& site) -> std::unique_ptr<HostExtension> {
        // A component may decide per control whether it keeps anything there.
        if (site.area() == nullptr) return nullptr;
        return std::make_unique<RecordingExtension>(journal, "extended");
      });
  registry.Register(
      "Test.Bare",
      [this](OleControl& site) { return std::make_unique<RecordingObject>(journal, site, true); },
      [](OleControl&) { return std::unique_ptr<HostExtension>(); });
  {
    struct Area final : ControlPeer {
      Rect Bounds() const override { return {}; }
    } area, otherArea;
    OleControl control(registry);
    EXPECT_EQ(control.extension("Test.Extended"), nullptr);
    control.SetArea(&area);
    EXPECT_NE(control.extension("Test.Extended"), nullptr);
    EXPECT_EQ(control.extension("Test.Bare"), nullptr);
    EXPECT_EQ(control.extension("Test.Browser"), nullptr);
    control.SetCreate("Test.Extended");
    // A new area swaps the extension but leaves the object alone: no release line appears before
    // "end".
    control.SetArea(&otherArea);
    // Separates what SetArea caused from what the control's destructor adds.
    journal.lines.push_back("end");
  }
  EXPECT_EQ(journal.lines,
            (std::vector<std::string>{"extend extended", "create with extension",
                                      "create 1 grab=off", "unextend extended", "extend extended",
                                      "end", "release 1", "unextend extended"}));
  registry.Unregister("Test.Extended");
  OleControl later(registry);
  struct Area final : ControlPeer {
    Rect Bounds() const override { return {}; }
  } area;
  later.SetArea(&area);
  EXPECT_EQ(later.extension("Test.Extended"), nullptr);
}

}  // namespace
}  // namespace zorv::runtime
