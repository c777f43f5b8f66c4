#pragma once
// Single-pointer input and the back key. The front end (or a test) queues raw
// events; the world routes them in its input step to the top-most UI widget
// that takes rays, else to the nearest world collider under the pointer.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Node;
class World;

enum class PointerAction { Down, Move, Up };

struct PointerInput {
  PointerAction action = PointerAction::Down;
  Vec2 position;  // screen pixels, origin bottom-left
};

/// Finds the node under a screen point, or nullptr. Pickers are asked in order.
using PointerPicker = std::function<Node*(Vec2 screenPosition)>;

class Input {
 public:
  /// Queues a raw pointer event for the next input step.
  void Push(PointerAction action, Vec2 screenPosition) { queue_.push_back({action, screenPosition}); }
  /// The back key (Escape, or the phone's back button) went down.
  void PressBack() { backPending_ = true; }
  /// True during the frame in which the back key went down.
  bool BackKeyDown() const { return backDown_; }
  /// Asked first about each back press; true: it took the press and the game
  /// sees none (a full-screen advert owns the back key while it is up).
  void SetBackInterceptor(std::function<bool()> interceptor) { backInterceptor_ = std::move(interceptor); }

  bool pointerHeld() const { return held_; }
  /// Events queued for the next input step (pointer or back key).
  bool pending() const { return !queue_.empty() || backPending_; }
  Vec2 pointerPosition() const { return position_; }

  /// Registers a picker; earlier pickers win (UI first, then the world).
  void AddPicker(int priority, PointerPicker picker);
  /// The node a press at this point would reach.
  Node* Pick(Vec2 screenPosition) const;

  /// Routes queued events and the held pointer's drag; called by the world.
  void Dispatch(World& world);
  /// Clears the per-frame key state; called by the world at the end of a frame.
  void EndFrame() { backDown_ = false; }

 private:
  struct Picker {
    int priority;
    PointerPicker fn;
  };
  std::vector<PointerInput> queue_;
  std::vector<Picker> pickers_;
  std::function<bool()> backInterceptor_;
  bool backPending_ = false;
  bool backDown_ = false;
  bool held_ = false;
  Vec2 position_;
  Vec2 pressPosition_;
  Ref<Node> pressTarget_;
};

}  // namespace engine
