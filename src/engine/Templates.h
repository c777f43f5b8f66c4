#pragma once
// Object templates: builder functions registered by key that make a subtree.
// Instantiate runs every new component's creation step before it returns.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Node;
class World;

/// Builds the template's subtree under parent and returns its root.
using TemplateBuilder = std::function<Node*(World& world, Node* parent)>;

/// A reference to a template by key (set in the scene, checked when used).
struct TemplateRef {
  std::string key;
  bool empty() const { return key.empty(); }
};

class TemplateRegistry {
 public:
  void Register(std::string key, TemplateBuilder builder);
  bool Has(std::string_view key) const;
  /// A new instance under parent, or nullptr (logged) for an unknown key.
  Node* Instantiate(std::string_view key, Node* parent);
  void Clear() { builders_.clear(); }

 private:
  std::unordered_map<std::string, TemplateBuilder> builders_;
};

/// The process-wide registry the scene registers its templates in.
TemplateRegistry& Templates();
/// Shorthand for Templates().Instantiate(ref.key, parent).
Node* Instantiate(const TemplateRef& ref, Node* parent);

}  // namespace engine
