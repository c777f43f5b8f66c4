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
  bool was = activeInHierarchy();
  active_ = active;
  bool now = activeInHierarchy();
  if (was != now && world()) world()->OnNodeActiveChanged(this, now);
}

Mat4 Node::localToWorld() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

// Matrix, rotation and scale of this node in one walk to the root.
static void WorldFrame(const Node& n, Mat4* m, Quat* rot, Vec3* scale) {
  Mat4 local = Mat4::TRS(n.localPosition(), n.localRotation(), n.localScale());
  if (!n.parent()) {
    *m = local;
    *rot = n.localRotation();
    *scale = n.localScale();
    return;
  }
  WorldFrame(*n.parent(), m, rot, scale);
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
  WorldFrame(*parent_, &pm, &pr, &ps);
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
  localRotation_ = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
  Touch();
}

Pose Node::SetWorldPose(const Vec3& position, const Quat& rotation, Pose* read) {
  Touch();
  if (!parent_) {
    localPosition_ = position;
    localRotation_ = rotation;
    Pose p{localPosition_, localRotation_, localScale_};
    if (read) *read = p;
    return p;
  }
  // The parent's matrix is the same product as its localToWorld(); its
  // rotation() (normalised at every level) is what SetRotation and rotation()
  // use, the plain product is what GetWorldPose uses.
  Mat4 pm;
  Quat poseParentRot;
  Vec3 ps;
  WorldFrame(*parent_, &pm, &poseParentRot, &ps);
  Quat pr = parent_->rotation();
  localPosition_ = pm.AffineInverse().TransformPoint(position);
  localRotation_ = (pr.Inverse() * rotation).Normalized();
  Pose pose{pm.TransformPoint(localPosition_), (poseParentRot * localRotation_).Normalized(), engine::Scale(ps, localScale_)};
  if (read) *read = {pose.position, (pr * localRotation_).Normalized(), pose.scale};
  return pose;
}

Vec3 Node::lossyScale() const { return parent_ ? engine::Scale(parent_->lossyScale(), localScale_) : localScale_; }

static float SafeDiv(float a, float b) { return b == 0 ? a : a / b; }

void Node::SetParent(Node* parent, bool keepWorld) {
  if (parent == parent_) return;
  for (Node* p = parent; p; p = p->parent_) {
    if (p == this) {
      platform::LogError("ENGINE", "SetParent would make " + name_ + " its own ancestor; ignored");
      return;
    }
  }
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  bool wasActive = activeInHierarchy();

  World* w = world();
  auto& oldList = parent_ ? parent_->children_ : w->roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  parent_ = parent;
  (parent_ ? parent_->children_ : w->roots_).push_back(this);
  Touch();

  if (keepWorld) {
    SetPosition(pos);
    SetRotation(rot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    localScale_ = {SafeDiv(scale.x, ps.x), SafeDiv(scale.y, ps.y), SafeDiv(scale.z, ps.z)};
  }
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) w->OnNodeActiveChanged(this, nowActive);
}

Node* Node::FindChild(std::string_view name) const {
  for (Node* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

Node* Node::FindInSubtree(std::string_view name) {
  if (name_ == name) return this;
  for (Node* c : children_)
    if (Node* f = c->FindInSubtree(name)) return f;
  return nullptr;
}

void Node::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->node_ = this;
  components_.push_back(std::move(c));
  world()->OnAttached(raw);
}

}  // namespace engine
