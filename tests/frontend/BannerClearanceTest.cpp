// The banner against what the player presses: with the banner up, every
// control of the screen or popup shown (its buttons, and the level's progress
// label) lies wholly above the banner and inside the picture, at phone,
// tablet and landscape window sizes; so does the level's frame. Rectangles are
// taken as the renderer draws them and the pointer hits them: canvas
// rectangles mapped into the letterboxed 9:16 area.
//
// And inside the popups nothing that closes or counts sits on content: the
// close button keeps off the panel's pictures and lines, a coin's number keeps
// a gap from its coin, and the opened gift box keeps off the level line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/TextAssets.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "frontend/Letterbox.h"
#include "frontend/TtfTextMetrics.h"
#include "game/ads/AdsManager.h"
#include "game/ads/BannerBand.h"
#include "game/ads/TestAdOverlay.h"
#include "game/flow/GameManager.h"
#include "game/flow/Navigation.h"
#include "game/level/GridManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/scene/PopupKit.h"
#include "game/scene/Simulator.h"
#include "platform/Services.h"
#include "platform/ads/SimulatedAds.h"

namespace {

using engine::Node;
using engine::Rect;
using frontend::PixelRect;

struct WindowSize {
  int w, h;
};
// Portrait phones, a tablet, landscape windows, and the reference sizes.
constexpr WindowSize kSizes[] = {{360, 800}, {390, 844},  {412, 915}, {768, 1024},
                                 {844, 390}, {1280, 720}, {540, 960}, {1080, 1920}};

// A canvas rectangle in output pixels (bottom-left origin), as drawn into the area.
Rect ToWindow(const Rect& r, const PixelRect& area, int windowH) {
  engine::Vec2 a = frontend::CanvasToArea({r.x, r.y}, area.w, area.h);
  engine::Vec2 b = frontend::CanvasToArea({r.x + r.w, r.y + r.h}, area.w, area.h);
  float bottom = static_cast<float>(windowH - area.y - area.h);  // the area's lower edge, from the bottom
  return {static_cast<float>(area.x) + a.x, bottom + a.y, b.x - a.x, b.y - a.y};
}

bool Overlap(const Rect& a, const Rect& b) {
  return std::min(a.x + a.w, b.x + b.w) > std::max(a.x, b.x) && std::min(a.y + a.h, b.y + b.h) > std::max(a.y, b.y);
}

bool Inside(const Rect& r, const Rect& outer) {
  constexpr float e = 0.01f;
  return r.x >= outer.x - e && r.y >= outer.y - e && r.x + r.w <= outer.x + outer.w + e && r.y + r.h <= outer.y + outer.h + e;
}

std::string Str(const Rect& r) {
  std::ostringstream s;
  s << "[" << r.x << ".." << r.x + r.w << " x " << r.y << ".." << r.y + r.h << "]";
  return s.str();
}

void Collect(Node* n, const std::function<void(Node*)>& each) {
  if (!n->activeSelf()) return;
  each(n);
  for (Node* c : n->children()) Collect(c, each);
}

struct ScreenCase {
  const char* name;
  int level, mode;           // the level behind (mode 1: challenge); level < 0: the home screen
  game::Popups popup;        // Null: the screen alone
  bool unbox = false;        // open the gift box first
  bool coins = true;         // the popup shows coins with numbers
};

class BannerClearance : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    engine::SetTextMetrics(std::make_shared<frontend::TtfTextMetrics>());
    ads_ = std::make_unique<platform::ads::SimulatedAds>(*platform::ads::AdScript::FromMode("fill"), 2);
    installed_ = std::make_unique<platform::ads::ScopedAdNetworks>(ads_.get());
  }
  void TearDown() override {
    session_.reset();
    installed_.reset();
    ads_.reset();
    engine::SetTextMetrics(nullptr);
  }

  engine::World& Open(const ScreenCase& c) {
    game::SimRequest req;
    req.assetRoot = DROVIX_TEST_ASSETS;
    req.level = c.level < 0 ? 1 : c.level;
    req.mode = c.mode;
    req.openLevel = c.level >= 0;
    session_ = std::make_unique<game::LevelSession>(req);
    engine::World& world = session_->world();
    auto* gm = game::GameManager::Inst();
    if (c.level >= 0) {
      EXPECT_TRUE(session_->RunUntilPlayable(10));
      // The label is placed with the basket; give it text, so it shows.
      if (auto* s = game::GamePlayScreen::Inst(); s && s->levelProgressText) s->levelProgressText->text = "100%";
    } else {
      gm->Show_Screen(game::Screens::LaunchScreen);
      gm->Show_Screen(game::Screens::HomeScreen);
    }
    world.RunFor(0.3f);
    // The banner is asked for as the launch screen ends; by now it is up.
    game::AdsManager::Inst()->RequestBannerAd();
    for (int i = 0; i < 200 && ads_->bannerOnScreen().empty(); ++i) world.Tick(engine::kHeadlessFrameTime);
    EXPECT_EQ(ads_->bannerOnScreen(), "Primary");
    if (c.popup != game::Popups::Null) {
      game::GamePlayScreen::IsLevelComplete = c.popup == game::Popups::LevelComplete ||
                                              c.popup == game::Popups::LevelUnBox || c.popup == game::Popups::ChallengeComp;
      gm->Show_Popup(c.popup, true);
      world.RunFor(2.5f);  // past the opening animation and the gift-box fill
    }
    if (c.unbox) {
      Node* popup = PopupRoot();
      auto* anim = popup ? popup->GetComponent<engine::Animator>() : nullptr;
      EXPECT_NE(anim, nullptr);
      if (anim) anim->SetTrigger("Fill");
      world.RunFor(1.5f);
    }
    return world;
  }

  static Node* PopupRoot() {
    Node* parent = game::GameManager::Inst()->popUpParent.get();
    for (Node* p : parent->children())
      if (p->activeSelf()) return p;
    return nullptr;
  }

  // The banner strip's canvas rectangle.
  Rect Banner(engine::World& world) {
    auto* overlay = world.FindObjectOfTypeIncludingInactive<game::TestAdOverlay>();
    EXPECT_NE(overlay, nullptr);
    Node* strip = overlay ? overlay->banner.get() : nullptr;
    EXPECT_TRUE(strip && strip->activeInHierarchy());
    return strip ? strip->GetComponent<engine::RectTransform>()->CanvasRect() : Rect{};
  }

  // What the player presses: every live button on the game's canvas, and the progress label.
  static std::vector<std::pair<std::string, Rect>> Controls() {
    std::vector<std::pair<std::string, Rect>> out;
    Collect(game::GameManager::Inst()->canvas.get(), [&](Node* n) {
      auto* b = n->GetComponent<engine::Button>();
      auto* rt = n->GetComponent<engine::RectTransform>();
      if (b && b->enabled() && rt) out.emplace_back(n->name(), rt->CanvasRect());
    });
    if (auto* s = game::GamePlayScreen::Inst(); s && s->levelProgressText && s->levelProgressText->node()->activeInHierarchy())
      out.emplace_back("LevelProgressText", s->levelProgressText->node()->GetComponent<engine::RectTransform>()->CanvasRect());
    return out;
  }

  // The level frame's box in canvas units (every border piece's corners through the camera).
  static bool FrameBox(engine::World& world, Rect& box) {
    auto* grid = game::GridManager::Inst();
    auto* cam = game::GameManager::Inst()->mainCam.get();
    if (!grid || !grid->borderParent || !cam || grid->borderParent->children().empty()) return false;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (Node* piece : grid->borderParent->children())
      for (float sx : {-0.5f, 0.5f})
        for (float sy : {-0.5f, 0.5f}) {
          engine::Vec3 p = cam->WorldToScreenPoint(piece->TransformPoint({sx, sy, 0}));
          engine::Vec2 c = engine::ScreenToCanvas({p.x, p.y});
          x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        }
    (void)world;
    box = {x0, y0, x1 - x0, y1 - y0};
    return true;
  }

  // Every control above the banner and inside the picture, at every size.
  void CheckAllSizes(engine::World& world, const std::string& when, bool overLevel = false) {
    Rect banner = Banner(world);
    ASSERT_NEAR(banner.h, game::kBannerBand, 0.01f);
    auto controls = Controls();
    Rect frame;
    if (FrameBox(world, frame)) {
      // The level fits the space the controls leave (a popup lies over it on purpose).
      if (!overLevel) {
        for (const auto& [name, r] : controls) {
          EXPECT_FALSE(Overlap(r, frame)) << when << ": " << name << " " << Str(r) << " lies over the level's frame "
                                          << Str(frame);
        }
      }
      controls.emplace_back("level frame", frame);
    }
    ASSERT_FALSE(controls.empty());
    for (const WindowSize& s : kSizes) {
      PixelRect area = frontend::FitArea(s.w, s.h);
      Rect screen{0, 0, static_cast<float>(s.w), static_cast<float>(s.h)};
      Rect b = ToWindow(banner, area, s.h);
      for (const auto& [name, r] : controls) {
        Rect px = ToWindow(r, area, s.h);
        EXPECT_FALSE(Overlap(px, b)) << when << " " << s.w << "x" << s.h << ": " << name << " " << Str(px)
                                     << " meets the banner " << Str(b);
        EXPECT_TRUE(Inside(px, screen)) << when << " " << s.w << "x" << s.h << ": " << name << " " << Str(px)
                                        << " leaves the screen";
      }
    }
  }

  std::unique_ptr<platform::ads::SimulatedAds> ads_;
  std::unique_ptr<platform::ads::ScopedAdNetworks> installed_;
  std::unique_ptr<game::LevelSession> session_;
};

