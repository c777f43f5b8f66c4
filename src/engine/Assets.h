#pragma once
// Templates loaded on demand by key, with asynchronous loads and instance
// creation that complete in the asset step of a later frame (latency in
// frames, so tests can exercise queuing), releases, and labelled data assets.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Node;

/// A reference to a template by key, set in the scene.
struct AssetReference {
  std::string key;
  /// The key has the shape of a key (non-empty); whether it loads is another matter.
  bool RuntimeKeyIsValid() const { return !key.empty(); }
  bool operator==(const AssetReference&) const = default;
};

enum class AsyncStatus { None, Succeeded, Failed };

/// One asynchronous template load.
class AsyncOperation {
 public:
  bool IsDone() const { return status_ != AsyncStatus::None; }
  /// False once released.
  bool IsValid() const { return valid_; }
  AsyncStatus Status() const { return status_; }
  const std::string& key() const { return key_; }
  /// A data asset's text, or the locations a label query found.
  const std::string& text() const { return text_; }
  const std::vector<std::string>& locations() const { return locations_; }
  /// Runs on the main thread when the load completes (at once if it already has).
  void Completed(std::function<void(AsyncOperation&)> callback);

 private:
  friend class AssetSystem;
  enum class Kind { Template, Data, Locations };
  Kind kind_ = Kind::Template;
  std::string key_;
  std::string text_;
  std::vector<std::string> locations_;
  AsyncStatus status_ = AsyncStatus::None;
  bool valid_ = true;
  int framesLeft_ = 0;
  std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};
using AsyncOperationHandle = std::shared_ptr<AsyncOperation>;

class AssetSystem {
 public:
  /// Frames a template load takes (0: completes in this frame's asset step).
  int loadLatencyFrames = 1;
  /// Frames an instance creation takes.
  int instantiateLatencyFrames = 0;

  AsyncOperationHandle LoadAssetAsync(const AssetReference& ref);
  /// Asks for the locations (asset paths with extension) of every data asset
  /// carrying the label: JSON files under the asset root whose "labels" list
  /// holds it (the level folders are not data assets and are not searched).
  AsyncOperationHandle LoadResourceLocationsAsync(const std::string& label);
  /// Loads a data asset's text by location; it completes in the asset step of the frame it is asked in.
  AsyncOperationHandle LoadDataAsync(const std::string& location);
  /// Creates an instance under parent at a world position and rotation; done
  /// receives it (nullptr when the template does not exist).
  void InstantiateAsync(const AssetReference& ref, const Vec3& position, const Quat& rotation, Node* parent,
                        std::function<void(Node*)> done);
  /// Creates an instance with no parent, in the template's own placement.
  void InstantiateAsync(const AssetReference& ref, std::function<void(Node*)> done);
  /// Destroys an instance made from a template.
  void ReleaseInstance(Node* instance);
  /// Lets the template go (the load may not be used again).
  void Release(const AsyncOperationHandle& op);

  /// Loads started and not yet released, per key (for tests and benchmarks).
  int LiveLoads(const std::string& key) const;
  int totalLoadsStarted() const { return loadsStarted_; }
  /// Completes what is due; run by the world's asset step.
  void Pump();
  /// Loads or instance creations waiting for a later Pump.
  bool busy() const { return !loading_.empty() || !instances_.empty(); }
  /// Forget everything pending (a new world starts).
  void Reset();

 private:
  struct PendingInstance {
    AssetReference ref;
    bool placed;
    Vec3 position;
    Quat rotation;
    std::uint64_t parentSerial;
    Node* parentRaw;
    std::uint32_t parentIndex, parentGeneration;
    std::function<void(Node*)> done;
    int framesLeft;
  };
  std::vector<AsyncOperationHandle> loading_;
  std::vector<AsyncOperationHandle> live_;
  std::vector<PendingInstance> instances_;
  int loadsStarted_ = 0;
};

/// The process-wide asset system.
AssetSystem& Assets();

}  // namespace engine
