/*
 * Turns spawn requests into scene nodes, sharing one template load per asset key. The first
 * request for a key starts the load, those that come meanwhile wait in that key's queue, and later
 * ones go straight to instantiation. The ball and stick spawners differ only in how they finish a
 * new node. Each node then carries a notifier whose destruction leads back to Remove, which drops
 * the load with the last node. Callbacks can outlive the spawner, so they test a reference to it
 * before touching its members.
 */
#include "game/level/Spawner.h"

#include "game/flow/GameManager.h"
#include "game/play/GemController.h"
#include "platform/Log.h"

namespace game {

using engine::AssetReference;
using engine::Node;

namespace {
// A request that will make nothing: whoever waits for its ball is told.
void Skipped(const BallGenerateData& data) {
  if (data.onPlaced) data.onPlaced(nullptr);
}
// Sticks have no onPlaced, so there is nobody to tell; the overload exists so that the shared
// template code compiles for both request types.
void Skipped(const StickGenerateData&) {}
}  // namespace

// Covers template loads only. A finished load can still have instances on their way, so a caller
// waiting for the whole level must also see PendingInstances reach 0.
template <class Request>
bool SpawnerCore<Request>::CheckAllLoaded() const {
  for (auto& [key, op] : _asyncOperationHandles)
    if (!op->IsDone()) return false;
  return true;
}

template <class Request>
void SpawnerCore<Request>::Request_(const AssetReference& handle, const Request& data) {
  if (!handle.RuntimeKeyIsValid()) {  // the piece is skipped without a word
    Skipped(data);
    return;
  }
  auto it = _asyncOperationHandles.find(handle.key);
  if (it != _asyncOperationHandles.end()) {
    // A failed load also counts as done here, so later requests for its key go on to
    // instantiation, where a null node is handled.
    if (it->second->IsDone())
      SpawnFromLoadedReference(handle, data);
    else
      EnqueueSpawnForAfterInitialization(handle, data);
    return;
  }
  LoadAndSpawn(handle, data);
}

template <class Request>
void SpawnerCore<Request>::LoadAndSpawn(const AssetReference& handle, const Request& data) {
  auto op = engine::Assets().LoadAssetAsync(handle);
  // Stored before the completion callback is attached, so that a further request for this key
  // finds the operation and does not load the template twice.
  _asyncOperationHandles[handle.key] = op;
  engine::Ref<engine::Component> self = Self();
  op->Completed([this, self, handle, data](engine::AsyncOperation& done) {
    if (!self.alive()) return;
    // A failed load makes no instances but still counts as done, so
    // construction never waits for ever.
    if (done.Status() == engine::AsyncStatus::Failed) {
      platform::LogWarning("SPAWN", "template " + handle.key + " failed to load; its pieces are skipped");
      auto& queued = _queuedSpawnRequests[handle.key];
      // The request that started the load was never queued, so it is reported apart from the
      // queued ones.
      Skipped(data);
      for (const Request& r : queued) Skipped(r);
      queued.clear();
      return;
    }
    SpawnFromLoadedReference(handle, data);
    auto q = _queuedSpawnRequests.find(handle.key);
    while (q != _queuedSpawnRequests.end() && !q->second.empty()) {
      // Moved out before the pop, which destroys the queue's front element. The queue is looked up
      // again after each spawn, since spawning can run outside callbacks.
      Request next = std::move(q->second.front());
      q->second.pop_front();
      SpawnFromLoadedReference(handle, next);
      q = _queuedSpawnRequests.find(handle.key);
    }
  });
}

template <class Request>
void SpawnerCore<Request>::EnqueueSpawnForAfterInitialization(const AssetReference& handle, const Request& data) {
  _queuedSpawnRequests[handle.key].push_back(data);
}

template <class Request>
void SpawnerCore<Request>::Register(const AssetReference& handle, Node* instance) {
  if (auto* gm = GameManager::Inst()) gm->allObjectsGrid.emplace_back(instance);
  _spawnedParticleSystems[handle.key].emplace_back(instance);
  auto* notifier = instance->AddComponent<DestroyNotifier>();
  notifier->handle = handle;
  engine::Ref<engine::Component> self = Self();
  notifier->remove = [this, self](const AssetReference& h, DestroyNotifier* n) {
    if (self.alive()) Remove(h, n);
  };
}

// Runs from the notifier's OnDestroy. With three instances of a key, the first two calls only
// shorten the list; the third empties it, releases the template and forgets the operation, so the
// next request loads afresh.
template <class Request>
void SpawnerCore<Request>::Remove(const AssetReference& handle, DestroyNotifier* notifier) {
  Node* instance = notifier->node();
  engine::Assets().ReleaseInstance(instance);
  auto& list = _spawnedParticleSystems[handle.key];
  engine::Ref<Node> ref(instance);
  std::erase(list, ref);
  if (!list.empty()) return;
  auto it = _asyncOperationHandles.find(handle.key);
  if (it == _asyncOperationHandles.end()) return;
  if (it->second->IsValid()) engine::Assets().Release(it->second);
  _asyncOperationHandles.erase(it);
}

// The member templates are defined in this .cpp, so a new request type needs its own instantiation
// here as well as a Skipped overload.
template class SpawnerCore<BallGenerateData>;
template class SpawnerCore<StickGenerateData>;

namespace {
// An instance that arrives after its spawner went is thrown away.
bool Abandoned(const engine::Ref<engine::Component>& spawner, Node* n) {
  if (spawner.alive()) return false;
  if (n) n->world()->Destroy(n);
  return true;
}

// Parent (keeping the world placement), position, scale and name from the request.
template <class Request>
void Place(Node* n, const Request& data) {
  // Parented first: the position and scale set afterwards are then final, whatever re-parenting
  // did to the local values.
  n->SetParent(data.parent.get(), true);
  n->SetPosition(data.position);
  n->SetLocalScale(data.scale);
  n->SetName(data.name);
}
}  // namespace

void GenerateBall::SpawnFromLoadedReference(const AssetReference& handle, const BallGenerateData& data) {
  // Raised before the call, so the count stays right even if the callback runs at once.
  ++pendingInstances_;
  engine::Ref<engine::Component> self = Self();
  engine::Assets().InstantiateAsync(
      handle, data.position, engine::Quat::Identity(), data.parent.get(), [this, self, handle, data](Node* n) {
        if (Abandoned(self, n)) return;
        --pendingInstances_;
        if (n) {
          _spawnedParticleSystems.try_emplace(handle.key);
          Place(n, data);
          if (auto* gem = n->GetComponent<GemController>()) gem->Set_Ball_Color(data.isColorEnable, data.ballColor);
          Register(handle, n);
        }
        // Outside the null check on purpose: a waiter hears of a failed instance too, and of a
        // good one only after it is coloured and registered.
        if (data.onPlaced) data.onPlaced(n);
      });
}

void GenerateStick::SpawnFromLoadedReference(const AssetReference& handle, const StickGenerateData& data) {
  ++pendingInstances_;
  engine::Ref<engine::Component> self = Self();
  engine::Assets().InstantiateAsync(handle, [this, self, handle, data](Node* n) {
    if (Abandoned(self, n)) return;
    --pendingInstances_;
    if (!n) return;
    _spawnedParticleSystems.try_emplace(handle.key);
    Place(n, data);
    n->RotateSelf(data.rotation);
    Register(handle, n);
  });
}

}  // namespace game
