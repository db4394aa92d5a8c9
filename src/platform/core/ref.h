#pragma once
#include <memory>

namespace kart {

// A liveness token: objects that can be removed own one; references hold a weak view of it.
using LifeToken = std::shared_ptr<const char>;
inline LifeToken makeLifeToken() { return std::make_shared<const char>(0); }

// Reference to a scene object or component that knows when its target is gone.
// get() returns nullptr once the target has been destroyed; it never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) {
      ptr_ = target;
      life_ = target->lifeToken();
    }
  }
  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const char> life_;
};

}  // namespace kart
