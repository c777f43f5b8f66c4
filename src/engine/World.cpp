/*
 * Runs the frame loop of the live world and owns what it drives: nodes with their components,
 * delayed calls, routines and tweens. Tick fixes the order of the steps, and the step loops bound
 * or swap their lists first, so work added by a callback waits for a later pass. Objects are found
 * by slot and generation, which makes a stale id resolve to null. Destroy only marks and queues a
 * subtree; within Tick the deletion happens in FlushDestroyed, after the tweens and again after
 * the end-of-frame routines.
 */
#include "engine/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/TweenState.h"
#include "platform/Log.h"

namespace engine {

namespace {
World* g_current = nullptr;
std::uint64_t g_nextSerial = 1;
// Time comparisons tolerate the rounding of summed frame times.
constexpr double kTimeEpsilon = 1e-6;

// Orders by due time, then by scheduling sequence, so calls due at the same moment run in the
// order they were scheduled. RunInvokes swaps the arguments to sort earliest first.
bool InvokeLater(const auto& a, const auto& b) {
  if (a.due != b.due) return a.due > b.due;
  return a.seq > b.seq;
}
}  // namespace

World::World() : serial_(g_nextSerial++) {
  if (g_current) platform::LogWarning("ENGINE", "a second world replaces the live one");
  g_current = this;
  slots_.push_back({});  // index 0 is never handed out
}

World::~World() {
  // Routine frames and tween closures go before the nodes, since what they captured may still
  // refer to nodes and components.
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  tweens_.clear();
  // Delete every node without running destroy steps: the world is going away.
  std::vector<Node*> roots = roots_;
  std::function<void(Node*)> drop = [&](Node* n) {
    for (Node* c : n->children_) drop(c);
    delete n;
  };
  for (Node* r : roots) drop(r);
  // A newer world may already have taken over as current, and must then stay so.
  if (g_current == this) g_current = nullptr;
}

World* World::Current() { return g_current; }

// ---------------------------------------------------------------- objects

ObjectId World::Register(Object* object) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[index].object = object;
  object->world_ = this;
  object->worldSerial_ = serial_;
  object->id_ = {index, slots_[index].generation};
  return object->id_;
}

void World::Unregister(Object* object) {
  auto idx = object->id_.index;
  if (idx == 0 || idx >= slots_.size() || slots_[idx].object != object) return;
  slots_[idx].object = nullptr;
  // Raising the generation invalidates every id given out for this slot before the slot is reused.
  // An id {5, 2} stops resolving once slot 5 moves on to generation 3.
  ++slots_[idx].generation;
  freeSlots_.push_back(idx);
}

