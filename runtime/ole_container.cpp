#include "runtime/ole_container.h"

namespace zorv::runtime {

void ComponentRegistry::Register(std::string progId, ComponentFactory factory) {
  factories_.insert_or_assign(std::move(progId), std::move(factory));
}

void ComponentRegistry::Unregister(std::string_view progId) {
  if (auto found = factories_.find(progId); found != factories_.end()) factories_.erase(found);
}

const ComponentFactory* ComponentRegistry::Find(std::string_view progId) const {
  auto found = factories_.find(progId);
  return found == factories_.end() ? nullptr : &found->second;
}

ComponentRegistry& Components() {
  static ComponentRegistry registry;
  return registry;
}

OleControl::~OleControl() = default;

void OleControl::SetCreate(std::string_view progId) {
  // The old object goes before the new one comes, so that two never share the control's area.
  object_.reset();
  const ComponentFactory* factory = registry_.Find(progId);
  if (factory == nullptr) return;
  object_ = (*factory)(*this);
}

void OleControl::SetGrabHandles(std::int32_t value) {
  grabHandles_ = value != 0;
  if (object_) object_->OnAmbientChanged(kAmbientShowGrabHandles);
}

std::optional<Variant> OleControl::Ambient(int dispid) const {
  if (dispid == kAmbientShowGrabHandles) return Variant{grabHandles_};
  return std::nullopt;
}

bool OleControl::Call(std::string_view method, std::span<const Variant> arguments) {
  if (!object_) return false;
  Automation* automation = object_->automation();
  if (automation == nullptr) return false;
  return automation->Invoke(method, arguments);
}

}  // namespace zorv::runtime