TEST_P(BannerClearance, ControlsStayAboveTheBannerAtEverySize) {
  const ScreenCase& c = GetParam();
  engine::World& world = Open(c);
  CheckAllSizes(world, "opened", c.popup != game::Popups::Null);
  if (c.level >= 0 && c.popup == game::Popups::Null) {
    // Through the hint button's attention pulse (from 5 s on), frame by frame.
    for (float t = 0; t < 6.5f && !HasFailure(); t += engine::kHeadlessFrameTime) {
      world.Tick(engine::kHeadlessFrameTime);
      CheckAllSizes(world, "at " + std::to_string(t) + " s");
    }
  }
}

using P = game::Popups;
INSTANTIATE_TEST_SUITE_P(
    Screens, BannerClearance,
    ::testing::Values(ScreenCase{"Level3", 3, 0, P::Null}, ScreenCase{"Level12", 12, 0, P::Null},
                      ScreenCase{"Challenge", 5, 1, P::Null}, ScreenCase{"Home", -1, 0, P::Null},
                      ScreenCase{"LevelComplete", 3, 0, P::LevelComplete},
                      ScreenCase{"LevelUnBox", 5, 0, P::LevelUnBox},
                      ScreenCase{"LevelUnBoxOpened", 5, 0, P::LevelUnBox, true},
                      ScreenCase{"LevelFailed", 3, 0, P::LevelFailed},
                      ScreenCase{"ChallengeComp", 5, 1, P::ChallengeComp},
                      ScreenCase{"ShopOverLevel", 3, 0, P::Shop},
                      ScreenCase{"Shop", -1, 0, P::Shop}, ScreenCase{"RateUs", -1, 0, P::RateUs},
                      ScreenCase{"Exit", -1, 0, P::Exit}, ScreenCase{"DailyReward", -1, 0, P::DailyReward},
                      ScreenCase{"MoreGames", -1, 0, P::MoreGames}, ScreenCase{"Setting", -1, 0, P::Setting}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- inside popups

// Where a text's glyphs are drawn: its width (best fit shrinks it into the box) about its alignment.
Rect DrawnText(const engine::Text& t) {
  Rect box = t.node()->GetComponent<engine::RectTransform>()->CanvasRect();
  float w = std::min(t.preferredWidth(), box.w);
  float x = t.alignment == engine::TextAlign::Left    ? box.x
            : t.alignment == engine::TextAlign::Right ? box.x + box.w - w
                                                      : box.x + (box.w - w) / 2;
  return {x, box.y, w, box.h};
}

bool IsAncestor(Node* a, Node* n) {
  for (Node* p = n; p; p = p->parent())
    if (p == a) return true;
  return false;
}

class PopupContent : public BannerClearance {};

TEST_P(PopupContent, NothingClosesOrCountsOverContent) {
  const ScreenCase& c = GetParam();
  Open(c);
  Node* popup = PopupRoot();
  ASSERT_NE(popup, nullptr);
  Node* panel = popup->FindChild("Panel");
  ASSERT_NE(panel, nullptr);

  // The close control keeps off every picture and line of the panel (the ribbon and panel are its ground).
  if (Node* close = panel->FindChild("CloseBtn")) {
    Rect x = close->GetComponent<engine::RectTransform>()->CanvasRect();
    Collect(panel, [&](Node* n) {
      if (n == panel || IsAncestor(close, n) || n->name() == "Ribbon" || IsAncestor(panel->FindChild("Ribbon"), n)) return;
      auto* rt = n->GetComponent<engine::RectTransform>();
      auto* img = n->GetComponent<engine::Image>();
      auto* txt = n->GetComponent<engine::Text>();
      if (!rt || (!img && !(txt && !txt->text.empty()))) return;
      Rect r = txt && !img ? DrawnText(*txt) : rt->CanvasRect();
      EXPECT_FALSE(Overlap(x, r)) << "the close button " << Str(x) << " lies over " << n->name() << " " << Str(r);
    });
  }

  // Every coin with a number beside it keeps a gap from the number's glyphs.
  int coins = 0;
  Collect(popup, [&](Node* n) {
    if (n->name() != "Coin" || !n->parent()) return;
    for (Node* sibling : n->parent()->children()) {
      auto* t = sibling->GetComponent<engine::Text>();
      if (!t || !sibling->activeSelf() || t->text.empty()) continue;
      ++coins;
      Rect coin = n->GetComponent<engine::RectTransform>()->CanvasRect();
      Rect text = DrawnText(*t);
      float gap = text.x - (coin.x + coin.w);
      EXPECT_GE(gap, game::scene::popup::kCoinGap - 0.5f)
          << n->parent()->name() << ": \"" << t->text << "\" " << Str(text) << " is " << gap << " from its coin " << Str(coin);
    }
  });
  if (c.coins) {
    EXPECT_GT(coins, 0) << "no coin with a number in this popup";
  }

  // The gift box, opened or not, keeps off the level line above it.
  Node* box = panel->FindChild("GiftBox");
  Node* line = panel->FindChild("LevelTxt");
  if (box && line) {
    Rect b = box->GetComponent<engine::RectTransform>()->CanvasRect();
    Rect l = DrawnText(*line->GetComponent<engine::Text>());
    EXPECT_FALSE(Overlap(b, l)) << "the gift box " << Str(b) << " lies over the level line " << Str(l);
  }
}

INSTANTIATE_TEST_SUITE_P(Popups, PopupContent,
                         ::testing::Values(ScreenCase{"LevelComplete", 3, 0, P::LevelComplete},
                                           ScreenCase{"LevelUnBoxOpened", 5, 0, P::LevelUnBox, true},
                                           ScreenCase{"LevelFailed", 3, 0, P::LevelFailed},
                                           ScreenCase{"ChallengeComp", 5, 1, P::ChallengeComp},
                                           ScreenCase{"Shop", -1, 0, P::Shop},
                                           ScreenCase{"RateUs", -1, 0, P::RateUs, false, false},
                                           ScreenCase{"Exit", -1, 0, P::Exit, false, false},
                                           ScreenCase{"DailyReward", -1, 0, P::DailyReward}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
