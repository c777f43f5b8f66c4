/*
 * Keeps a tree of nodes that store only local transforms; world values are worked out on demand by
 * walking to the root. World setters convert their input through the parent into local values.
 * Transform writes stamp the node through Touch, and changes of active flag or parent advance
 * activeClock, so cached results can be checked for age. The world is told when a node's effective
 * active state flips.
 */
#include "engine/Node.h"

#include <algorithm>

#include "engine/World.h"
#include "platform/Log.h"

namespace engine {

Node::~Node() = default;

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (active_ == active) return;
  // Compares the effective state, not the flag: under an inactive parent the flag changes but the
  // world is not notified.
  bool was = activeInHierarchy();
  active_ = active;
  ++detail::activeClock;
  bool now = activeInHierarchy();
  if (was != now && world()) world()->OnNodeActiveChanged(this, now);
}

Mat4 Node::localToWorld() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

// Matrix, rotation and scale of this node in one walk to the root.
static void WalkFrame(const Node& n, Mat4* m, Quat* rot, Vec3* scale) {
  Mat4 local = Mat4::TRS(n.localPosition(), n.localRotation(), n.localScale());
  if (!n.parent()) {
    *m = local;
    *rot = n.localRotation();
    *scale = n.localScale();
    return;
  }
  // The recursion first fills the outputs with the parent's frame; the local values are then
  // multiplied in on the right.
  WalkFrame(*n.parent(), m, rot, scale);
  *m = *m * local;
  *rot = *rot * n.localRotation();
  *scale = engine::Scale(*scale, n.localScale());
}

void Node::GetWorldPose(Vec3* pos, Quat* rot, Vec3* scale) const {
  if (!parent_) {
    *pos = localPosition_;
    *rot = localRotation_;
    *scale = localScale_;
    return;
  }
  Mat4 pm;
  Quat pr;
  Vec3 ps;
  // The rotation product is normalised once at the end, whereas rotation() normalises at each
  // level, so their last bits can differ.
  WalkFrame(*parent_, &pm, &pr, &ps);
  *pos = pm.TransformPoint(localPosition_);
  *rot = (pr * localRotation_).Normalized();
  *scale = engine::Scale(ps, localScale_);
}

Vec3 Node::position() const { return parent_ ? parent_->localToWorld().TransformPoint(localPosition_) : localPosition_; }

void Node::SetPosition(const Vec3& world) {
  localPosition_ = parent_ ? parent_->worldToLocal().TransformPoint(world) : world;
  Touch();
}

Quat Node::rotation() const { return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_; }

void Node::SetRotation(const Quat& world) {
  // World rotation is parent * local, so local is inverse(parent) * world.
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
  Touch();
}

Node::Frame Node::WorldFrame() const {
  Frame f;
  WalkFrame(*this, &f.matrix, &f.poseRotation, &f.scale);
  f.inverse = f.matrix.AffineInverse();
  // Held beside poseRotation because the two are rounded differently, and SetWorldPose has to
  // reproduce both readings exactly.
  f.rotation = rotation();
  return f;
}

Pose Node::SetWorldPose(const Vec3& position, const Quat& rotation, Pose* read) {
  if (parent_) return SetWorldPose(position, rotation, parent_->WorldFrame(), read);
  Touch();
  localPosition_ = position;
  localRotation_ = rotation;
  Pose p{localPosition_, localRotation_, localScale_};
  if (read) *read = p;
  return p;
}

Pose Node::SetWorldPose(const Vec3& position, const Quat& rotation, const Frame& parent, Pose* read) {
  Touch();
  // The same operations as SetPosition, SetRotation, position(), rotation()
  // and GetWorldPose, on the same parent values.
  localPosition_ = parent.inverse.TransformPoint(position);
  localRotation_ = (parent.rotation.Inverse() * rotation).Normalized();
  // Computed back from the stored local values instead of echoing the arguments, since the trip
  // through the inverse can alter the last bits.
  Pose pose{parent.matrix.TransformPoint(localPosition_), (parent.poseRotation * localRotation_).Normalized(),
            engine::Scale(parent.scale, localScale_)};
  if (read) *read = {pose.position, (parent.rotation * localRotation_).Normalized(), pose.scale};
  return pose;
}

Vec3 Node::lossyScale() const { return parent_ ? engine::Scale(parent_->lossyScale(), localScale_) : localScale_; }

// Under a parent scale of zero no local scale can restore the size, so the world value is used
// unchanged.
static float SafeDiv(float a, float b) { return b == 0 ? a : a / b; }

void Node::SetParent(Node* parent, bool keepWorld) {
  if (parent == parent_) return;
  // Starts at the new parent itself, so making a node its own parent is refused too.
  for (Node* p = parent; p; p = p->parent_) {
    if (p == this) {
      platform::LogError("ENGINE", "SetParent would make " + name_ + " its own ancestor; ignored");
      return;
    }
  }
  // These depend on the old parent chain and must be read before the links change.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  bool wasActive = activeInHierarchy();

  World* w = world();
  // A node is listed in exactly one place, its parent's children or the world's roots; a null
  // parent moves it to the roots.
  auto& oldList = parent_ ? parent_->children_ : w->roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  parent_ = parent;
  (parent_ ? parent_->children_ : w->roots_).push_back(this);
  // Needed even without keepWorld: the local values stay, but the world pose now follows another
  // parent.
  Touch();
  ++detail::activeClock;

  if (keepWorld) {
    SetPosition(pos);
    SetRotation(rot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // A world scale of 6 under a parent scale of 2 gives a local scale of 3.
    localScale_ = {SafeDiv(scale.x, ps.x), SafeDiv(scale.y, ps.y), SafeDiv(scale.z, ps.z)};
  }
  bool nowActive = activeInHierarchy();
  // Comes last, so the world sees the final links and transform.
  if (wasActive != nowActive) w->OnNodeActiveChanged(this, nowActive);
}

Node* Node::FindChild(std::string_view name) const {
  for (Node* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

Node* Node::FindInSubtree(std::string_view name) {
  // Searches depth first: a match deep under the first child wins over the second child itself.
  if (name_ == name) return this;
  for (Node* c : children_)
    if (Node* f = c->FindInSubtree(name)) return f;
  return nullptr;
}

void Node::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The node link and ownership are set before the world hears of the component. In a component's
  // constructor node() is still null.
  raw->node_ = this;
  components_.push_back(std::move(c));
  world()->OnAttached(raw);
}

}  // namespace engine
