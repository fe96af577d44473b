// The embedded-object container: a registry of components by programmatic identifier, and the
// OLE control that holds at most one object and calls its methods by name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace zorv::runtime {

class ControlPeer;
class OleControl;

// A value passed to or from an object: arguments are passed as values, never parsed.
using Variant = std::variant<std::int32_t, bool, std::string>;

// The ambient property through which a control tells its objects whether to show grab handles.
inline constexpr int kAmbientShowGrabHandles = -711;

// The part of an object through which its methods are called by name.
class Automation {
 public:
  virtual ~Automation() = default;
  // Calls the method with the arguments. False when the object has no such method or the call
  // failed; the container reports nothing either way.
  virtual bool Invoke(std::string_view method, std::span<const Variant> arguments) = 0;
};

// An object that an OLE control holds. Destroying it releases everything of it: its interfaces,
// its connections and whatever it shows.
class ComponentObject {
 public:
  virtual ~ComponentObject() = default;
  // The object's automation interface, or null when it offers none.
  virtual Automation* automation() { return nullptr; }
  // The control tells the object that one of its ambient properties has changed.
  virtual void OnAmbientChanged(int /*dispid*/) {}
};

// Makes an object inside a control; null when the object cannot be created or activated.
using ComponentFactory = std::function<std::unique_ptr<ComponentObject>(OleControl& site)>;

// What a component keeps for each OLE control rather than for each object, such as a resource
// that every object it creates there shares. The control makes one for each component that asks
// for it when it gets its area, before any object is created there, and lets it go after its
// object and before its area. The container knows nothing of what it holds.
class HostExtension {
 public:
  virtual ~HostExtension() = default;
};

// Makes a component's extension for a control that has just got its area; null when the
// component has nothing to keep there.
using HostExtensionFactory = std::function<std::unique_ptr<HostExtension>(OleControl& site)>;

// Where programmatic identifiers lead to their components: the process's one registry.
class ComponentRegistry {
 public:
  // A component that gives an extension factory has it called for every OLE control that gets
  // an area from then on.
  void Register(std::string progId, ComponentFactory factory,
                HostExtensionFactory extension = nullptr);
  void Unregister(std::string_view progId);
  const ComponentFactory* Find(std::string_view progId) const;
  // Calls `visit` with each registered component's identifier and extension factory, for the
  // components that have one.
  void ForEachExtension(
      const std::function<void(std::string_view progId, const HostExtensionFactory&)>& visit) const;

 private:
  struct Component {
    ComponentFactory factory;
    HostExtensionFactory extension;
  };
  std::map<std::string, Component, std::less<>> components_;
};

ComponentRegistry& Components();

class OleControl {
 public:
  explicit OleControl(ComponentRegistry& registry = Components()) : registry_(registry) {}
  ~OleControl();
  OleControl(const OleControl&) = delete;
  OleControl& operator=(const OleControl&) = delete;

  // The `Create` property: releases the held object first, then creates and activates a new
  // one of the component. On any failure the control stays empty; nothing is shown.
  void SetCreate(std::string_view progId);

  // The `GrabHandles` property belongs to the control and outlives every `Create`.
  void SetGrabHandles(std::int32_t value);

  // The `ReportException` property is never switched on: a failed `Create` or call leaves the
  // control as it is and says nothing.

  // What the control answers when its object asks for an ambient property.
  std::optional<Variant> Ambient(int dispid) const;

  // Calls a method of the held object by name. False when the control is empty, the object has
  // no automation interface, or the call failed.
  bool Call(std::string_view method, std::span<const Variant> arguments);

  ComponentObject* object() const { return object_.get(); }

  // The area on screen in which objects are activated: the control's face, once it has one.
  ControlPeer* area() const { return area_; }
  // Gives the control its area and makes the registered components' extensions for it; those
  // made for an earlier area go first.
  void SetArea(ControlPeer* area);

  // What the component registered under progId keeps for this control; null when it keeps
  // nothing here.
  HostExtension* extension(std::string_view progId) const;

 private:
  ComponentRegistry& registry_;
  // Declared before the object, so that the object goes first even without the destructor.
  std::map<std::string, std::unique_ptr<HostExtension>, std::less<>> extensions_;
  std::unique_ptr<ComponentObject> object_;
  ControlPeer* area_ = nullptr;
  bool grabHandles_ = false;
};

}  // namespace zorv::runtime
