/*
 * Runs a window from opening to closing: its stored definition is loaded, the toolkit builds its
 * face, and its controls get their faces and the caller's variables. Events are queued with Post,
 * and Accept hands them out one at a time, running the toolkit while the queue is empty. A window
 * counts as open while it has a peer. Open windows are listed per thread, so a window must be
 * closed on the thread that opened it.
 */
#include "runtime/window.h"

#include <algorithm>
#include <string>

#include "runtime/control_kinds.h"
#include "runtime/fixed_text.h"
#include "runtime/log.h"
#include "runtime/log_lines.h"
#include "runtime/process.h"

namespace zorv::runtime {
namespace {

struct OpenWindows {
  std::vector<Window*> windows;
  bool closeDownPending = false;
};

OpenWindows& ThreadWindows() {
  thread_local OpenWindows open;
  return open;
}

}  // namespace

Control::Control(Window& window, const ControlDef& definition, TextVariable* variable)
    : window_(window), definition_(definition), variable_(variable) {
  if (definition.kind == ControlKind::kOle) ole_ = std::make_unique<OleControl>();
}

Control::~Control() {
  // The object in an OLE control goes before the control's face, which it is shown in.
  ole_.reset();
  peer_.reset();
}

std::string_view Control::value() const {
  return bound() ? variable_->trimmed() : std::string_view{};
}

// Without a variable nothing is stored and no event follows. Otherwise the variable is set first,
// so that the new value is there when the Accepted event is taken.
void Control::StoreText(std::string_view text) {
  if (!bound()) return;
  variable_->Assign(text);
  window_.Post(Event::kAccepted, number());
}

void Control::Press() {
  if (peer_) peer_->Focus();
  window_.Post(Event::kAccepted, number());
}

Window::Window(std::string moduleName, std::string label, std::vector<TextVariable*> variables)
    : moduleName_(std::move(moduleName)),
      label_(std::move(label)),
      variables_(std::move(variables)) {}

Window::~Window() { Close(); }

std::optional<DefinitionError> Window::Open() {
  if (isOpen()) return std::nullopt;
  auto loaded = LoadWindowDefinition(moduleName_, label_);
  if (auto* error = std::get_if<DefinitionError>(&loaded)) return *error;
  // Each Control keeps a reference to its entry in this definition, so it must not be replaced
  // while controls exist; Close clears them but leaves the definition.
  definition_ = std::make_unique<WindowDef>(std::move(std::get<WindowDef>(loaded)));

  Toolkit* toolkit = ActiveToolkit();
  if (toolkit == nullptr) return DefinitionError{0, "the window system has not been started"};
  peer_ = toolkit->CreateWindowPeer(*this, *definition_);
  BuildControls();
  peer_->Show();
  LogControlPlaces();
  PostOpeningEvents();
  return std::nullopt;
}

void Window::BuildControls() {
  // Bound controls take the caller's variables one each, in creation order.
  auto nextVariable = variables_.begin();
  for (const ControlDef& def : definition_->controls) {
    const ControlFactory factory = LinkedFactory(def.kind);
    if (factory == nullptr) continue;
    TextVariable* variable = nullptr;
    // Variables can run out: with three bound controls and two variables, the third gets null and
    // behaves as unbound.
    if (def.bound && nextVariable != variables_.end()) variable = *nextVariable++;
    auto control = std::make_unique<Control>(*this, def, variable);
    control->peer_ = factory(*peer_, *control);
    if (control->ole_) control->ole_->SetArea(control->peer_.get());
    controls_.push_back(std::move(control));
  }
}

void Window::LogControlPlaces() const {
  for (const auto& control : controls_) {
    const ControlPeer::Rect r = control->peer()->Bounds();
    LogDebug(log_line::ControlPlaced(control->number(), control->definition().label,
                                     {r.x, r.y, r.width, r.height}));
  }
}

void Window::PostOpeningEvents() {
  OpenWindows& open = ThreadWindows();
  open.windows.push_back(this);
  Post(Event::kOpenWindow);
  if (definition_->imm && !peer_->IsMinimized()) Post(Event::kSized);
  // A close-down requested while the thread had no window goes to the first one opened, behind its
  // OpenWindow event, and is then forgotten.
  if (open.closeDownPending) {
    open.closeDownPending = false;
    Post(Event::kCloseDown);
  }
}

void Window::Close() {
  if (!isOpen()) return;
  auto& windows = ThreadWindows().windows;
  std::erase(windows, this);
  // With the queue emptied, Accept returns false after a close. The controls go before the
  // window's face, since their own faces were made for it.
  queue_.clear();
  controls_.clear();
  peer_.reset();
}

bool Window::Accept() {
  for (;;) {
    if (!queue_.empty()) {
      const Queued next = queue_.front();
      queue_.pop_front();
      SetCurrentEvent(next.event, next.control);
      return true;
    }
    if (!isOpen()) {
      SetCurrentEvent(Event::kNone, 0);
      return false;
    }
    // The toolkit's work may have queued an event, closed the window or done neither, so both are
    // checked again.
    ActiveToolkit()->Iterate(true);
  }
}

void Window::Post(Event event, int control) {
  if (!isOpen()) return;
  if (event == Event::kCloseWindow || event == Event::kCloseDown) peer_->CloseRequested();
  queue_.push_back({event, control});
}

void Window::DisplayAll() {
  for (const auto& control : controls_) {
    if (control->bound() && control->peer()) control->peer()->Display(control->value());
  }
}

void Window::Select(int number) {
  // Relies on controls_ being in ascending number order. With controls 1 to 4, Select(3) tries 3,
  // 4, 1, 2; a number past the last starts at 1. Nothing happens when none can take the focus.
  auto start = std::find_if(controls_.begin(), controls_.end(),
                            [number](const auto& c) { return c->number() >= number; });
  // Tab order wraps around, as the keyboard does.
  for (auto it = start; it != controls_.end(); ++it) {
    if ((*it)->peer()->CanFocus()) return (*it)->peer()->Focus();
  }
  for (auto it = controls_.begin(); it != start; ++it) {
    if ((*it)->peer()->CanFocus()) return (*it)->peer()->Focus();
  }
}

Control* Window::control(int number) const {
  for (const auto& control : controls_) {
    if (control->number() == number) return control.get();
  }
  return nullptr;
}

void Window::RequestCloseDown() {
  OpenWindows& open = ThreadWindows();
  if (open.windows.empty()) {
    open.closeDownPending = true;
    return;
  }
  for (Window* window : open.windows) window->Post(Event::kCloseDown);
}

std::unique_ptr<Window> CreateWindowFromDefinition(std::string_view moduleName,
                                                   std::string_view label,
                                                   std::vector<TextVariable*> variables) {
  return std::make_unique<Window>(std::string(moduleName), std::string(label),
                                  std::move(variables));
}

void DisposeWindow(std::unique_ptr<Window>& window) { window.reset(); }

}  // namespace zorv::runtime
