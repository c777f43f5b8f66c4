/*
 * Walks a world's node tree depth first and folds what it meets into a 64-bit hash, so frames can
 * be compared without keeping a copy of the scene. AddNode takes a node's transform, then its
 * components through AddComponent, then its children; list lengths go in ahead of the entries,
 * which makes the tree's structure part of the hash. Given a bodies list, the poses of rigid
 * bodies go there instead, and BodiesMoved compares two such lists with a tolerance.
 */
#include "frontend/SceneFingerprint.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/Camera.h"
#include "engine/Node.h"
#include "engine/Visual.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace frontend {

namespace {

// FNV-1a over 32-bit words: cheap, and good enough to tell frames apart.
class Hasher {
 public:
  void Add(std::uint32_t v) {
    h_ ^= v;
    h_ *= 0x100000001b3ull;
  }
  void Add(int v) { Add(static_cast<std::uint32_t>(v)); }
  void Add(bool v) { Add(v ? 1u : 0u); }
  void Add(float v) {
    // memcpy, not std::bit_cast: the browser build's libc++ 13 has no bit_cast.
    std::uint32_t bits;
    // The exact bits are hashed, so the smallest change of a value counts, and 0 and -0 differ.
    std::memcpy(&bits, &v, sizeof bits);
    Add(bits);
  }
  void Add(const engine::Vec2& v) { Add(v.x), Add(v.y); }
  void Add(const engine::Vec3& v) { Add(v.x), Add(v.y), Add(v.z); }
  void Add(const engine::Quat& q) { Add(q.x), Add(q.y), Add(q.z), Add(q.w); }
  void Add(const engine::Color& c) { Add(c.r), Add(c.g), Add(c.b), Add(c.a); }
  void Add(const std::string& s) {
    // The length keeps neighbouring strings apart: "ab", "c" would otherwise hash like "a", "bc".
    Add(static_cast<std::uint32_t>(s.size()));
    for (unsigned char c : s) Add(static_cast<std::uint32_t>(c));
  }
  template <class E>
    requires std::is_enum_v<E>
  void Add(E e) {
    Add(static_cast<int>(e));
  }
  std::uint64_t value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Types are matched exactly, not by inheritance: a component of a type not listed here, a subclass
// of a listed one included, adds only its enabled flag. A new drawn type needs its own branch.
void AddComponent(Hasher& h, const engine::Component& c) {
  h.Add(c.enabled());
  const std::type_info& t = typeid(c);
  if (t == typeid(engine::ShapeRenderer)) {
    const auto& s = static_cast<const engine::ShapeRenderer&>(c);
    h.Add(s.kind), h.Add(s.style), h.Add(s.color), h.Add(s.visible), h.Add(s.sprite), h.Add(s.mark);
    h.Add(static_cast<int>(s.polygon.size()));
    for (const auto& p : s.polygon) h.Add(p);
  } else if (t == typeid(engine::ParticleSystem)) {
    const auto& ps = static_cast<const engine::ParticleSystem&>(c);
    h.Add(static_cast<int>(ps.particles().size()));
    // Age is included, so an ageing particle changes the hash even when it stands still.
    for (const auto& p : ps.particles()) h.Add(p.position), h.Add(p.size), h.Add(p.color), h.Add(p.age), h.Add(p.life);
  } else if (t == typeid(engine::RectTransform)) {
    const auto& r = static_cast<const engine::RectTransform&>(c);
    h.Add(r.anchorMin), h.Add(r.anchorMax), h.Add(r.pivot), h.Add(r.anchoredPosition), h.Add(r.sizeDelta);
  } else if (t == typeid(engine::Image)) {
    const auto& i = static_cast<const engine::Image&>(c);
    h.Add(i.color), h.Add(i.sprite), h.Add(i.fillAmount), h.Add(i.filled), h.Add(i.fillMethod), h.Add(i.cornerRadius);
  } else if (t == typeid(engine::Text)) {
    const auto& x = static_cast<const engine::Text&>(c);
    h.Add(x.text), h.Add(x.fontSize), h.Add(x.color), h.Add(x.alignment), h.Add(x.bold), h.Add(x.bestFit);
    h.Add(x.minSize), h.Add(x.autoSize);
  } else if (t == typeid(engine::Button)) {
    const auto& b = static_cast<const engine::Button&>(c);
    h.Add(b.interactable), h.Add(b.pressed);
  } else if (t == typeid(engine::Slider)) {
    const auto& s = static_cast<const engine::Slider&>(c);
    h.Add(s.minValue), h.Add(s.maxValue), h.Add(s.value), h.Add(s.fillColor), h.Add(s.backColor);
  } else if (t == typeid(engine::Canvas)) {
    h.Add(static_cast<const engine::Canvas&>(c).sortingOrder);
  } else if (t == typeid(engine::Camera)) {
    const auto& cam = static_cast<const engine::Camera&>(c);
    h.Add(cam.orthographicSize), h.Add(cam.backgroundColor);
  }
}

void AddNode(Hasher& h, const engine::Node& n, std::vector<float>* bodies) {
  h.Add(n.activeSelf());
  if (!n.activeSelf()) return;  // nothing below an inactive node is drawn
  if (bodies && n.GetComponent<engine::Rigidbody>()) {
    const engine::Vec3 p = n.localPosition();
    // A disc is drawn upright whatever its spin (a rolling ball looks the same);
    // elsewhere rotation counts ten times: a turned pin's far end moves further.
    const auto* shape = n.GetComponent<engine::ShapeRenderer>();
    // Only a disc without children may ignore its spin, because children are carried round by
    // their parent's rotation.
    const bool round = shape && shape->kind == engine::ShapeKind::Disc && n.childCount() == 0;
    const engine::Quat q = round ? engine::Quat::Identity() : n.localRotation();
    // Seven numbers per body. Against the default tolerance of 0.01 the factor 10 lets a
    // quaternion component change by 0.001, which for an upright body is a turn of about 0.002
    // radians.
    bodies->insert(bodies->end(), {p.x, p.y, p.z, q.x * 10, q.y * 10, q.z * 10, q.w * 10});
  } else {
    h.Add(n.localPosition()), h.Add(n.localRotation());
  }
  // Scale stays in the hash for bodies too, so a body that grows or shrinks changes it without any
  // tolerance.
  h.Add(n.localScale());
  h.Add(static_cast<int>(n.components().size()));
  for (const auto& c : n.components()) AddComponent(h, *c);
  h.Add(n.childCount());
  for (const engine::Node* child : n.children()) AddNode(h, *child, bodies);
}

}  // namespace

// The screen size and the source of the sprite images are not hashed, so equal values mean equal
// pictures only while those stay the same. The bodies list is cleared first and can be reused from
// frame to frame.
std::uint64_t SceneFingerprint(const engine::World& world, std::vector<float>* bodies) {
  Hasher h;
  if (bodies) bodies->clear();
  h.Add(static_cast<int>(world.roots().size()));
  for (const engine::Node* root : world.roots()) AddNode(h, *root, bodies);
  return h.value();
}

// Lists are compared entry by entry, so a different number of bodies counts as movement at once.
// The drawn list should stay that of the last frame shown, not the last one checked: a creep of
// 0.004 per frame then passes 0.01 on the third frame instead of never.
bool BodiesMoved(const std::vector<float>& drawn, const std::vector<float>& now, float tolerance) {
  if (drawn.size() != now.size()) return true;
  for (std::size_t i = 0; i < now.size(); ++i)
    if (std::fabs(now[i] - drawn[i]) > tolerance) return true;
  return false;
}

}  // namespace frontend
