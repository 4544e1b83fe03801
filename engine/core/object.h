#pragma once
// Every engine object (scene object, component, data asset) holds a slot in one
// process-wide table of live objects. References store the slot and its
// generation, so a reference to a destroyed object reads as empty instead of
// dangling, and reading one costs an index.

#include <cstdint>

namespace engine {

/// A slot in the live-object table; index 0 is the empty reference.
struct Handle {
  uint32_t index = 0;
  uint32_t generation = 0;
  friend bool operator==(const Handle&, const Handle&) = default;
};

class Object {
 public:
  Object();
  /// A copy is a new object with a slot of its own.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  Handle handle() const { return handle_; }

  /// The live object behind a handle, or nullptr once it has been destroyed.
  static Object* resolve(Handle h);
  /// Number of live objects (for tests and leak checks).
  static uint32_t live_count();

 private:
  Handle handle_;
};

/// A reference to an object of type T that reads as empty once the object is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) { *this = object; }

  Ref& operator=(T* object) {
    handle_ = object ? static_cast<const Object*>(object)->handle() : Handle{};
    return *this;
  }
  T* get() const { return static_cast<T*>(Object::resolve(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

  Handle handle() const { return handle_; }
  void set_handle(Handle h) { handle_ = h; }

 private:
  Handle handle_;
};

}  // namespace engine
