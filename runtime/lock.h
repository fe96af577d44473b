// The runtime's lock object: one critical section. The managers of the framework each own one
// and take it inside their operations. Releasing the lock object is destroying it.
#pragma once

#include <mutex>

namespace zorv::runtime {

class Lock {
 public:
  void Enter() { mutex_.lock(); }
  void Leave() { mutex_.unlock(); }

  // Holds the lock for a scope.
  class Held {
   public:
    explicit Held(Lock& lock) : lock_(lock) { lock_.Enter(); }
    ~Held() { lock_.Leave(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

   private:
    Lock& lock_;
  };

 private:
  std::mutex mutex_;
};

}  // namespace zorv::runtime
