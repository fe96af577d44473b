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

// Where programmatic identifiers lead to their components: the process's one registry.
class ComponentRegistry {
 public:
  void Register(std::string progId, ComponentFactory factory);
  void Unregister(std::string_view progId);
  const ComponentFactory* Find(std::string_view progId) const;

 private:
  std::map<std::string, ComponentFactory, std::less<>> factories_;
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
  void SetArea(ControlPeer* area) { area_ = area; }

 private:
  ComponentRegistry& registry_;
  std::unique_ptr<ComponentObject> object_;
  ControlPeer* area_ = nullptr;
  bool grabHandles_ = false;
};

}  // namespace zorv::runtime