Object* World::Resolve(ObjectId id) const {
  if (id.index == 0 || id.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

Node* World::CreateNode(std::string name, Node* parent) {
  Node* n = new Node();
  Register(n);
  n->name_ = std::move(name);
  n->parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(n);
  ++nodeCount_;
  return n;
}

// Marks the whole subtree at once, so its components stop updating in this frame, but leaves the
// memory alone until FlushDestroyed. A second call on the same node, or on a child of a marked
// one, does nothing.
void World::Destroy(Node* node) {
  if (!node || node->destroyPending_) return;
  std::function<void(Node*)> mark = [&](Node* n) {
    n->destroyPending_ = true;
    for (auto& c : n->components_) c->destroyPending_ = true;
    for (Node* c : n->children_) mark(c);
  };
  mark(node);
  destroyQueue_.emplace_back(node);
}

// Matches the exact dynamic type under which OnAttached filed the component, so asking for a base
// class does not find a derived one. Among several matches the one attached first wins.
Object* World::FindByType(std::type_index type, bool activeOnly) const {
  auto it = byType_.find(type);
  if (it == byType_.end()) return nullptr;
  for (Component* c : it->second)
    if (!activeOnly || c->isActiveAndEnabled()) return c;
  return nullptr;
}

void World::OnAttached(Component* c) {
  Register(c);
  components_.push_back(c);
  byType_[std::type_index(typeid(*c))].push_back(c);
  // Inside a creation scope the creation step is put off until the outermost scope closes, so
  // Awake can see the whole subtree rather than a half-built one.
  if (creationDepth_ > 0)
    pendingCreation_.push_back(c);
  else
    RunCreation(c);
}

void World::EndCreationScope() {
  if (--creationDepth_ > 0) return;
  std::vector<Component*> pending;
  // Swapping first leaves an empty list for any scope that an Awake opens itself. The Refs below
  // skip components that an earlier Awake has caused to be deleted.
  pending.swap(pendingCreation_);
  std::vector<Ref<Component>> refs(pending.begin(), pending.end());
  for (auto& r : refs)
    if (Component* c = r.get()) RunCreation(c);
}

void World::RunCreation(Component* c) {
  // On an inactive node not even Awake runs; OnNodeActiveChanged makes up for it when the node
  // first becomes active.
  if (c->node_->activeInHierarchy()) ActivateComponent(c);
}

void World::ActivateComponent(Component* c) {
  Ref<Component> keep(c);
  if (!c->awoken_) {
    // Set before the call, so that an Awake which toggles its own node active cannot run a second
    // time.
    c->awoken_ = true;
    c->Awake();
  }
  // Awake may have switched the node off, in which case neither OnEnable nor Start is due yet.
  if (!keep.alive() || !c->node_->activeInHierarchy()) return;
  if (c->enabled_) {
    c->OnEnable();
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.emplace_back(c);
    }
  }
}

void World::DeactivateComponent(Component* c) {
  // A component that never woke has had no OnEnable, so it gets no matching OnDisable.
  if (c->awoken_ && c->enabled_) c->OnDisable();
}

void World::OnNodeActiveChanged(Node* node, bool nowActive) {
  // Children whose own flag is off stay inactive either way.
  std::vector<Component*> list;
  std::function<void(Node*)> collect = [&](Node* n) {
    for (auto& c : n->components_) list.push_back(c.get());
    for (Node* ch : n->children_)
      if (ch->active_) collect(ch);
  };
  collect(node);
  // The components are gathered before any callback runs, because callbacks may add nodes or
  // change the tree being walked.
  std::vector<Ref<Component>> refs(list.begin(), list.end());
  for (auto& r : refs) {
    Component* c = r.get();
    if (!c) continue;
    if (nowActive)
      ActivateComponent(c);
    else
      DeactivateComponent(c);
  }
}

// ---------------------------------------------------------------- frame

void World::Tick(float dt) {
  ++time_.frameCount;
  time_.deltaTime = dt;
  time_.time += dt;

  // Physics first, so everything this frame sees the stepped world.
  fixedAccumulator_ += dt;
  const double fixed = time_.fixedDeltaTime;
  // Runs as many fixed steps as the frame time covers and carries the rest over. With a 0.02 step,
  // a 0.05 frame runs two and leaves 0.01 for the next frame. The epsilon stops a sum that rounds
  // to just under 0.02 from losing its step.
  while (fixed > 0 && fixedAccumulator_ + kTimeEpsilon >= fixed) {
    fixedAccumulator_ -= fixed;
    Trace("physics");
    if (physicsStep_) physicsStep_(static_cast<float>(fixed));
  }
  // What was made before now starts before any press is routed: a press never
  // reaches a component whose start-up step has not run (a popup opened last
  // frame is whole when its first press lands).
  Trace("start");
  RunStarts();
  Trace("input");
  input_.Dispatch(*this);
  // What the presses made starts in this frame, as before.
  Trace("start");
  RunStarts();
  Trace("update");
  RunUpdates();
  Trace("invoke");
  RunInvokes();
  Trace("routines");
  RunRoutines(false);
  Trace("assets");
  for (auto& pump : assetPumps_) pump();
  Trace("tweens");
  RunTweens(dt);
  Trace("destroy");
  FlushDestroyed();
  Trace("render");
  if (render_) render_();
  // End-of-frame waits run after the first flush, so "wait until the end of the
  // frame" sees destructions made this frame; the second flush catches theirs.
  Trace("end-of-frame");
  RunRoutines(true);
  Trace("destroy");
  FlushDestroyed();
  input_.EndFrame();
}

CoveredDrawing::CoveredDrawing() : world_(World::Current()) {
  if (world_) ++world_->drawCovered_;
}

CoveredDrawing::~CoveredDrawing() {
  // The count allows nested covers. If the world has been replaced or has gone in the meantime,
  // its counter must not be touched.
  if (world_ && World::Current() == world_) --world_->drawCovered_;
}

std::uint64_t World::RequestWarmDraw() {
  // Without a renderer nothing would ever fulfil the request, so no number is issued and 0 is
  // returned.
  if (!render_) return 0;
  return ++warmWanted_;
}

// Tells the loop how long it may rest before the next frame is needed. 0 means at once, infinity
// means nothing is scheduled, and otherwise it is the nearest due time. At time 10, a call due at
// 10.5 and a stepped tween posing in 0.1 seconds give 0.1. Anything new that needs frames must be
// counted here, or it would stall while the loop rests.
double World::IdleSeconds() const {
  if (warmDrawWanted() != 0) return 0;  // the drawer needs frames to finish it
  if (!startQueue_.empty() || !destroyQueue_.empty() || input_.pending() || input_.pointerHeld()) return 0;
  double due = std::numeric_limits<double>::infinity();
  for (const auto& t : tweens_) {
    if (!t) continue;
    // A stepped tween needs the frame of its next pose only.
    if (t->stepRate <= 0 || !t->started) return 0;
    due = std::min(due, time_.time + TweenStepIn(*t));
  }
  for (const Component* c : components_) {
    if (!c || !c->started_ || c->destroyPending_ || !c->isActiveAndEnabled()) continue;
    if (c->KeepsTicking()) return 0;
    if (double step = c->SecondsToNextStep(); step < Component::kNoStep) due = std::min(due, time_.time + step);
  }
  for (const auto& busy : busyChecks_)
    if (busy()) return 0;
  for (const auto& r : routines_) {
    if (r->finished || !r->owner.alive()) continue;
    switch (r->handle.promise().wait) {
      case WaitKind::Seconds: due = std::min(due, r->resumeAt); break;
      case WaitKind::None: break;
      default: return 0;  // the next frame, the end of one, or a condition tested each frame
    }
  }
  // The calendar is in due order; calls scheduled this frame wait beside it.
  for (const InvokeKey& k : calendar_)
    if (InvokePending(invokes_[k.slot])) {
      due = std::min(due, k.due);
      break;
    }
  // These are not sorted yet, so each one has to be looked at.
  for (const InvokeKey& k : incomingInvokes_)
    if (InvokePending(invokes_[k.slot])) due = std::min(due, k.due);
  return std::max(0.0, due - time_.time);
}

void World::RunFor(float seconds, float dt) {
  if (dt <= 0) return;
  // Rounds instead of truncating, so 1 second at 0.02 makes 50 frames even if the division lands
  // slightly below. Quit ends the run early.
  auto frames = static_cast<long long>(std::llround(seconds / dt));
  for (long long i = 0; i < frames && !quitRequested_; ++i) Tick(dt);
}

void World::Quit() {
  if (quitRequested_) return;
  std::vector<Ref<Component>> refs(components_.begin(), components_.end());
  for (auto& r : refs)
    if (Component* c = r.get(); c && c->awoken_) c->OnApplicationQuit();
  quitRequested_ = true;
}

void World::RunStarts() {
  std::vector<Ref<Component>> queue;
  // Components queued by a Start that runs below land in the fresh queue and wait for the next
  // pass.
  queue.swap(startQueue_);
  for (auto& r : queue) {
    Component* c = r.get();
    if (!c) continue;
    c->startQueued_ = false;
    // An inactive component drops out of the queue here. Its queued flag is already cleared, so
    // ActivateComponent can queue it again later.
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    c->Start();
  }
}

void World::RunUpdates() {
  // The count is taken once and entries are read by index, because an Update may attach components
  // and make the vector grow. Those newcomers are not visited in this pass.
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && !c->destroyPending_ && c->isActiveAndEnabled()) c->Update();
  }
}

