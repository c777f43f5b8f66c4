/*
 * Gathers the level designs of four groups into one table, built on first use, and finds them by
 * name.
 */
#include "Archetypes.h"

#include <stdexcept>

namespace levelgen {

void RegisterBasicArchetypes(std::vector<Archetype>& out);
void RegisterHazardArchetypes(std::vector<Archetype>& out);
void RegisterComboArchetypes(std::vector<Archetype>& out);
void RegisterShapeArchetypes(std::vector<Archetype>& out);

const std::vector<Archetype>& Archetypes() {
  // Const once filled, so references to its entries hold until program exit.
  static const std::vector<Archetype> all = [] {
    std::vector<Archetype> out;
    RegisterBasicArchetypes(out);
    RegisterHazardArchetypes(out);
    RegisterComboArchetypes(out);
    RegisterShapeArchetypes(out);
    return out;
  }();
  return all;
}

const Archetype& FindArchetype(const std::string& name) {
  // Names must match exactly; of duplicates, the one registered first wins.
  for (const auto& a : Archetypes())
    if (a.name == name) return a;
  throw std::out_of_range("no archetype " + name);
}

}  // namespace levelgen
