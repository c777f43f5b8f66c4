/*
 * Keeps one process-wide gravity vector, initially 9.81 downwards along y.
 */
#include "engine/Gravity.h"

namespace engine {

namespace {
Vec3 g_gravity{0, -9.81f, 0};
}

void SetWorldGravity(const Vec3& g) { g_gravity = g; }
Vec3 WorldGravity() { return g_gravity; }

}  // namespace engine
