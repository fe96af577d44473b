/*
 * Keeps the table from programmatic identifiers to factories, and runs the life of the one object
 * a control holds. SetArea comes before SetCreate where an object needs its component's extension,
 * because extensions are made there, from the components registered at that moment. Calls go to
 * the object through its automation interface, and the object reads ambient values back through
 * Ambient.
 */
#include "runtime/ole_container.h"

#include <utility>

namespace zorv::runtime {

void ComponentRegistry::Register(std::string progId, ComponentFactory factory,
                                 HostExtensionFactory extension) {
  // Registering an identifier again replaces both of its factories.
  components_.insert_or_assign(std::move(progId),
                               Component{std::move(factory), std::move(extension)});
}

void ComponentRegistry::Unregister(std::string_view progId) {
  if (auto found = components_.find(progId); found != components_.end()) components_.erase(found);
}

const ComponentFactory* ComponentRegistry::Find(std::string_view progId) const {
  auto found = components_.find(progId);
  // The pointer leads into the map's entry, so it must not be used after Unregister removes that
  // identifier.
  return found == components_.end() ? nullptr : &found->second.factory;
}

void ComponentRegistry::ForEachExtension(
    const std::function<void(std::string_view progId, const HostExtensionFactory&)>& visit) const {
  for (const auto& [progId, component] : components_) {
    if (component.extension) visit(progId, component.extension);
  }
}

ComponentRegistry& Components() {
  static ComponentRegistry registry;
  return registry;
}

OleControl::~OleControl() {
  // The object may use what its component keeps here, so it goes first.
  object_.reset();
  extensions_.clear();
}

void OleControl::SetCreate(std::string_view progId) {
  // The old object goes before the new one comes, so that two never share the control's area.
  object_.reset();
  const ComponentFactory* factory = registry_.Find(progId);
  if (factory == nullptr) return;
  object_ = (*factory)(*this);
}

void OleControl::SetArea(ControlPeer* area) {
  // The old extensions go while area_ still names their area; a null area ends here, with none
  // left.
  extensions_.clear();
  area_ = area;
  if (area_ == nullptr) return;
  registry_.ForEachExtension([this](std::string_view progId, const HostExtensionFactory& make) {
    if (auto extension = make(*this))
      extensions_.emplace(std::string(progId), std::move(extension));
  });
}

HostExtension* OleControl::extension(std::string_view progId) const {
  auto found = extensions_.find(progId);
  return found == extensions_.end() ? nullptr : found->second.get();
}

void OleControl::SetGrabHandles(std::int32_t value) {
  // Any value but zero, such as -1, means true. It is stored before the object is told, so an
  // object that calls Ambient from OnAmbientChanged gets the new value.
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
