// The toast: a dark pill near the bottom that slides up as it fades in, holds,
// fades out, and removes itself.
#include <algorithm>

#include "engine/Templates.h"
#include "engine/ui/Animator.h"
#include "game/popups/ToastController.h"
#include "game/scene/SceneKeys.h"
#include "game/scene/UiKit.h"
#include "game/scene/UtilityPopups.h"

namespace game::scene {

using engine::Node;
namespace pal = ui::palette;

namespace {

constexpr float kRestY = 350;   // its bottom edge above the screen's: clear of the home buttons
constexpr float kTextWidth = 760;
constexpr float kSlide = 70;    // how far below its rest it starts
constexpr float kPillAlpha = 0.88f;

float EaseOut(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return 1 - (1 - t) * (1 - t) * (1 - t);
}

Node* Build(engine::World&, Node* parent) {
  Node* root = ui::Rect(parent, "Toast", {0.5f, 0}, {0.5f, 0}, {0, kRestY}, {820, 100}, {0.5f, 0});
  auto* pill = ui::AddImage(root, {0.1f, 0.1f, 0.12f, kPillAlpha}, 50, false);
  auto* toast = root->AddComponent<ToastController>();
  auto* text = ui::Label(root, "Message", "", 48, pal::kWhite, {0.5f, 0.5f}, {0, 0}, {kTextWidth, 84});
  text->bestFit = true;
  toast->messageText = text;

  auto* anim = root->AddComponent<engine::Animator>();
  engine::Ref<ToastController> self(toast);
  engine::Ref<engine::Image> pillRef(pill);
  engine::Ref<engine::Text> textRef(text);
  engine::Ref<engine::RectTransform> rect(root->GetComponent<engine::RectTransform>());
  constexpr float kLength = kToastIn + kToastHold + kToastOut;
  auto pose = [pillRef, textRef, rect](float t) {
    float in = EaseOut(t / kToastIn);
    float out = std::clamp((t - kToastIn - kToastHold) / kToastOut, 0.0f, 1.0f);
    float alpha = in * (1 - out);
    if (auto* r = rect.get()) r->anchoredPosition.y = kRestY - kSlide * (1 - in);
    if (auto* p = pillRef.get()) p->color.a = kPillAlpha * alpha;
    if (auto* m = textRef.get()) m->color.a = alpha;
  };
  // The text is set just after the toast is made; it is laid out on the first frame.
  auto fit = [textRef, rect] {
    auto* m = textRef.get();
    auto* r = rect.get();
    if (!m || !r || m->preferredWidth() <= kTextWidth) return;
    // A long message wraps onto two lines rather than shrinking out of reading size.
    m->bestFit = false;
    m->autoSize = false;
    m->fontSize = 44;
    r->SetHeight(170);
    if (auto* own = m->node()->GetComponent<engine::RectTransform>()) own->SetHeight(150);
  };
  anim->AddClip({"Show", kLength, false, pose, {{0.0f, fit}, {kLength, [self] {
                                                   if (auto* s = self.get()) s->ToastDisable();
                                                 }}}});
  anim->defaultClip = "Show";
  pose(0);  // invisible until its first frame, not a flash at full strength
  return root;
}

}  // namespace

void RegisterToast() { engine::Templates().Register(kToast, Build); }

}  // namespace game::scene
