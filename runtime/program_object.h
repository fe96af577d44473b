// A program-wide object whose storage lasts as long as the process but whose life runs from
// the module initialisation that constructs it to the module clean-up that destroys it.
#pragma once

#include <optional>

namespace zorv::runtime {

template <typename T>
class ProgramObject {
 public:
  void Construct() { object_.emplace(); }
  void Destroy() { object_.reset(); }
  bool constructed() const { return object_.has_value(); }

  T& operator*() { return *object_; }
  T* operator->() { return &*object_; }

 private:
  std::optional<T> object_;
};

}  // namespace zorv::runtime
