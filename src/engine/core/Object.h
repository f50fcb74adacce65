#pragma once
// The base of everything a scene holds (game objects and their components), and Ref<T>, the
// only way to keep hold of one across frames.
//
// Every Object owns a slot in one table; the slot's generation changes when the object is
// destroyed, so a Ref made earlier reads as null from then on instead of dangling.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object;

struct ObjectId {
  std::uint32_t index = 0;  // 0 is never a live object
  std::uint32_t generation = 0;

  friend bool operator==(ObjectId, ObjectId) = default;
  explicit operator bool() const { return index != 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId instanceId() const { return id_; }
  // A game object's name; a component answers with the name of its game object.
  virtual const std::string& name() const = 0;
  // True from the call of Destroy until the object is gone at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  // The live object with this id, or null once it has been destroyed. Main thread only.
  // Inline: every Ref read goes through it, thousands of times per physics step.
  static Object* Resolve(ObjectId id);
  // Number of live objects, for leak checks in tests.
  static std::size_t LiveCount();
  // Goes up with every object that is destroyed: raw pointers gathered while it had some value
  // are all still valid while it keeps that value.
  static std::uint64_t DestroyedCount();

 private:
  friend class Lifecycle;
  ObjectId id_;
  bool destroyRequested_ = false;
};

// Thrown when code reaches through a Ref whose object is gone. The frame loop catches it
// around every hook and routine, logs it, and play goes on.
class MissingReferenceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void ThrowMissingReference(const char* typeName);

namespace detail {

struct ObjectSlot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
  std::uint32_t nextFree = 0;
};

struct ObjectTable {
  std::vector<ObjectSlot> slots{ObjectSlot{}};  // slot 0 stays empty so that a zero id is null
  std::uint32_t freeHead = 0;
  std::size_t live = 0;
  std::uint64_t destroyed = 0;
};

// The one table of the process (an inline function's static is one object in every unit).
inline ObjectTable& Objects() {
  static ObjectTable t;
  return t;
}

}  // namespace detail

inline std::uint64_t Object::DestroyedCount() {
  return detail::Objects().destroyed;
}

inline Object* Object::Resolve(ObjectId id) {
  const detail::ObjectTable& t = detail::Objects();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const detail::ObjectSlot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

// A reference that knows when its object is gone. Cheap to copy; comparing two Refs compares
// the objects they were made from, so a Ref to a destroyed object equals a null Ref only
// through operator bool, never through ==.
template <class T>
class Ref {
 public:
  using element_type = T;

  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : id_(object ? static_cast<const Object*>(object)->instanceId() : ObjectId{}) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  // Null when unset or destroyed.
  T* get() const {
    Object* o = Object::Resolve(id_);
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const {
    T* p = get();
    if (!p) ThrowMissingReference(typeid(T).name());
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  ObjectId id() const { return id_; }
  void reset() { id_ = {}; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

  // For code that rebuilds a Ref from a stored id (cloning, scene files).
  static Ref FromId(ObjectId id) {
    Ref r;
    r.id_ = id;
    return r;
  }

 private:
  ObjectId id_;
};

}  // namespace engine
