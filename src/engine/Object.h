#pragma once
// Base of scene objects (nodes and components) and their weak, generational
// handles. A handle resolves only while its object exists in the live world:
// after the destroy flush, or once another world replaced it, alive() is false.
#include <cstddef>
#include <cstdint>

namespace engine {

class World;

struct ObjectId {
  std::uint32_t index = 0;       // slot in the world's table; 0 is never used
  std::uint32_t generation = 0;  // bumped when the slot is freed
  bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  ObjectId id() const { return id_; }
  World* world() const { return world_; }
  /// True once Destroy was called on this object (or its node); it still exists
  /// until the end of the frame.
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class World;
  friend class Node;
  World* world_ = nullptr;
  ObjectId id_;
  std::uint64_t worldSerial_ = 0;
  bool destroyPending_ = false;
};

/// Looks an id up in the live world; nullptr when it is gone.
Object* ResolveObject(std::uint64_t worldSerial, ObjectId id);

/// Weak handle to an object of type T.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* obj) { Reset(obj); }
  Ref& operator=(T* obj) { Reset(obj); return *this; }

  /// The object, or nullptr once it has been destroyed.
  T* get() const {
    if (id_.index == 0) return nullptr;
    return static_cast<T*>(ResolveObject(serial_, id_));
  }
  bool alive() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return alive(); }
  bool operator==(const Ref& o) const { return serial_ == o.serial_ && id_ == o.id_; }
  bool operator==(const T* p) const { return get() == p; }
  void Reset(T* obj = nullptr) {
    if (obj) {
      const Object* o = obj;
      serial_ = SerialOf(o);
      id_ = o->id();
    } else {
      serial_ = 0;
      id_ = {};
    }
  }

 private:
  static std::uint64_t SerialOf(const Object* o);
  std::uint64_t serial_ = 0;
  ObjectId id_;
};

std::uint64_t WorldSerialOf(const Object* o);

template <class T>
std::uint64_t Ref<T>::SerialOf(const Object* o) {
  return WorldSerialOf(o);
}

}  // namespace engine
