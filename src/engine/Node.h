#pragma once
// Scene node: name, tag, active flag, transform and components. Nodes are made
// by World::CreateNode or a template, and destroyed (deferred) by World::Destroy.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

/// A world pose: position, rotation and (lossy) scale.
struct Pose {
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
};

namespace detail {
// Counts transform writes (and re-parentings) in this thread; each node keeps
// the count of its last one, so a cached world pose can tell it is still good.
inline thread_local std::uint64_t poseClock = 0;
// Counts changes of active flags and parents in this thread: while it stands
// still, no node's activeInHierarchy() changes.
inline thread_local std::uint64_t activeClock = 0;
}  // namespace detail

class Node final : public Object {
 public:
  ~Node() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  /// The active-change count of this thread now (see detail::activeClock).
  static std::uint64_t ActiveClock() { return detail::activeClock; }
  /// Shows or hides the node and its subtree (enable/disable steps run).
  void SetActive(bool active);

  // Local transform (relative to the parent).
  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
  }
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q) {
    localRotation_ = q;
    Touch();
  }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
  }
  Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Quat::Euler(degrees)); }

  // World transform.
  Vec3 position() const;
  void SetPosition(const Vec3& world);
  Quat rotation() const;
  void SetRotation(const Quat& world);
  Vec3 eulerAngles() const { return rotation().ToEuler(); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Quat::Euler(degrees)); }
  /// World scale, ignoring the skew that rotated non-uniform parents cause.
  Vec3 lossyScale() const;
  /// Turns the node by Euler degrees about its own axes.
  void RotateSelf(const Vec3& degrees) { SetLocalRotation(localRotation_ * Quat::Euler(degrees)); }
  /// Turns the node by Euler degrees about the world axes.
  void RotateWorld(const Vec3& degrees) { SetRotation(Quat::Euler(degrees) * rotation()); }

  /// World position, rotation and (lossy) scale in one walk up the tree.
  void GetWorldPose(Vec3* position, Quat* rotation, Vec3* scale) const;
  /// SetPosition then SetRotation, sharing the walk up the tree. Returns what
  /// GetWorldPose reads afterwards; *read gets what position() and rotation()
  /// read (scale: lossyScale()). Bit for bit the same as the separate calls.
  Pose SetWorldPose(const Vec3& position, const Quat& rotation, Pose* read);

  /// What SetWorldPose needs from a parent: localToWorld() and its inverse,
  /// rotation() (normalised at every level), the plain product of rotations
  /// that GetWorldPose uses, and lossyScale().
  struct Frame {
    Mat4 matrix, inverse;
    Quat rotation, poseRotation;
    Vec3 scale;
  };
  Frame WorldFrame() const;
  /// SetWorldPose under a parent whose frame is already known (siblings share
  /// one): parentFrame must be parent()->WorldFrame(), unchanged since.
  Pose SetWorldPose(const Vec3& position, const Quat& rotation, const Frame& parentFrame, Pose* read);

  /// The transform-write count of this thread now.
  static std::uint64_t PoseClock() { return detail::poseClock; }
  /// True when this node's or an ancestor's transform or parent was written
  /// after PoseClock() read `clock`.
  bool PoseChangedSince(std::uint64_t clock) const {
    for (const Node* n = this; n; n = n->parent_)
      if (n->poseStamp_ > clock) return true;
    return false;
  }
  Mat4 localToWorld() const;
  Mat4 worldToLocal() const { return localToWorld().AffineInverse(); }
  Vec3 TransformPoint(const Vec3& local) const { return localToWorld().TransformPoint(local); }
  Vec3 InverseTransformPoint(const Vec3& world) const { return worldToLocal().TransformPoint(world); }

  Node* parent() const { return parent_; }
  /// Re-parents. keepWorld keeps the world position, rotation and size.
  void SetParent(Node* parent, bool keepWorld = true);
  const std::vector<Node*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  /// Direct child by name, or nullptr.
  Node* FindChild(std::string_view name) const;
  /// First node with this name in the subtree (this node included), or nullptr.
  Node* FindInSubtree(std::string_view name);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    // A final type has no subtypes, so its exact type answers the cast at a
    // fraction of the cost (balls ask for each other on every contact).
    if constexpr (std::is_final_v<T>) {
      for (const auto& c : components_) {
        if (!c) continue;
        const Component& comp = *c;
        if (typeid(comp) == typeid(T)) return static_cast<T*>(c.get());
      }
      return nullptr;
    } else {
      for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      return nullptr;
    }
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren() {
    if (auto* t = GetComponent<T>()) return t;
    for (Node* child : children_)
      if (auto* t = child->GetComponentInChildren<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() {
    for (Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Set by the keep-alive marker; informational in a single-scene game.
  bool keepAcrossScenes = false;

 private:
  friend class World;
  Node() = default;
  void Attach(std::unique_ptr<Component> c);
  // Every write of a local transform or of parent_ must call it: colliders
  // keep their world pose until it does.
  void Touch() { poseStamp_ = ++detail::poseClock; }

  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  Node* parent_ = nullptr;
  std::uint64_t poseStamp_ = 0;  // detail::poseClock at the last transform write
  std::vector<Node*> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
