/*
 * Queues loads and instance creations and finishes them in Pump, which counts down the frames of
 * each request. The load calls all go through LoadAssetAsync, which puts one shared handle both in
 * loading_, until Pump settles it, and in live_, until Release or Reset. Pump moves due work to
 * local lists before running callbacks, so a callback may queue more. Loads settle before
 * instances, and an instance's parent is looked up again when its turn comes.
 */
#include "engine/Assets.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/Templates.h"
#include "engine/TextAssets.h"
#include "engine/World.h"
#include "platform/JsonDepth.h"
#include "platform/Log.h"

namespace engine {

// Callbacks run in the order they were added. A failed load is done too, so a callback has to
// check Status.
void AsyncOperation::Completed(std::function<void(AsyncOperation&)> callback) {
  if (IsDone()) {
    callback(*this);
    return;
  }
  callbacks_.push_back(std::move(callback));
}

// Does not check the key: an unknown one shows up as Failed when Pump reaches it. Repeated keys
// are not merged, so two loads of one key count as 2 in LiveLoads.
AsyncOperationHandle AssetSystem::LoadAssetAsync(const AssetReference& ref) {
  auto op = std::make_shared<AsyncOperation>();
  op->key_ = ref.key;
  op->framesLeft_ = loadLatencyFrames;
  loading_.push_back(op);
  live_.push_back(op);
  ++loadsStarted_;
  return op;
}

AsyncOperationHandle AssetSystem::LoadResourceLocationsAsync(const std::string& label) {
  auto op = LoadAssetAsync({label});
  // Setting the kind after queuing is fine, as it is first read in Pump.
  op->kind_ = AsyncOperation::Kind::Locations;
  return op;
}

AsyncOperationHandle AssetSystem::LoadDataAsync(const std::string& location) {
  auto op = LoadAssetAsync({location});
  op->kind_ = AsyncOperation::Kind::Data;
  // Small local files: done in this frame's asset step, so a loader that waits a
  // frame before it listens always hears back.
  op->framesLeft_ = 0;
  return op;
}

namespace {
// A missing root gives an empty list, and an error during the walk ends it with what was found so
// far.
std::vector<std::string> FindLabelled(const std::string& label) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  std::error_code ec;
  fs::path root(AssetRoot());
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Lexical: the iterator names paths under root, and resolving links could
    // name a file outside it (which ReadAssetFile refuses).
    fs::path rel = it->path().lexically_relative(root);
    std::string first = rel.empty() ? "" : rel.begin()->string();
    // Only folders directly under the root are skipped; one of the same name deeper down has
    // another first part and is searched.
    if (it->is_directory() && (first == "Level_Data" || first == "BonusLevel_Data")) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file() || it->path().extension() != ".json") continue;
    auto text = ReadAssetFile(rel.generic_string());
    if (!text) continue;
    // Other JSON files (settings, unreadable ones) simply carry no labels.
    auto parsed = platform::ParseJsonBounded(*text, nullptr);
    if (!parsed) continue;
    nlohmann::json& j = *parsed;
    if (!j.is_object() || !j.contains("labels") || !j["labels"].is_array()) continue;
    for (auto& l : j["labels"])
      if (l.is_string() && l.get<std::string>() == label) {
        out.push_back(rel.generic_string());
        // One match is enough; a label repeated in the file must not list it twice.
        break;
      }
  }
  // Directory order is unspecified, so sorting keeps the result the same between runs.
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

void AssetSystem::InstantiateAsync(const AssetReference& ref, const Vec3& position, const Quat& rotation,
                                   Node* parent, std::function<void(Node*)> done) {
  Ref<Node> p(parent);
  PendingInstance pi{ref, true, position, rotation, 0, parent, 0, 0, std::move(done), instantiateLatencyFrames};
  // The parent may be destroyed before the instance is due, so its identity is stored. Pump only
  // tests parentRaw for null and never follows it.
  if (parent) {
    pi.parentSerial = parent->world()->serial();
    pi.parentIndex = parent->id().index;
    pi.parentGeneration = parent->id().generation;
  }
  instances_.push_back(std::move(pi));
}

