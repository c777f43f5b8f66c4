#pragma once
// World gravity in world units per second squared. The physics system reads it
// every step, so a change applies from the next step on.
#include "engine/Math.h"

namespace engine {

void SetWorldGravity(const Vec3& g);
Vec3 WorldGravity();

}  // namespace engine
