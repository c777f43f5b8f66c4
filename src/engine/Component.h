#pragma once
// Components: behaviour attached to a node. The world calls the creation step
// (Awake) when the component is made, Start before its first frame, Update each
// frame, and OnDestroy at the destroy flush. Physics and pointer callbacks are
// delivered by the world after the physics step and in the input step.
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {

class Node;
class Collider;
class Component;

/// One invokable method of a component class, published by name.
using MethodFn = void (*)(Component&);
struct MethodEntry {
  std::string_view name;
  MethodFn fn;
};

template <class C, void (C::*M)()>
void MethodThunk(Component& c) {
  (static_cast<C&>(c).*M)();
}

/// The table a component class publishes for calls scheduled by name.
class MethodTable {
 public:
  MethodTable(std::initializer_list<MethodEntry> entries) : entries_(entries) {}
  const MethodEntry* Find(std::string_view name) const {
    for (const auto& e : entries_)
      if (e.name == name) return &e;
    return nullptr;
  }

 private:
  std::vector<MethodEntry> entries_;
};

/// {"Name", thunk} for a method void C::Name().
#define DROVIX_METHOD(Class, Name) ::engine::MethodEntry{#Name, &::engine::MethodThunk<Class, &Class::Name>}

/// What a collision callback learns about the other side.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  Node* node = nullptr;          // the other collider's node
};

/// Pointer callbacks. Positions are screen pixels, origin bottom-left.
struct PointerEventData {
  Vec2 position;
  Vec2 pressPosition;
  Node* pressTarget = nullptr;    // the node the press began on
  Node* currentTarget = nullptr;  // the node under the pointer now (may be null)
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  Node* node() const { return node_; }
  bool enabled() const { return enabled_; }
  /// False for component types that never handle a collision or trigger
  /// (colliders, bodies, renderers): contact delivery passes them by.
  bool hearsPhysics() const { return hearsPhysics_; }
  void SetEnabled(bool enabled);
  /// Enabled and its node active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Lifecycle steps.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationQuit() {}
  /// True while Update must run every frame even when nothing on screen
  /// changes (it counts time down, say): the window then does not rest.
  virtual bool KeepsTicking() const { return false; }
  /// When it does not keep ticking: game seconds until Update next has
  /// something to do (a stepped animation's next pose); infinity: nothing.
  virtual double SecondsToNextStep() const { return kNoStep; }
  static constexpr double kNoStep = 1e300;

  // Physics events (after the step; other is the other side).
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}

  // Pointer events, delivered to every component of the target node.
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}

  /// The class's invokable methods (nullptr: none).
  virtual const MethodTable* Methods() const { return nullptr; }
  /// Class name for log lines.
  virtual std::string_view TypeName() const { return "Component"; }

  /// Calls the published method after delay seconds of game time.
  void Invoke(std::string_view method, float delaySeconds);
  /// Calls it after delay, then every rate seconds, until cancelled.
  void InvokeRepeating(std::string_view method, float delaySeconds, float rateSeconds);
  /// Cancels every pending call of this component.
  void CancelInvoke();
  /// Cancels the pending calls of one method.
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;

  /// Runs the routine up to its first wait now; it then belongs to this component.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

 protected:
  /// Cleared by the constructor of a type whose handlers stay empty.
  bool hearsPhysics_ = true;

 private:
  friend class World;
  friend class Node;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  std::uint32_t invokeEpoch_ = 0;
};

}  // namespace engine