// ---------------------------------------------------------------- invokes

bool World::InvokePending(const Invocation& inv) const {
  if (!inv.live || inv.cancelled) return false;
  Component* c = inv.owner.get();
  // A call scheduled under an earlier epoch of its owner no longer counts, so changing the epoch
  // drops all of the owner's calls without searching for them.
  return c && inv.epoch == c->invokeEpoch_;
}

// Stores the call in a reusable slot and puts a small sortable key beside the calendar. A negative
// rate means a single call. The slot stays taken until RunInvokes drops its key, so a key never
// points at a slot reused by another call.
void World::ScheduleInvoke(Component& owner, std::string_view method, float delay, float rate) {
  const MethodTable* table = owner.Methods();
  const MethodEntry* entry = table ? table->Find(method) : nullptr;
  if (!entry) {
    platform::LogWarning("ENGINE", "cannot invoke " + std::string(method) + " on " + std::string(owner.TypeName()) +
                                       ": no such published method");
    return;
  }
  if (rate >= 0 && rate < 1e-4f) rate = 1e-4f;  // a zero rate would repeat within one frame for ever
  std::uint32_t slot;
  if (!freeInvokes_.empty()) {
    slot = freeInvokes_.back();
    freeInvokes_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(invokes_.size());
    invokes_.emplace_back();
  }
  invokes_[slot] = {Ref<Component>(&owner), entry, rate, owner.invokeEpoch_, false, true};
  incomingInvokes_.push_back({time_.time + std::max(0.0f, delay), invokeSeq_++, slot});
}

