/*
 * Logs component hooks and named method calls as "label.Hook" strings in one list, in the order
 * they happen, so tests can compare whole sequences. Updates are only counted, which keeps the
 * list free of per-frame entries.
 */
#pragma once
// Test components that record what the world does to them.
#include <string>
#include <vector>

#include "engine/World.h"

namespace enginetest {

// One list for the whole program, created on first use. Nothing here empties it, so a test must
// clear it first.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

class Probe : public engine::Component {
 public:
  explicit Probe(std::string label = "probe") : label(std::move(label)) {}
  std::string label;
  int updates = 0;
  int fired = 0;
  int other = 0;
  void Awake() override { Journal().push_back(label + ".Awake"); }
  void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
  void Start() override { Journal().push_back(label + ".Start"); }
  void Update() override { ++updates; }
  void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }

  void Fire() { ++fired; Journal().push_back(label + ".Fire"); }
  void Other() { ++other; Journal().push_back(label + ".Other"); }
  const engine::MethodTable* Methods() const override {
    // Makes Fire and Other callable by name.
    static const engine::MethodTable table{DROVIX_METHOD(Probe, Fire), DROVIX_METHOD(Probe, Other)};
    return &table;
  }
};

}  // namespace enginetest
