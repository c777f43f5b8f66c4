#pragma once
// A ball: coloured (shows its colour) or grey (turns its own colour when it
// touches a coloured ball); watches for coming to rest once a challenge has no
// moves left.
#include <memory>

#include "engine/Visual.h"
#include "engine/physics/Physics.h"
#include "game/flow/SingletonComponent.h"

namespace game {

/// The flags a ball's list entry keeps after the ball is destroyed.
struct GemFlags {
  engine::Color SetColor{0, 0, 0, 0};
  bool IsEnable = false;
  bool IsEnter = false;
  bool IsFailed = false;
};

class GemController final : public SingletonComponent<GemController> {
 public:
  std::shared_ptr<GemFlags> flags = std::make_shared<GemFlags>();
  engine::Color& SetColor = flags->SetColor;
  bool& IsEnable = flags->IsEnable;
  bool& IsEnter = flags->IsEnter;
  bool& IsFailed = flags->IsFailed;
  engine::Ref<engine::Rigidbody> rigidBody;
  engine::Vec3 _lastPos;
  engine::Vec3 _nowPos;
  engine::Ref<engine::ShapeRenderer> meshRenderer;  // its colour is the material colour

  void Set_Ball_Color(bool isShow, engine::Color myColor);
  /// The colour's symbol on the ball while it is coloured and marks are on.
  void ShowMark(bool marksOn);
  /// A random push in the scene plane (z = forceZ), as one continuous force.
  void Add_Force_UpWard(float forceZ);
  /// One rest check (scheduled to repeat by a challenge pull).
  void Is_Moving_Or_Not();

  // Own creation step: joins the level's ball list (so it is never registered).
  void Awake() override;
  void Start() override;
  void OnCollisionEnter(const engine::Collision& c) override { Colour(c, true); }
  void OnCollisionStay(const engine::Collision& c) override { Colour(c, false); }
  void OnTriggerEnter(engine::Collider& other) override;
  const engine::MethodTable* Methods() const override;
  std::string_view TypeName() const override { return "GemController"; }

 private:
  void Colour(const engine::Collision& c, bool firstTouch);
};

/// Shows or hides the colour symbols on every live ball of the level.
void ShowColorMarks(bool marksOn);

/// The draw(draw(lo1, lo2), draw(hi1, hi2)) push factor, x 250.
float PushComponent(int lo1, int lo2, int hi1, int hi2);

}  // namespace game