void AssetSystem::InstantiateAsync(const AssetReference& ref, std::function<void(Node*)> done) {
  instances_.push_back({ref, false, {}, {}, 0, nullptr, 0, 0, std::move(done), instantiateLatencyFrames});
}

void AssetSystem::ReleaseInstance(Node* instance) {
  if (instance && instance->world()) instance->world()->Destroy(instance);
}

// An unfinished load stays in loading_, so Pump still completes it and runs its callbacks, with
// IsValid false. A second release changes nothing.
void AssetSystem::Release(const AsyncOperationHandle& op) {
  if (!op) return;
  op->valid_ = false;
  std::erase(live_, op);
}

int AssetSystem::LiveLoads(const std::string& key) const {
  return static_cast<int>(std::count_if(live_.begin(), live_.end(), [&](auto& op) { return op->key_ == key; }));
}

// Pending callbacks are dropped without being called, and handles held elsewhere keep the status
// they had.
void AssetSystem::Reset() {
  loading_.clear();
  live_.clear();
  instances_.clear();
  loadsStarted_ = 0;
}

void AssetSystem::Pump() {
  // Loads first: an instance asked for by a completion callback starts its own count.
  std::vector<AsyncOperationHandle> done;
  // The count is lowered before the test, so latency 0 completes in the next Pump and latency 1 in
  // the one after.
  for (auto& op : loading_)
    if (--op->framesLeft_ < 0) done.push_back(op);
  std::erase_if(loading_, [](auto& op) { return op->framesLeft_ < 0; });
  for (auto& op : done) {
    bool ok = false;
    switch (op->kind_) {
      case AsyncOperation::Kind::Template:
        ok = Templates().Has(op->key_);
        break;
      case AsyncOperation::Kind::Data:
        if (auto text = ReadAssetFile(op->key_)) {
          op->text_ = std::move(*text);
          ok = true;
        }
        break;
      case AsyncOperation::Kind::Locations:
        op->locations_ = FindLabelled(op->key_);
        // A label that no file carries is a success with an empty list.
        ok = true;
        break;
    }
    // Set before the callbacks run, so a Completed call made inside one fires at once.
    op->status_ = ok ? AsyncStatus::Succeeded : AsyncStatus::Failed;
    if (!ok) platform::LogWarning("ASSETS", "load failed: " + op->key_);
    auto callbacks = std::move(op->callbacks_);
    for (auto& cb : callbacks) cb(*op);
  }

  // Counted after the load callbacks, so an instance they ask for with latency 0 is made in this
  // same Pump.
  std::vector<PendingInstance> due;
  for (auto& pi : instances_)
    if (--pi.framesLeft < 0) due.push_back(std::move(pi));
  // Moving an entry leaves its framesLeft as it was, so the moved ones are still found here.
  std::erase_if(instances_, [](auto& pi) { return pi.framesLeft < 0; });
  World* w = World::Current();
  for (auto& pi : due) {
    Node* parent = nullptr;
    // A parent from an earlier world fails the serial test and stays null, and nothing is created.
    if (pi.parentRaw && w && w->serial() == pi.parentSerial)
      parent = static_cast<Node*>(w->Resolve({pi.parentIndex, pi.parentGeneration}));
    Node* n = nullptr;
    if (!Templates().Has(pi.ref.key)) {
      platform::LogWarning("ASSETS", "no template to instantiate: " + pi.ref.key);
    } else if (pi.parentRaw && !parent) {
      platform::LogWarning("ASSETS", "instance parent is gone: " + pi.ref.key);
    } else {
      n = Templates().Instantiate(pi.ref.key, parent);
      if (n && pi.placed) {
        n->SetPosition(pi.position);
        // The asked rotation is applied on top of the template's own, while the position replaces
        // it.
        n->SetRotation(pi.rotation * n->localRotation());
      }
    }
    // Also runs on failure, with null, so the caller is not left waiting.
    if (pi.done) pi.done(n);
  }
}

AssetSystem& Assets() {
  static AssetSystem system;
  return system;
}

}  // namespace engine