void World::CancelInvokes(Component& owner, std::string_view method) {
  Ref<Component> ref(&owner);
  // Only marks the call. Its key is still in a list, so the slot is released later, when the key
  // comes due or is pruned.
  for (auto& inv : invokes_)
    if (inv.live && inv.owner == ref && inv.method->name == method) inv.cancelled = true;
}

bool World::IsInvoking(const Component& owner, std::string_view method) const {
  for (auto& inv : invokes_)
    if (InvokePending(inv) && inv.owner.get() == &owner && inv.method->name == method) return true;
  return false;
}

std::size_t World::pendingInvokeCount() const {
  return static_cast<std::size_t>(
      std::count_if(invokes_.begin(), invokes_.end(), [this](const Invocation& inv) { return InvokePending(inv); }));
}

void World::RunInvokes() {
  auto earlier = [](const InvokeKey& a, const InvokeKey& b) { return InvokeLater(b, a); };
  auto release = [this](std::uint32_t slot) {
    invokes_[slot].live = false;
    invokes_[slot].owner = nullptr;
    freeInvokes_.push_back(slot);
  };
  // The calendar stays sorted by (due, scheduled). Calls scheduled since the last
  // step join it now; calls scheduled while this step runs join at the next one,
  // so they wait a frame. New calls mostly arrive in order, so the merge is linear.
  if (!incomingInvokes_.empty()) {
    if (!std::is_sorted(incomingInvokes_.begin(), incomingInvokes_.end(), earlier))
      std::sort(incomingInvokes_.begin(), incomingInvokes_.end(), earlier);
    auto mid = calendar_.insert(calendar_.end(), incomingInvokes_.begin(), incomingInvokes_.end());
    std::inplace_merge(calendar_.begin(), mid, calendar_.end(), earlier);
    incomingInvokes_.clear();
  }
  const double now = time_.time + kTimeEpsilon;
  auto dueEnd = std::upper_bound(calendar_.begin(), calendar_.end(), now,
                                 [](double t, const InvokeKey& k) { return t < k.due; });
  std::vector<InvokeKey> due(calendar_.begin(), dueEnd);
  calendar_.erase(calendar_.begin(), dueEnd);
  for (InvokeKey key : due) {
    // Checked again right before the call, since an earlier call in this same batch may have
    // cancelled this one or its owner's calls.
    if (!InvokePending(invokes_[key.slot])) {
      release(key.slot);
      continue;
    }
    Invocation inv = invokes_[key.slot];  // the call may schedule more and grow the slab
    inv.method->fn(*inv.owner.get());
    if (inv.rate >= 0 && InvokePending(invokes_[key.slot])) {
      // Counts from the due time, not from the current time, so repeats do not drift: due at 1.00
      // with rate 0.5 but run at 1.01, the next is due at 1.50. Joining the incoming list limits a
      // repeating call to one run per frame, even when it lags behind.
      key.due += inv.rate;
      key.seq = invokeSeq_++;
      incomingInvokes_.push_back(key);
    } else {
      release(key.slot);
    }
  }
  // Drop entries whose owners are gone so the calendar does not grow without bound.
  if (calendar_.size() > 64) {
    auto dead = [this](const InvokeKey& k) { return !InvokePending(invokes_[k.slot]); };
    std::size_t deadCount = static_cast<std::size_t>(std::count_if(calendar_.begin(), calendar_.end(), dead));
    // Pruning waits until more than half is dead, so its cost is spread out: of 100 keys, 51 must
    // be dead. Releasing a slot clears its live flag, so the predicate still answers true for it
    // in the removal below.
    if (deadCount * 2 > calendar_.size()) {
      for (const auto& k : calendar_)
        if (dead(k)) release(k.slot);
      calendar_.erase(std::remove_if(calendar_.begin(), calendar_.end(), dead), calendar_.end());
    }
  }
}

// ---------------------------------------------------------------- routines

