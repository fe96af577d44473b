// The framework's toolbar manager: hands events to the targets registered with it. A window
// controller sets it up when it attaches it and tears it down with itself.
#pragma once

#include <memory>
#include <vector>

namespace zorv::framework {

class ToolbarTarget {
 public:
  virtual ~ToolbarTarget() = default;
  // Takes the event that the window is handling.
  virtual void TakeEvent() = 0;
};

class Toolbar {
 public:
  void Setup();     // creates LIST, empty
  void Teardown();  // disposes of LIST
  // Hands the current event to every target; does nothing while LIST is empty.
  void OnEvent();

  std::unique_ptr<std::vector<ToolbarTarget*>> LIST;
};

}  // namespace zorv::framework
