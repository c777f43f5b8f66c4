/*
 * Keeps builder functions by key and runs them against the live world inside a creation scope.
 * Registering a key again replaces its builder.
 */
#include "engine/Templates.h"

#include "engine/World.h"
#include "platform/Log.h"

namespace engine {

void TemplateRegistry::Register(std::string key, TemplateBuilder builder) { builders_[std::move(key)] = std::move(builder); }

bool TemplateRegistry::Has(std::string_view key) const { return builders_.count(std::string(key)) != 0; }

Node* TemplateRegistry::Instantiate(std::string_view key, Node* parent) {
  auto it = builders_.find(std::string(key));
  World* w = World::Current();
  if (it == builders_.end() || !w) {
    platform::LogError("ENGINE", "no template named '" + std::string(key) + "'");
    return nullptr;
  }
  // Components attached by the builder wait for their creation steps until the outermost scope
  // ends, so those steps find the whole subtree in place.
  w->BeginCreationScope();
  Node* root = it->second(*w, parent);
  w->EndCreationScope();
  return root;
}

TemplateRegistry& Templates() {
  static TemplateRegistry registry;
  return registry;
}

Node* Instantiate(const TemplateRef& ref, Node* parent) { return Templates().Instantiate(ref.key, parent); }

}  // namespace engine