RoutineId World::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = RoutineId{nextRoutineId_++};
  entry->handle = h;
  entry->owner = Ref<Component>(&owner);
  entry->ownerPtr = &owner;
  // The routine's first stretch may start other routines and make the list grow. The entry itself
  // is on the heap, so this pointer stays good.
  RoutineEntry* raw = entry.get();
  routines_.push_back(std::move(entry));
  RoutineId id = raw->id;
  Resume(*raw);
  return id;
}

void World::Resume(RoutineEntry& e) {
  // Cleared so that a wait kind left from the previous suspension cannot be taken for a new one.
  e.handle.promise().wait = WaitKind::None;
  e.handle.resume();
  if (e.handle.done()) {
    e.finished = true;
    return;
  }
  auto& p = e.handle.promise();
  // RunRoutines compares these stamps to decide whether a wait has lasted long enough. For a timed
  // wait, resumeAt counts from the time of the current frame.
  e.frameSuspended = time_.frameCount;
  e.stepSuspended = stepSerial_;
  e.resumeAt = p.wait == WaitKind::Seconds ? time_.time + p.seconds : 0;
  if (p.wait == WaitKind::None) p.wait = WaitKind::NextFrame;  // a bare co_await of something else
}

void World::StopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r->id == id) r->finished = true;
}

void World::StopRoutinesOf(const Component& owner) {
  for (auto& r : routines_)
    if (r->ownerPtr == &owner) r->finished = true;
}

void World::RunRoutines(bool endOfFrame) {
  const std::uint64_t step = ++stepSerial_;
  const std::size_t n = routines_.size();
  const double now = time_.time + kTimeEpsilon;
  for (std::size_t i = 0; i < n; ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.finished) continue;
    if (!e.owner.alive()) {
      e.finished = true;
      continue;
    }
    auto& p = e.handle.promise();
    // A routine started in Update of frame 10 reaches the routines step of that same frame, but
    // this keeps its NextFrame wait until frame 11.
    bool later = e.frameSuspended < time_.frameCount;
    bool ready = false;
    if (endOfFrame) {
      // A routine that waits for the end of the frame again during this pass carries this pass's
      // own serial, so it is held until the next frame's end.
      ready = p.wait == WaitKind::EndOfFrame && e.stepSuspended < step;
    } else {
      switch (p.wait) {
        case WaitKind::NextFrame: ready = later; break;
        case WaitKind::Seconds: ready = later && now >= e.resumeAt; break;
        case WaitKind::Until: ready = later && p.condition && p.condition(); break;
        default: break;
      }
    }
    if (ready) Resume(*routines_[i]);
  }
  CompactRoutines();
}

void World::CompactRoutines() {
  auto it = std::remove_if(routines_.begin(), routines_.end(), [](const std::unique_ptr<RoutineEntry>& e) {
    if (!e->finished) return false;
    // Destroying the suspended frame runs the destructors of the routine's locals.
    if (e->handle) e->handle.destroy();
    return true;
  });
  routines_.erase(it, routines_.end());
}

// ---------------------------------------------------------------- tweens

TweenId World::AddTween(std::unique_ptr<TweenState> state) {
  // Lets RunTweens tell a tween made before the step, which starts in it, from one made by a
  // callback during the step, which waits for the next.
  state->createdInStep = tweenStepSerial_;
  std::uint32_t index;
  if (!freeTweens_.empty()) {
    index = freeTweens_.back();
    freeTweens_.pop_back();
    tweens_[index] = std::move(state);
  } else {
    index = static_cast<std::uint32_t>(tweens_.size());
    tweens_.push_back(std::move(state));
    // Generations start at 1, so a default TweenId with generation 0 never finds a tween.
    tweenGenerations_.push_back(1);
  }
  return {index, tweenGenerations_[index]};
}

TweenState* World::FindTween(TweenId id) const {
  if (id.index >= tweens_.size() || tweenGenerations_[id.index] != id.generation) return nullptr;
  return tweens_[id.index].get();
}

std::size_t World::tweenCount() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t != nullptr; }));
}

void World::KillTween(TweenId id, bool complete) {
  TweenState* t = FindTween(id);
  if (!t) return;
  // The state leaves its slot before any callback runs. A completion callback can then add a tween
  // in the same slot, and the ended tween's own handle already reads as inactive.
  std::unique_ptr<TweenState> state = std::move(tweens_[id.index]);
  ++tweenGenerations_[id.index];
  freeTweens_.push_back(id.index);
  if (complete && state->owner.alive()) {
    // A tween completed before its first step has no start value yet, so it is captured before the
    // jump to the end.
    if (!state->started && state->begin) state->begin();
    if (state->apply) state->apply(1.0f);
    if (state->onComplete) state->onComplete();
  }
}

