#pragma once
// The real scene on the home screen, with recording share and quit, the
// shipped assets (level 1 and the clips), and clicks through the pointer path.
#include <functional>
#include <string>

#include "../flow/GameTestSupport.h"
#include "engine/Math.h"
#include "game/flow/Navigation.h"

namespace engine {
class Node;
}
namespace game {
class GameManager;
}

namespace popuptest {

class PopupFixture : public gametest::ServicesFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Opens a popup and lets its opening animation finish.
  void Open(game::Popups popup);
  /// The open popup's object (null when none is alive).
  engine::Node* Popup();
  /// The first node named name in root's subtree (the open popup by default); fails the test when absent.
  engine::Node* Find(const std::string& name, engine::Node* root = nullptr);
  /// Press and release at a canvas point (units of the 1080 x 1920 canvas), then one frame.
  void ClickCanvas(engine::Vec2 canvasPoint);
  /// Press and release on the centre of a named widget of the open popup, then one frame.
  void Click(const std::string& name);
  /// Shows the gameplay screen and runs until level 1 is built and playable.
  void EnterLevel();
  /// Runs frames until pred holds; false after maxSeconds.
  bool RunUntil(const std::function<bool()>& pred, float maxSeconds);
  /// "Click" sounds playing now (each lives for its clip's length).
  int ClickSounds();

  game::GameManager* gm = nullptr;
  platform::RecordingShare share;
  int quits = 0;

 private:
  std::string oldRoot_;
};

}  // namespace popuptest
