// The first-time tip card: a dark card over the upper part of the level on a
// light veil that takes every press, so the tap that dismisses it pulls no pin.
// With colour symbols on, a row under the words shows the level's colours with
// their symbols (FirstTips picks and places the chips).
#include <cmath>

#include "engine/Templates.h"
#include "engine/ui/Animator.h"
#include "game/play/BallColours.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/UiKit.h"
#include "game/scene/UtilityPopups.h"

namespace game::scene {

using engine::Node;
namespace pal = ui::palette;

namespace {

constexpr float kVeilAlpha = 0.25f;
constexpr float kPanelAlpha = 0.92f;
constexpr float kFadeIn = 0.25f;

Node* Build(engine::World&, Node* parent) {
  Node* root = ui::Fill(parent, "TipCard");
  auto* veil = ui::AddImage(root, {0, 0, 0, kVeilAlpha});
  root->AddComponent<engine::Button>();
  // Below the middle: the pieces a tip explains mostly start high in the level.
  Node* panel = ui::Rect(root, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -230}, {900, 460});
  auto* card = ui::AddImage(panel, {0.1f, 0.1f, 0.14f, kPanelAlpha}, 50, false);
  auto* title = ui::Label(panel, "Title", "", 70, pal::kGold, {0.5f, 1}, {0, -65}, {800, 90});
  title->bestFit = true;
  // The body wraps inside its box rather than shrinking out of reading size.
  auto* body = ui::Label(panel, "Body", "", 44, pal::kWhite, {0.5f, 0.5f}, {0, -5}, {800, 230}, false);
  body->autoSize = false;
  auto* hint = ui::Label(panel, "TapTxt", "Tap to play", 38, {1, 1, 1, 0.7f}, {0.5f, 0}, {0, 50}, {600, 60}, false);

  // One chip per ball colour, as balls look in play: a light rim, the colour, its symbol.
  Node* marks = ui::Rect(panel, "Marks", {0.5f, 0}, {0.5f, 0}, {0, 140}, {800, 110});
  for (const BallColour& b : kBallColours) {
    Node* chip = ui::Rect(marks, std::string("Mark_") + b.name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 110});
    Node* rim = ui::Rect(chip, "Rim", {0.5f, 1}, {0.5f, 1}, {0, -35}, {70, 70});
    ui::AddImage(rim, pal::kWhite, 35, false);
    Node* disc = ui::Rect(rim, "Ball", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {60, 60});
    ui::AddImage(disc, b.color, 30, false);
    Node* symbol = ui::Rect(disc, "Symbol", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {38, 38});
    ui::AddImage(symbol, pal::kInk, 0, false)->sprite = std::string("icon/mark-") + engine::ShapeMarkName(b.mark);
    std::string name = b.name;
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    ui::Label(chip, "Name", name, 28, pal::kWhite, {0.5f, 0}, {0, 14}, {120, 34}, false);
  }
  marks->SetActive(false);

  // Fades in; a tap is taken at once, the fade is only looks.
  auto* anim = root->AddComponent<engine::Animator>();
  engine::Ref<engine::Image> veilRef(veil), cardRef(card);
  engine::Ref<engine::Text> titleRef(title), bodyRef(body), hintRef(hint);
  engine::Ref<Node> marksRef(marks);
  auto pose = [veilRef, cardRef, titleRef, bodyRef, hintRef, marksRef](float t) {
    const float k = std::fmin(1.0f, t / kFadeIn);
    // The chips are opaque: they fade in with the words.
    if (Node* m = marksRef.get())
      for (Node* chip : m->children())
        for (Node* part : {chip->FindChild("Rim"), chip->FindChild("Name")}) {
          if (!part) continue;
          if (auto* x = part->GetComponent<engine::Text>()) x->color.a = k;
          for (Node* n = part; n; n = n->children().empty() ? nullptr : n->children().front())
            if (auto* img = n->GetComponent<engine::Image>()) img->color.a = k;
        }
    if (auto* v = veilRef.get()) v->color.a = kVeilAlpha * k;
    if (auto* c = cardRef.get()) c->color.a = kPanelAlpha * k;
    if (auto* x = titleRef.get()) x->color.a = k;
    if (auto* x = bodyRef.get()) x->color.a = k;
    if (auto* x = hintRef.get()) x->color.a = 0.7f * k;
  };
  anim->AddClip({"Show", kFadeIn, false, pose, {}});
  anim->defaultClip = "Show";
  pose(0);
  return root;
}

}  // namespace

void RegisterTipCard() { engine::Templates().Register(kTipCard, Build); }

}  // namespace game::scene