void World::RunTweens(float dt) {
  const std::uint64_t step = ++tweenStepSerial_;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    TweenState* t = tweens_[i].get();
    if (!t || t->createdInStep >= step) continue;
    TweenId id{static_cast<std::uint32_t>(i), tweenGenerations_[i]};
    if (!t->owner.alive()) {
      KillTween(id, false);
      continue;
    }
    if (!t->started) {
      // The first step adds no time, so a tween shows its start pose in the frame in which it
      // begins.
      t->started = true;
      if (t->begin) t->begin();
    } else {
      t->elapsed += dt;
    }
    bool finished = false;
    // Consumes finished runs, several if the frame was long. With duration 0.5, two loops and 0.52
    // elapsed, the second run begins at 0.02. A duration of zero or less finishes at once, even
    // for an endless tween, which also keeps the divisions below away from zero.
    while (t->duration <= 0 || t->elapsed >= t->duration) {
      bool more = t->loops < 0 || t->completedLoops + 1 < t->loops;
      if (!more || t->duration <= 0) {
        finished = true;
        break;
      }
      ++t->completedLoops;
      t->elapsed -= t->duration;  // the time this run did not use starts the next
    }
    if (finished) {
      KillTween(id, true);
      continue;
    }
    if (!t->apply) continue;
    if (t->stepRate <= 0) {
      t->apply(Evaluate(t->ease, t->elapsed / t->duration));
      continue;
    }
    // Stepped: posed at multiples of the step only, each pose once.
    const float at = std::floor(t->elapsed * t->stepRate) / t->stepRate;
    // At 10 poses a second, 0.27 elapsed gives the pose at 0.2, and it is not applied again until
    // 0.3. The loop number is compared too, since a new run can land on the same pose time.
    if (at == t->posedAt && t->completedLoops == t->posedLoop) continue;
    t->posedAt = at;
    t->posedLoop = t->completedLoops;
    t->apply(Evaluate(t->ease, at / t->duration));
  }
}

// ---------------------------------------------------------------- destroy

void World::FlushDestroyed() {
  bool any = false;
  // Repeats until the queue stays empty, so nodes destroyed by an OnDestroy go in the same flush.
  // A queued child that went with its parent resolves to null and is skipped.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<Node>> queue;
    queue.swap(destroyQueue_);
    for (auto& r : queue)
      if (Node* n = r.get()) {
        DeleteNode(n);
        any = true;
      }
  }
  if (!any) return;
  components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
  CompactRoutines();
}

void World::DeleteNode(Node* node) {
  // Destroy steps first, while the whole subtree still exists.
  std::vector<Node*> subtree;
  std::function<void(Node*)> collect = [&](Node* n) {
    subtree.push_back(n);
    for (Node* c : n->children_) collect(c);
  };
  collect(node);
  std::vector<Ref<Component>> comps;
  for (Node* n : subtree)
    for (auto& c : n->components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || !c->awoken_) continue;
    // OnDisable is only owed to a component that is still enabled on an active node; OnDestroy
    // follows for each one that woke.
    if (c->enabled_ && c->node_->activeInHierarchy()) c->OnDisable();
    c->OnDestroy();
  }
  // Destroy steps may have added children; they go with the node.
  subtree.clear();
  collect(node);
  // The node may have been re-parented by a destroy step; detach from wherever it is now.
  auto& list = node->parent_ ? node->parent_->children_ : roots_;
  list.erase(std::remove(list.begin(), list.end(), node), list.end());

  for (Node* n : subtree) {
    for (auto& c : n->components_) {
      Component* raw = c.get();
      for (auto& r : routines_)
        if (r->ownerPtr == raw) r->finished = true;
      auto& typed = byType_[std::type_index(typeid(*raw))];
      typed.erase(std::remove(typed.begin(), typed.end(), raw), typed.end());
      auto it = std::find(components_.begin(), components_.end(), raw);
      // Leaves a hole instead of shifting the list for each component. FlushDestroyed sweeps the
      // holes once at the end.
      if (it != components_.end()) *it = nullptr;
      Unregister(raw);
    }
    Unregister(n);
  }
  // Routines of the removed components end before their owners' memory goes.
  CompactRoutines();
  // The list holds parents before their children, so walking it backwards deletes the children
  // first.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    (*it)->children_.clear();
    delete *it;
    --nodeCount_;
  }
}

}  // namespace engine
