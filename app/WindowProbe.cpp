/*
 * Describes what the desktop window shows as one line of JSON and writes it to a file when it has
 * changed. Each Update gathers the whole state afresh from the game's statics, the scene and the
 * shell's last press, then compares the text with the one kept from before. Positions are turned
 * into window pixels with y counted downwards, while the game counts upwards. The helpers above
 * Update quote text, round numbers and find the part of the scene that takes presses.
 */
#include "WindowProbe.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "frontend/DesktopShell.h"
#include "game/flow/GameManager.h"
#include "game/flow/GeneralDataManager.h"
#include "game/level/GridManager.h"
#include "game/play/GamePlayScreen.h"
#include "game/play/TutorialController.h"
#include "game/scene/PlayerInput.h"
#include "web/SceneProbe.h"

namespace app {

namespace {

// Control characters are dropped, not escaped, so a line break in a name vanishes. The cast keeps
// bytes from 0x80 up from counting as negative, so UTF-8 text passes unchanged.
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + "\"";
}

// One decimal also steadies the change test in Update: 10.01 and 10.04 both give "10.0" and cause
// no new write.
std::string Number(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

// What takes presses now: a full-screen advert, else the open popup, else the screen.
engine::Node* TopmostRoot(engine::World& world) {
  if (engine::Node* advert = web::FindActiveNode(world, "AdFullScreen")) return advert;
  // A popup that is set but not active in the scene is passed over, and the screen beneath it is
  // used.
  if (engine::Node* popup = game::GameManager::ActivePopUpObj.get(); popup && popup->activeInHierarchy()) return popup;
  return game::GameManager::ActiveScreenObj.get();
}

bool Under(engine::Node* n, engine::Node* root) {
  // A node counts as under itself. A null root gives false, so no button is listed when nothing is
  // open.
  for (; n && root; n = n->parent())
    if (n == root) return true;
  return false;
}

}  // namespace

void WindowProbe::Update(engine::World& world, const frontend::DesktopShell& shell) {
  const web::PageMapping map{shell.area()};
  std::string out = "{\"screen\":" + std::to_string(static_cast<int>(game::GameManager::ActiveScreen)) +
                    ",\"popup\":" + std::to_string(static_cast<int>(game::GameManager::ActivePopup));
  // With no grid the level reads as not ready.
  auto* grid = game::GridManager::Inst();
  out += std::string(",\"levelReady\":") + (grid && grid->levelReady ? "true" : "false");
  out += std::string(",\"advert\":") +
         (web::FindActiveNode(world, "AdFullScreen") || web::FindActiveNode(world, "AdLoader") ? "true" : "false");
  out += std::string(",\"challenge\":") + (web::FindActiveNode(world, "BonusTitleTxt") ? "true" : "false");
  out += ",\"level\":" + std::to_string(game::GeneralDataManager::LevelNumber()) +
         ",\"bonus\":" + std::to_string(game::GeneralDataManager::BonusLevel());
  out += ",\"loss\":" + Quoted(web::UiText(world, "LossReason").value_or(""));
  out += ",\"buttons\":[";
  engine::Node* root = TopmostRoot(world);
  bool first = true;
  for (auto* b : world.FindObjectsOfType<engine::Button>()) {
    engine::Node* n = b->node();
    if (!Under(n, root) || !game::ButtonPressPoint(world, n)) continue;
    // Window pixels from the top-left; the game area's origin is its bottom-left.
    const engine::Rect c = n->GetComponent<engine::RectTransform>()->CanvasRect();
    const engine::Vec2 lo = engine::CanvasToScreen({c.x, c.y}), hi = engine::CanvasToScreen({c.x + c.w, c.y + c.h});
    // The top edge comes from the upper corner, hi. With an area at y 20, a height of 960 and a
    // button from 100 to 160, y is 20 + 960 - 160 = 880 and the height is 60.
    const web::PageRect box{static_cast<float>(map.area.x) + lo.x,
                            static_cast<float>(map.area.y + world.screen().height) - hi.y, hi.x - lo.x, hi.y - lo.y};
    const web::PageRect* r = &box;
    out += std::string(first ? "" : ",") + "{\"name\":" + Quoted(n->name()) + ",\"x\":" + Number(r->x) +
           ",\"y\":" + Number(r->y) + ",\"w\":" + Number(r->w) + ",\"h\":" + Number(r->h) + "}";
    first = false;
  }
  out += "],\"pins\":[";
  first = true;
  for (const auto& [name, r] : web::PinHandles(world, map)) {
    // atoi takes the number that leads the name and gives 0 when there is none.
    out += std::string(first ? "" : ",") + "{\"id\":" + std::to_string(std::atoi(name.c_str())) +
           ",\"name\":" + Quoted(name) + ",\"x\":" + Number(r.x) + ",\"y\":" + Number(r.y) + "}";
    first = false;
  }
  out += "],\"steps\":[";
  first = true;
  // Without a play screen the list of steps stays empty.
  if (auto* screen = game::GamePlayScreen::Inst())
    for (const auto& step : screen->Point) {
      out += std::string(first ? "" : ",") + std::to_string(step.first);
      first = false;
    }
  auto* hand = world.FindObjectOfType<game::TutorialController>();
  out += "],\"hand\":" + (hand ? std::to_string(hand->ID) : std::string("null"));
  const frontend::PressRecord& p = shell.lastPress();
  const frontend::PixelRect a = shell.area();
  // The press is measured from the area's lower left corner, so its y is flipped as the buttons'
  // is.
  out += ",\"press\":{\"serial\":" + std::to_string(p.serial) + ",\"x\":" + Number(a.x + p.at.x) +
         ",\"y\":" + Number(a.y + a.h - p.at.y) + ",\"path\":" + Quoted(p.path) + "}}\n";
  if (out == last_) return;
  last_ = out;
  // The temporary file sits beside the target, so both are on one file system, as a rename needs.
  const std::string temp = path_ + ".part";
  {
    // The inner block closes the stream, and so flushes the text, before the file is renamed.
    std::ofstream f(temp, std::ios::trunc);
    f << out;
  }
  std::rename(temp.c_str(), path_.c_str());
}

}  // namespace app
