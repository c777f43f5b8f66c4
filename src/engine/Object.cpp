/*
 * Turns a stored world serial and id back into an object, refusing ids that belong to any world
 * but the current one.
 */
#include "engine/Object.h"

#include "engine/World.h"

namespace engine {

Object* ResolveObject(std::uint64_t worldSerial, ObjectId id) {
  World* w = World::Current();
  if (!w || w->serial() != worldSerial) return nullptr;
  return w->Resolve(id);
}

std::uint64_t WorldSerialOf(const Object* o) { return o->world() ? o->world()->serial() : 0; }

}  // namespace engine
