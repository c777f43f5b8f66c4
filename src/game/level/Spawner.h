#pragma once
// The spawners: load a template once per asset handle, queue requests that
// arrive while it loads, create one instance per request, and release the
// template when its last instance is destroyed.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "game/flow/SingletonComponent.h"
#include "game/level/SpawnRequests.h"

namespace game {

/// Added to every spawned instance: reports its destruction to the spawner.
class DestroyNotifier final : public engine::Component {
 public:
  engine::AssetReference handle;
  std::function<void(const engine::AssetReference&, DestroyNotifier*)> remove;
  void OnDestroy() override {
    if (remove) remove(handle, this);
  }
  std::string_view TypeName() const override { return "DestroyNotifier"; }
};

/// Shared machinery of the two spawners; Request is the spawner's request record.
template <class Request>
class SpawnerCore {
 public:
  /// True when every template load has finished (true when nothing was asked for).
  bool CheckAllLoaded() const;
  /// Instances asked for and not yet created (construction also waits for these).
  int PendingInstances() const { return pendingInstances_; }

  void Request_(const engine::AssetReference& handle, const Request& data);
  void Remove(const engine::AssetReference& handle, DestroyNotifier* notifier);

  std::map<std::string, engine::AsyncOperationHandle> _asyncOperationHandles;
  std::map<std::string, std::deque<Request>> _queuedSpawnRequests;
  std::map<std::string, std::vector<engine::Ref<engine::Node>>> _spawnedParticleSystems;

 protected:
  virtual ~SpawnerCore() = default;
  virtual void SpawnFromLoadedReference(const engine::AssetReference& handle, const Request& data) = 0;
  void LoadAndSpawn(const engine::AssetReference& handle, const Request& data);
  void EnqueueSpawnForAfterInitialization(const engine::AssetReference& handle, const Request& data);
  /// Steps shared after creation: register, remember, add the notifier.
  void Register(const engine::AssetReference& handle, engine::Node* instance);
  virtual engine::Ref<engine::Component> Self() = 0;
  int pendingInstances_ = 0;
};

class GenerateBall final : public SingletonComponent<GenerateBall>, public SpawnerCore<BallGenerateData> {
 public:
  void Generate_Ball(const engine::AssetReference& handle, const BallGenerateData& data) { Request_(handle, data); }
  std::string_view TypeName() const override { return "GenerateBall"; }

 protected:
  void SpawnFromLoadedReference(const engine::AssetReference& handle, const BallGenerateData& data) override;
  engine::Ref<engine::Component> Self() override { return engine::Ref<engine::Component>(this); }
};

class GenerateStick final : public SingletonComponent<GenerateStick>, public SpawnerCore<StickGenerateData> {
 public:
  void Generate_Stick(const engine::AssetReference& handle, const StickGenerateData& data) { Request_(handle, data); }
  std::string_view TypeName() const override { return "GenerateStick"; }

 protected:
  void SpawnFromLoadedReference(const engine::AssetReference& handle, const StickGenerateData& data) override;
  engine::Ref<engine::Component> Self() override { return engine::Ref<engine::Component>(this); }
};

}  // namespace game
