/*
 * Builds the node trees of the advert loader and the test-advert overlay in code. BuildAdOverlay
 * creates the canvas root and its TestAdOverlay component first; two helpers then hang the banner
 * and the full-screen advert under that root and write the widgets they make into the component's
 * fields. Presses travel the other way: the button closures hold an engine::Ref to the overlay and
 * call its handlers only while it exists. The panels are left inactive, with some labels empty,
 * for other code to fill and show. Some node names are also looked up by Autoplay, so they are
 * more than labels.
 */
#include "game/scene/AdScreens.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Animator.h"
#include "game/ads/AdLoaderPanelController.h"
#include "game/ads/BannerBand.h"
#include "game/ads/TestAdOverlay.h"
#include "game/play/DecorRate.h"
#include "game/scene/UiKit.h"

namespace game::scene {

using engine::Node;
namespace pal = ui::palette;

namespace {

// Fully opaque, so the game does not show through behind the advert; the loader's cover, at alpha
// 0.62, only dims it.
constexpr engine::Color kAdBackdrop{0.07f, 0.08f, 0.13f, 1};
constexpr engine::Color kAdCard{0.16f, 0.24f, 0.46f, 1};
constexpr engine::Color kBannerFace{0.97f, 0.97f, 0.99f, 1};
constexpr engine::Color kBannerEdge{0.78f, 0.80f, 0.86f, 1};
constexpr engine::Color kMuted{0.45f, 0.48f, 0.56f, 1};

// Equal anchors keep the size fixed at d by d whatever the parent's size, and a corner radius of
// half that turns the square into a circle.
Node* Disc(Node* parent, const char* name, engine::Vec2 anchor, engine::Vec2 pos, float d, engine::Color c) {
  Node* n = ui::Rect(parent, name, anchor, anchor, pos, {d, d});
  ui::AddImage(n, c, d / 2, false);
  return n;
}

engine::Text* LeftLabel(Node* parent, const char* name, const char* text, int size, engine::Color c, engine::Vec2 pos,
                        engine::Vec2 box, bool bold) {
  auto* t = ui::Label(parent, name, text, size, c, {0, 0.5f}, pos, box, bold);
  // A pivot at the left middle makes pos the left edge of the box instead of its centre. With x =
  // 140 and a box 620 wide, the banner texts run from 140 to 760, clear of the badge on their
  // left.
  t->node()->GetComponent<engine::RectTransform>()->pivot = {0, 0.5f};
  t->alignment = engine::TextAlign::Left;
  t->bestFit = true;
  return t;
}

void BuildBanner(Node* root, TestAdOverlay& overlay) {
  // Anchored to both bottom corners, the strip follows the parent's width; with the pivot on the
  // bottom edge it grows upwards by kBannerBand.
  Node* strip = ui::Rect(root, "AdBanner", {0, 0}, {1, 0}, {0, 0}, {0, kBannerBand}, {0.5f, 0});
  ui::AddImage(strip, kBannerFace);  // a press on the banner stays on the banner
  Node* edge = ui::Rect(strip, "Edge", {0, 1}, {1, 1}, {0, 0}, {0, 4}, {0.5f, 1});
  ui::AddImage(edge, kBannerEdge, 0, false);
  Node* badge = ui::Rect(strip, "AdBadge", {0, 0.5f}, {0, 0.5f}, {74, 0}, {92, 60});
  ui::AddImage(badge, pal::kGold, 14, false);
  ui::Label(badge, "Text", "Ad", 38, pal::kInk, {0.5f, 0.5f}, {0, 0}, {92, 60});
  overlay.bannerTitle = LeftLabel(strip, "BannerTitle", "Test banner", 40, pal::kInk, {140, 20}, {620, 56}, true);
  overlay.bannerUnit = LeftLabel(strip, "BannerUnit", "", 30, kMuted, {140, -28}, {620, 44}, false);
  engine::Ref<TestAdOverlay> self(&overlay);
  auto* open = ui::MakeButton(
      strip, "Open", "OPEN", pal::kBlue, {1, 0.5f}, {-120, 0}, {190, 84},
      [self] {
        if (self) self->On_Banner_Open_Click();
      },
      40);
  // Half of the button's height of 84, which gives it fully round ends.
  if (auto* img = open->node()->GetComponent<engine::Image>()) img->cornerRadius = 42;
  overlay.banner = strip;
  overlay.bannerRect = strip->GetComponent<engine::RectTransform>();
  strip->SetActive(false);
}

void BuildFullScreen(Node* root, TestAdOverlay& overlay) {
  engine::Ref<TestAdOverlay> self(&overlay);
  // Autoplay looks for this node by name to tell that an advert is up. Under another name, the
  // time an advert runs would count towards its stuck limit.
  Node* full = ui::Fill(root, "AdFullScreen");
  ui::AddImage(full, kAdBackdrop);  // takes every press while the advert is up

  // Top bar: the test tag, the countdown, and the close or skip control.
  Node* tag = ui::Rect(full, "TestAdTag", {0, 1}, {0, 1}, {150, -110}, {210, 76});
  ui::AddImage(tag, pal::kGold, 38, false);
  overlay.tagTxt = ui::Label(tag, "Text", "Test Ad", 38, pal::kInk, {0.5f, 0.5f}, {0, 0}, {210, 76});
  Node* pill = ui::Rect(full, "AdCountdown", {0.5f, 1}, {0.5f, 1}, {0, -110}, {400, 76});
  overlay.countdownPill = ui::AddImage(pill, {0, 0, 0, 0.45f}, 38, false);
  overlay.countdownTxt = ui::Label(pill, "Text", "", 38, pal::kWhite, {0.5f, 0.5f}, {0, 0}, {380, 70});

  // Autoplay closes an advert by pressing the button with this name, so a rename has to be made in
  // both places.
  auto* close = ui::MakeButton(
      full, "AdCloseBtn", "\xE2\x9C\x95", {0.93f, 0.94f, 0.97f, 1}, {1, 1}, {-100, -110}, {110, 110},
      [self] {
        if (self) self->On_Close_Btn_Click();
      },
      56);
  if (auto* cap = close->node()->FindChild("Caption")) cap->GetComponent<engine::Text>()->color = pal::kInk;
  overlay.closeBtn = close->node();
  // Sits in the same top right corner as the close button, and the two overlap if both are active
  // at once.
  auto* skip = ui::MakeButton(
      full, "AdSkipBtn", "SKIP", {1, 1, 1, 0.18f}, {1, 1}, {-130, -110}, {200, 96},
      [self] {
        if (self) self->On_Skip_Btn_Click();
      },
      40);
  overlay.skipBtn = skip->node();

  // The advert itself: a card that reports clicks.
  Node* card = ui::Rect(full, "AdBody", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {920, 1160});
  ui::AddImage(card, kAdCard, 56);
  card->AddComponent<engine::Button>()->AddListener([self] {
    if (self) self->On_Ad_Click();
  });
  Node* art = ui::Rect(card, "Art", {0.5f, 1}, {0.5f, 1}, {0, -300}, {760, 440});
  ui::AddImage(art, {0.24f, 0.36f, 0.66f, 1}, 40, false);
  Disc(art, "BallA", {0.5f, 0.5f}, {-190, 40}, 170, {0.95f, 0.33f, 0.38f, 1});
  Disc(art, "BallB", {0.5f, 0.5f}, {0, 90}, 130, pal::kGold);
  Disc(art, "BallC", {0.5f, 0.5f}, {170, 20}, 190, {0.35f, 0.80f, 0.98f, 1});
  Node* basket = ui::Rect(art, "Basket", {0.5f, 0}, {0.5f, 0}, {0, 70}, {460, 70});
  ui::AddImage(basket, pal::kAccent, 35, false);
  overlay.titleTxt = ui::Label(card, "AdTitle", "", 64, pal::kWhite, {0.5f, 0.5f}, {0, -90}, {840, 100});
  overlay.titleTxt->bestFit = true;
  overlay.networkTxt =
      ui::Label(card, "AdNetwork", "", 44, {0.80f, 0.86f, 1, 1}, {0.5f, 0.5f}, {0, -190}, {840, 70}, false);
  overlay.unitTxt =
      ui::Label(card, "AdUnit", "", 34, {0.66f, 0.74f, 0.92f, 1}, {0.5f, 0.5f}, {0, -260}, {840, 60}, false);
  overlay.unitTxt->bestFit = true;
  // Has no button of its own: the listener on the card around it reports the click, so a press on
  // the picture or the texts counts the same as one here.
  Node* cta = ui::Rect(card, "Install", {0.5f, 0}, {0.5f, 0}, {0, 130}, {520, 130});
  ui::AddImage(cta, pal::kGreen, 65, false);
  ui::Label(cta, "Text", "INSTALL", 60, pal::kWhite, {0.5f, 0.5f}, {0, 0}, {520, 130});

  // Bottom: how far the view has run, and what closing now means.
  Node* bar = ui::Rect(full, "AdProgress", {0.5f, 0}, {0.5f, 0}, {0, 190}, {860, 24});
  auto* slider = bar->AddComponent<engine::Slider>();
  slider->fillColor = pal::kGold;
  slider->backColor = {1, 1, 1, 0.16f};
  overlay.progress = slider;
  overlay.hintTxt = ui::Label(full, "AdHint", "", 38, {0.78f, 0.80f, 0.88f, 1}, {0.5f, 0}, {0, 120}, {900, 60}, false);

  overlay.fullScreen = full;
  full->SetActive(false);
}

}  // namespace

Node* BuildAdLoader(Node* parent) {
  Node* loader = ui::Fill(parent, "AdLoader");
  ui::AddImage(loader, {0, 0, 0, 0.62f});  // covers the screen while the video is fetched
  Node* card = ui::Rect(loader, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 460});
  ui::AddImage(card, pal::kPanel, 56, false);
  // Three dots that light up in turn while the panel waits.
  auto* spin = loader->AddComponent<engine::Animator>();
  // The clip's closure captures this vector by copy, because it runs long after this function has
  // returned.
  std::vector<engine::Ref<engine::Image>> dots;
  // The offsets (i - 1) * 90 give -90, 0 and 90, so the row is centred on the card with gaps of 34
  // between dots 56 wide.
  for (int i = 0; i < 3; ++i)
    dots.emplace_back(Disc(card, "Dot", {0.5f, 1}, {static_cast<float>(i - 1) * 90, -140}, 56, pal::kAccent)
                          ->GetComponent<engine::Image>());
  spin->AddClip({"Spin",
                 1.2f,
                 true,
                 [dots](float t) {
                   for (std::size_t i = 0; i < dots.size(); ++i) {
                     if (!dots[i]) continue;
                     // Each dot runs a third of a cycle behind the one before it. Adding 1 keeps
                     // the fmod argument positive, since fmod of a negative number is negative. At
                     // t = 0.6 the phases are 0.5, 0.167 and 0.833.
                     float phase = std::fmod(t / 1.2f - static_cast<float>(i) / 3.0f + 1.0f, 1.0f);
                     // Alpha falls from 1 to 0.25 over the first 0.4 of the phase and then rests
                     // there. For the phases 0.5, 0.167 and 0.833 it is 0.25, about 0.69 and 0.25,
                     // so the middle dot is lit.
                     dots[i]->color.a = 0.25f + 0.75f * std::max(0.0f, 1.0f - phase * 2.5f);
                   }
                 },
                 {},
                 kDecorPosesPerSecond});
  // Has to match the name given to the clip above.
  spin->defaultClip = "Spin";
  ui::Label(card, "Text", "Loading advert...", 56, pal::kInk, {0.5f, 0}, {0, 150}, {640, 80});
  ui::Label(card, "Wait", "Just a moment", 38, kMuted, {0.5f, 0}, {0, 80}, {640, 60}, false);
  loader->AddComponent<game::AdLoaderPanelController>();
  loader->SetActive(false);
  return loader;
}

Node* BuildAdOverlay(engine::World& w) {
  Node* root = w.CreateNode("AdCanvas");
  root->AddComponent<engine::Canvas>()->sortingOrder = kAdCanvasOrder;
  root->AddComponent<engine::RectTransform>()->Stretch();
  // Must be added before the two builders run, as they store their widgets in it. The root itself
  // stays active; the banner and the full-screen advert are hidden separately, so either can be
  // shown without the other.
  auto* overlay = root->AddComponent<TestAdOverlay>();
  BuildBanner(root, *overlay);
  BuildFullScreen(root, *overlay);
  return root;
}

}  // namespace game::scene
