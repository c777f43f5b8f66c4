#pragma once
// The world: every node and component, the frame loop, named scheduled calls,
// routines, tweens, input and time. One world is live at a time; handles made
// in an earlier world never resolve in a later one.
//
// One frame (Tick), in this order (docs/frame-order.md says why):
//   1. fixed physics steps (contacts and triggers delivered after each step)
//   2. input events (pointer routing, back key)
//   3. start steps of components made since the last start step
//   4. per-frame steps (Update)
//   5. due scheduled calls
//   6. routines (next frame, seconds, conditions)
//   7. asset completions (template loads, instance creations)
//   8. tweens
//   9. destroy flush
//  10. render
//  11. end-of-frame waits
//  12. destroy flush
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/Routine.h"
#include "engine/Time.h"
#include "engine/Tween.h"

namespace engine {

struct TweenState;
class World;

/// While alive, the live world's drawing counts as covered
/// (World::drawingCovered). A routine keeps one as a local while it builds
/// behind a cover; the routine's end, however it comes, ends it.
class CoveredDrawing {
 public:
  CoveredDrawing();
  ~CoveredDrawing();
  CoveredDrawing(const CoveredDrawing&) = delete;
  CoveredDrawing& operator=(const CoveredDrawing&) = delete;

 private:
  World* world_;
};

struct ScreenSize {
  int width = 1080;  // pixels of the 9:16 game area
  int height = 1920;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The live world, or nullptr.
  static World* Current();

  // ---- Objects ----
  /// A new active node under parent (a scene root when parent is null).
  Node* CreateNode(std::string name, Node* parent = nullptr);
  /// Marks the node and its subtree; they are removed at the next destroy flush.
  void Destroy(Node* node);
  /// Every scene root, in creation order.
  const std::vector<Node*>& roots() const { return roots_; }
  /// The first live, active and enabled component whose type is exactly T.
  template <class T>
  T* FindObjectOfType() const {
    return static_cast<T*>(FindByType(std::type_index(typeid(T)), true));
  }
  /// The same, including inactive ones.
  template <class T>
  T* FindObjectOfTypeIncludingInactive() const {
    return static_cast<T*>(FindByType(std::type_index(typeid(T)), false));
  }
  /// Every live component whose type is exactly T (active or not), in creation order.
  template <class T>
  std::vector<T*> FindObjectsOfType() const {
    std::vector<T*> out;
    auto it = byType_.find(std::type_index(typeid(T)));
    if (it != byType_.end())
      for (Component* c : it->second) out.push_back(static_cast<T*>(c));
    return out;
  }
  Object* Resolve(ObjectId id) const;
  std::uint64_t serial() const { return serial_; }
  std::size_t nodeCount() const { return nodeCount_; }

  /// Creation steps of components attached inside a scope run when the
  /// outermost scope closes, in attach order (templates build whole trees first).
  void BeginCreationScope() { ++creationDepth_; }
  void EndCreationScope();

  // ---- Frame loop ----
  /// Runs one frame of dt seconds.
  void Tick(float dt);
  /// Runs frames of dt until `seconds` of game time have passed.
  void RunFor(float seconds, float dt = kHeadlessFrameTime);
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  Input& input() { return input_; }
  ScreenSize& screen() { return screen_; }

  using StepHook = std::function<void(float dt)>;
  using Hook = std::function<void()>;
  /// Called once per fixed step of time().fixedDeltaTime.
  void SetPhysicsStep(StepHook hook) { physicsStep_ = std::move(hook); }
  /// Called in the asset step of every frame.
  void AddAssetPump(Hook hook) { assetPumps_.push_back(std::move(hook)); }
  /// Called in the render step of every frame.
  void SetRender(Hook hook) { render_ = std::move(hook); }
  /// Adds a check IdleSeconds asks: true while its system needs every frame
  /// (awake bodies, loads in flight).
  void AddBusyCheck(std::function<bool()> busy) { busyChecks_.push_back(std::move(busy)); }
  /// Game seconds the world can go without a frame when no input comes and
  /// the last frame changed nothing on screen: 0 while anything runs frame by
  /// frame (tweens, new or ticking components, routines waiting for a frame
  /// or a condition, a held pointer, queued input, a busy check); else the
  /// time until the next scheduled call or timed routine is due, or infinity.
  double IdleSeconds() const;
  /// Asks whatever draws this world (the render hook) to get everything the
  /// scene shows now ready to draw (textures made) over the next frames, so
  /// that a later reveal costs nothing extra. A ticket for WarmDrawDone; 0
  /// when nothing draws the world (headless), which is ready at once.
  std::uint64_t RequestWarmDraw();
  /// Whether a frame has drawn everything the scene showed when the ticket
  /// was taken (ticket 0: true).
  bool WarmDrawDone(std::uint64_t ticket) const { return ticket == 0 || warmDrawn_ >= ticket; }
  /// For the drawer: the newest ticket not yet drawn whole, or 0.
  std::uint64_t warmDrawWanted() const { return warmWanted_ > warmDrawn_ ? warmWanted_ : 0; }
  /// For the drawer: a frame drew everything there was, for tickets up to ticket.
  void WarmDrawn(std::uint64_t ticket) { warmDrawn_ = std::max(warmDrawn_, ticket); }
  /// Whether what the world shows is hidden behind a cover (a loading screen
  /// over a level being built): the drawer may then leave new textures for a
  /// later frame. A count of the CoveredDrawing guards alive.
  bool drawingCovered() const { return drawCovered_ > 0; }
  /// Trace of frame steps for tests (step name per call); null to stop.
  void SetStepTrace(std::function<void(std::string_view step)> trace) { trace_ = std::move(trace); }

