/*
 * Builds the physical pieces of a level and registers each builder under its template key. A
 * builder makes a node under the given parent, adds colliders, then the controller that gives the
 * piece its behaviour, and a shape to draw it. Balls and bombs are rigid bodies, while the basket
 * and pins are kinematic and move only when told to. Colliders are sized in the node's own units,
 * so a node's scale resizes them too. Tags such as "Ball", "Bomb", "Basket" and "Ring" mark nodes
 * for code that looks at them by tag.
 */
#include "game/scene/LevelPieces.h"

#include "engine/Templates.h"
#include "engine/Visual.h"
#include "engine/World.h"
#include "engine/physics/Physics.h"
#include "game/play/BasketController.h"
#include "game/play/FinishLineController.h"
#include "game/play/GemController.h"
#include "game/play/Hazards.h"
#include "game/play/StickController.h"
#include "game/play/TutorialController.h"
#include "game/play/BallColours.h"
#include "game/scene/SceneKeys.h"

namespace game::scene {

using engine::Node;
using engine::World;
using engine::physics::BoxChildDef;

namespace {

// Returns the renderer so that a caller can store it in a controller or, as the basket does, add
// an outline.
engine::ShapeRenderer* Shape(Node* n, engine::ShapeKind kind, engine::ShapeStyle style, engine::Color color) {
  auto* s = n->AddComponent<engine::ShapeRenderer>();
  s->kind = kind;
  s->style = style;
  s->color = color;
  return s;
}

// White asks the renderer for the style's own colour.
constexpr engine::Color kStyleColour{1, 1, 1, 1};
// Shared by walls and joints, so that they stay the same colour where they meet.
constexpr engine::Color kWall = kStyleColour;
constexpr engine::Color kMetal = kStyleColour;

Node* Gem(World& w, Node* parent) {
  Node* n = w.CreateNode("Gem", parent);
  n->SetTag("Ball");
  auto* body = n->AddComponent<engine::Rigidbody>();
  // Keeps the ball in the level's plane: it can move in x and y and spin about z, but not drift in
  // depth or tip over.
  body->SetConstraints(engine::RigidbodyConstraints::PositionZ | engine::RigidbodyConstraints::RotationX |
                       engine::RigidbodyConstraints::RotationY);
  auto* col = n->AddComponent<engine::SphereCollider>();
  col->radius = 0.5f;
  col->friction = 0.4f;
  auto* gem = n->AddComponent<GemController>();
  gem->rigidBody = body;
  gem->meshRenderer = Shape(n, engine::ShapeKind::Disc, engine::ShapeStyle::Ball, kGreyBall);
  return n;
}

// Moves under the same constraints as a ball, but leaves the collider's friction at its default
// and carries its own tag.
Node* Bomb(World& w, Node* parent) {
  Node* n = w.CreateNode("Bomb", parent);
  n->SetTag("Bomb");
  auto* body = n->AddComponent<engine::Rigidbody>();
  body->SetConstraints(engine::RigidbodyConstraints::PositionZ | engine::RigidbodyConstraints::RotationX |
                       engine::RigidbodyConstraints::RotationY);
  n->AddComponent<engine::SphereCollider>()->radius = 0.5f;
  auto* bomb = n->AddComponent<BombController>();
  bomb->meshRenderer = Shape(n, engine::ShapeKind::Disc, engine::ShapeStyle::Bomb, {0.16f, 0.16f, 0.20f, 1});
  return n;
}

// The solid U holds the balls, and two trigger children sense them: a thin ring at the mouth and a
// larger zone inside. As children they follow the basket when it moves.
Node* Basket(World& w, Node* parent) {
  Node* n = w.CreateNode("Basket", parent);
  n->SetTag("Basket");
  // A U of three boxes in unit space: it holds balls stably and can move as a body.
  auto* mesh = n->AddComponent<engine::MeshCollider>();
  mesh->kinematic = true;
  // Each part gives half sizes, then its centre. The floor runs from -0.44 - 0.06 = -0.5 up to
  // -0.38, and the side walls have their inner faces at x = -0.38 and 0.38.
  mesh->parts = {BoxChildDef{{0.5f, 0.06f, 0.5f}, {0, -0.44f, 0}, {}},
                 BoxChildDef{{0.06f, 0.5f, 0.5f}, {-0.44f, 0, 0}, {}},
                 BoxChildDef{{0.06f, 0.5f, 0.5f}, {0.44f, 0, 0}, {}}};
  auto* look = Shape(n, engine::ShapeKind::Polygon, engine::ShapeStyle::Basket, {0.95f, 0.55f, 0.25f, 1});
  // The drawn outline uses the same 0.5 and 0.38 edges as the collider parts; change both
  // together, or balls will seem to rest on nothing.
  look->polygon = {{-0.5f, 0.5f}, {-0.38f, 0.5f}, {-0.38f, -0.38f}, {0.38f, -0.38f},
                   {0.38f, 0.5f}, {0.5f, 0.5f},   {0.5f, -0.5f},    {-0.5f, -0.5f}};
  n->AddComponent<BasketController>();

  Node* ring = w.CreateNode("Ring", n);
  ring->SetTag("Ring");
  ring->SetLocalPosition({0, 0.42f, 0});
  auto* ringBox = ring->AddComponent<engine::BoxCollider>();
  // Spans the 0.76 between the inner faces and y 0.36 to 0.48, just under the rim at 0.5, so a
  // ball dropping in meets it before the finish zone.
  ringBox->size = {0.76f, 0.12f, 1};
  ringBox->isTrigger = true;
  ringBox->kinematic = true;

  Node* finish = w.CreateNode("FinishLine", n);
  finish->SetLocalPosition({0, -0.05f, 0});
  auto* finishBox = finish->AddComponent<engine::BoxCollider>();
  // Reaches from y -0.40 to 0.30: slightly into the floor, so resting balls are inside it, and
  // short of the ring above.
  finishBox->size = {0.76f, 0.7f, 1};
  finishBox->isTrigger = true;
  finishBox->kinematic = true;
  finish->AddComponent<FinishLineController>();
  return n;
}

Node* Pin(World& w, Node* parent) {
  Node* n = w.CreateNode("Pin", parent);
  auto* box = n->AddComponent<engine::BoxCollider>();
  // Balls cannot push a pin aside; it holds them until its controller moves it.
  box->kinematic = true;
  n->AddComponent<StickController>();
  Shape(n, engine::ShapeKind::Box, engine::ShapeStyle::Pin, kMetal);
  return n;
}

Node* PinHandle(World& w, Node* parent) {
  Node* n = w.CreateNode("Handle", parent);
  auto* box = n->AddComponent<engine::BoxCollider>();
  // A tap target only: it never stops balls.
  box->size = {1.6f, 1.6f, 1};
  box->isTrigger = true;
  box->kinematic = true;
  n->AddComponent<PinHandleController>();
  Shape(n, engine::ShapeKind::Disc, engine::ShapeStyle::Handle, kStyleColour);
  // The scale enlarges the tap box along with the disc: 1.6 * 1.3 = 2.08 units a side under an
  // unscaled parent.
  n->SetLocalScale({1.3f, 1.3f, 1.3f});
  return n;
}

// Makes a one-shot burst that plays on start and removes itself when done. The slowest particles
// get 0.4 of the given speed: 16 gives a range of 6.4 to 16.
Node* Effect(World& w, Node* parent, const char* name, std::vector<engine::Color> colors, int count, float speed) {
  Node* n = w.CreateNode(name, parent);
  auto* p = n->AddComponent<engine::ParticleSystem>();
  p->colors = std::move(colors);
  p->burstCount = count;
  p->speedMin = speed * 0.4f;
  p->speedMax = speed;
  p->gravity = -12;
  p->duration = 0.1f;
  p->playOnStart = true;
  p->destroyWhenDone = true;
  return n;
}

}  // namespace

void RegisterLevelPieces() {
  auto& t = engine::Templates();
  t.Register(kWallJoint, [](World& w, Node* parent) {
    Node* n = w.CreateNode("Joint", parent);
    // Round, as drawn: a square joint's flat top is a ledge where a slow ball
    // stops at a convex corner (the top of a funnel neck, a wall's free end).
    // Its radius is the wall's half thickness, so it meets the wall's faces.
    n->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    Shape(n, engine::ShapeKind::Disc, engine::ShapeStyle::Joint, kWall);
    return n;
  });
  t.Register(kWallPiece, [](World& w, Node* parent) {
    Node* n = w.CreateNode("Wall", parent);
    n->AddComponent<engine::BoxCollider>();
    Shape(n, engine::ShapeKind::Box, engine::ShapeStyle::Wall, kWall);
    return n;
  });
  t.Register(kSpikeBlock, [](World& w, Node* parent) {
    Node* n = w.CreateNode("Spikes", parent);
    n->AddComponent<engine::BoxCollider>();
    n->AddComponent<SpikesController>();
    Shape(n, engine::ShapeKind::Box, engine::ShapeStyle::Spikes, kStyleColour);
    return n;
  });
  t.Register(kBomb, Bomb);
  t.Register(kBasket, Basket);
  // All gem keys build the same grey ball, so any difference between them has to be applied after
  // creation.
  for (const char* key : kGems) t.Register(key, Gem);
  t.Register(kPin, Pin);
  t.Register(kPinHandle, PinHandle);
  t.Register(kHand, [](World& w, Node* parent) {
    Node* n = w.CreateNode("HintHand", parent);
    n->AddComponent<TutorialController>();
    // Scales the glove's offset as well: half a unit down becomes 1.1, still half the enlarged
    // box, so the fingertip stays on the point.
    n->SetLocalScale({2.2f, 2.2f, 1});
    // The glove's fingertip is the top centre of its box: lowering the box by
    // half puts the fingertip on the hint point the hand is placed at.
    Node* glove = w.CreateNode("Glove", n);
    glove->SetLocalPosition({0, -0.5f, 0});
    Shape(glove, engine::ShapeKind::Box, engine::ShapeStyle::Hand, kStyleColour);
    return n;
  });
  t.Register(kBombExplosion, [](World& w, Node* parent) {
    return Effect(w, parent, "BombExplosion", {{1, 0.55f, 0.1f, 1}, {1, 0.85f, 0.2f, 1}, {0.9f, 0.2f, 0.1f, 1}}, 60, 16);
  });
  t.Register(kBallBurst, [](World& w, Node* parent) {
    return Effect(w, parent, "BallBurst", {{0.7f, 0.7f, 0.72f, 1}, {1, 1, 1, 1}}, 16, 6);
  });
}

}  // namespace game::scene
