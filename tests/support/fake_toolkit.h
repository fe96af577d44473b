// A toolkit without a screen, for tests of the window system's core and everything above it.
// Controls are plain records; a test drives the window through a script that the event loop
// runs whenever it waits for the toolkit.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/process.h"
#include "runtime/toolkit.h"
#include "runtime/window.h"

namespace zorv::test {

class FakeToolkit;

class FakeControlPeer final : public runtime::ControlPeer {
 public:
  FakeControlPeer(FakeToolkit& toolkit, runtime::Control& control)
      : toolkit_(toolkit), control_(control) {}
  void Display(std::string_view value) override { displayed = std::string(value); }
  bool CanFocus() const override;
  void Focus() override;
  Rect Bounds() const override;

  // What the user has typed into an entry and not yet left.
  std::string typed;
  bool edited = false;
  std::string displayed;
  runtime::Control& control() { return control_; }

 private:
  FakeToolkit& toolkit_;
  runtime::Control& control_;
};

class FakeWindowPeer final : public runtime::WindowPeer {
 public:
  explicit FakeWindowPeer(FakeToolkit& toolkit) : toolkit_(toolkit) {}
  ~FakeWindowPeer() override;
  void Show() override { shown = true; }
  bool shown = false;

 private:
  FakeToolkit& toolkit_;
};

class FakeToolkit final : public runtime::Toolkit {
 public:
  FakeToolkit() { instance_ = this; }
  ~FakeToolkit() override { instance_ = nullptr; }
  static FakeToolkit& Instance() { return *instance_; }

  bool Start(std::string& why) override {
    why = refusal;
    return refusal.empty();
  }
  runtime::ControlFactory FactoryFor(runtime::ControlKind kind) override {
    return withoutKinds.count(kind) ? nullptr : &MakeControl;
  }
  void RegisterSystemComponents(runtime::ComponentRegistry&) override { ++componentRegistrations; }
  std::unique_ptr<runtime::WindowPeer> CreateWindowPeer(runtime::Window& window,
                                                        const runtime::WindowDef&) override {
    this->window = &window;
    return std::make_unique<FakeWindowPeer>(*this);
  }
  // The event loop waits: the next step of the script plays the user's part. Without one,
  // the user closes the window.
  void Iterate(bool) override {
    ++iterations;
    if (!script.empty()) {
      auto step = std::move(script.front());
      script.pop_front();
      step();
    } else if (window != nullptr) {
      window->Post(runtime::Event::kCloseWindow);
    }
  }
  void ShowMessage(std::string_view title, std::string_view text) override {
    messages.push_back(std::string(title) + ": " + std::string(text));
  }

  // The user's actions.
  FakeControlPeer& Peer(int number) {
    return *static_cast<FakeControlPeer*>(window->control(number)->peer());
  }
  void Type(int entry, std::string text) {
    FakeControlPeer& peer = Peer(entry);
    peer.Focus();
    peer.typed = std::move(text);
    peer.edited = true;
  }
  void Click(int button) { window->control(button)->Press(); }
  void Tab(int to) { Peer(to).Focus(); }

  // The focus moves: an entry that loses it after an edit stores its text first.
  void MoveFocus(FakeControlPeer* next) {
    if (focused != nullptr && focused != next && focused->edited) {
      focused->edited = false;
      focused->control().StoreText(focused->typed);
    }
    focused = next;
  }

  std::string refusal;
  std::set<runtime::ControlKind> withoutKinds;
  std::deque<std::function<void()>> script;
  std::vector<std::string> messages;
  runtime::Window* window = nullptr;
  FakeControlPeer* focused = nullptr;
  int iterations = 0;
  int componentRegistrations = 0;

 private:
  static std::unique_ptr<runtime::ControlPeer> MakeControl(runtime::WindowPeer&,
                                                           runtime::Control& control) {
    return std::make_unique<FakeControlPeer>(Instance(), control);
  }
  static inline FakeToolkit* instance_ = nullptr;
};

inline bool FakeControlPeer::CanFocus() const {
  const auto kind = control_.definition().kind;
  return kind == runtime::ControlKind::kButton || kind == runtime::ControlKind::kEntry;
}
inline void FakeControlPeer::Focus() { toolkit_.MoveFocus(this); }
inline runtime::ControlPeer::Rect FakeControlPeer::Bounds() const {
  const auto& d = control_.definition();
  return {d.x, d.y, d.width, d.height};
}
inline FakeWindowPeer::~FakeWindowPeer() {
  toolkit_.window = nullptr;
  toolkit_.focused = nullptr;
}

// Starts the runtime once per test process on a fake toolkit, with no modules.
inline FakeToolkit& StartFakeRuntime() {
  static FakeToolkit toolkit;
  static runtime::ProgramDescriptor descriptor;
  static const bool started = [] {
    descriptor.toolkit = &toolkit;
    return runtime::RuntimeStartup(0, descriptor, 0) != 0;
  }();
  (void)started;
  return toolkit;
}

}  // namespace zorv::test