  /// Runs every component's quit step once and raises quitRequested().
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  // ---- Used by components ----
  void ScheduleInvoke(Component& owner, std::string_view method, float delay, float rate);
  void CancelInvokes(Component& owner, std::string_view method);
  bool IsInvoking(const Component& owner, std::string_view method) const;
  std::size_t pendingInvokeCount() const;
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutinesOf(const Component& owner);
  std::size_t routineCount() const { return routines_.size(); }

  // ---- Tweens (see Tween.h) ----
  TweenId AddTween(std::unique_ptr<TweenState> state);
  TweenState* FindTween(TweenId id) const;
  void KillTween(TweenId id, bool complete);
  std::size_t tweenCount() const;

 private:
  friend class Node;
  friend class Component;
  struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
  };
  struct Invocation {
    Ref<Component> owner;
    const MethodEntry* method;
    float rate;  // < 0: once
    std::uint32_t epoch;
    bool cancelled;
    bool live;
  };
  // The calendar orders small keys; the calls themselves stay put in a slab.
  struct InvokeKey {
    double due;
    std::uint64_t seq;
    std::uint32_t slot;
  };
  struct RoutineEntry {
    RoutineId id;
    Routine::Handle handle;
    Ref<Component> owner;
    const Component* ownerPtr;
    std::int64_t frameSuspended;
    std::uint64_t stepSuspended;
    double resumeAt;
    bool finished;
  };

  bool InvokePending(const Invocation& inv) const;
  ObjectId Register(Object* object);
  void Unregister(Object* object);
  void OnAttached(Component* c);
  void RunCreation(Component* c);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void OnNodeActiveChanged(Node* node, bool nowActive);
  Object* FindByType(std::type_index type, bool activeOnly) const;

  void StepPhysics(float dt);
  void RunStarts();
  void RunUpdates();
  void RunInvokes();
  void RunRoutines(bool endOfFrame);
  void Resume(RoutineEntry& entry);
  void CompactRoutines();
  void RunTweens(float dt);
  void FlushDestroyed();
  void DeleteNode(Node* node);
  void Trace(std::string_view step) {
    if (trace_) trace_(step);
  }

  friend class CoveredDrawing;
  int drawCovered_ = 0;  // before the routines, which may hold CoveredDrawing guards
  std::uint64_t serial_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Node*> roots_;
  std::size_t nodeCount_ = 0;
  std::vector<Component*> components_;  // creation order; null where removed
  std::unordered_map<std::type_index, std::vector<Component*>> byType_;
  std::vector<Ref<Component>> startQueue_;
  std::vector<Component*> pendingCreation_;
  int creationDepth_ = 0;
  std::vector<Ref<Node>> destroyQueue_;

  std::vector<Invocation> invokes_;
  std::vector<std::uint32_t> freeInvokes_;
  std::vector<InvokeKey> calendar_;
  std::uint64_t invokeSeq_ = 0;

  std::vector<std::unique_ptr<RoutineEntry>> routines_;
  std::uint64_t nextRoutineId_ = 1;
  std::uint64_t stepSerial_ = 0;

  std::vector<std::unique_ptr<TweenState>> tweens_;
  std::vector<std::uint32_t> tweenGenerations_;
  std::vector<std::uint32_t> freeTweens_;
  std::uint64_t tweenStepSerial_ = 0;
  std::vector<InvokeKey> incomingInvokes_;

  TimeState time_;
  double fixedAccumulator_ = 0;
  Input input_;
  ScreenSize screen_;
  StepHook physicsStep_;
  std::vector<Hook> assetPumps_;
  std::vector<std::function<bool()>> busyChecks_;
  Hook render_;
  std::uint64_t warmWanted_ = 0, warmDrawn_ = 0;
  std::function<void(std::string_view)> trace_;
  bool quitRequested_ = false;
};

}  // namespace engine
