#pragma once
// Base of the managers and most screens and popups: one registered instance per
// type, reached through Inst().
//
// The base's creation step registers the component unless a live instance is
// already registered. A derived class that declares its own creation step
// (overrides Awake without calling this one) is never registered, so Inst()
// always searches the scene for it: that is intended, not an oversight.
#include "engine/World.h"

namespace game {

template <class T>
class SingletonComponent : public engine::Component {
 public:
  /// The registered instance if alive; otherwise the first active T in the scene (not stored).
  static T* Inst() {
    if (T* registered = instance_.get()) return registered;
    engine::World* w = engine::World::Current();
    return w ? w->FindObjectOfType<T>() : nullptr;
  }

  void Awake() override {
    if (T* registered = instance_.get(); registered && registered != static_cast<T*>(this)) return;
    instance_ = static_cast<T*>(this);
  }

  /// Whether this component is the registered one (for tests).
  static bool IsRegistered(const T* t) { return t && instance_.get() == t; }

 private:
  static inline engine::Ref<T> instance_;
};

}  // namespace game
