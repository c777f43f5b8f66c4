/*
 * Emits and moves simple particles. Play fires a burst and opens the emission period; Update adds
 * the continuous stream, then ages, moves and drops particles in world space.
 */
#include "engine/Visual.h"

#include <cmath>

#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/World.h"

namespace engine {

namespace {
// Effects use their own generator so they never shift the game's shared draws.
Random& EffectRandom() {
  static Random r(0xeffec7);
  return r;
}
}  // namespace

void ParticleSystem::Play() {
  emitting_ = true;
  elapsed_ = 0;
  carry_ = 0;
  Emit(burstCount);
}

void ParticleSystem::Start() {
  if (playOnStart) Play();
}

void ParticleSystem::Emit(int count) {
  Random& r = EffectRandom();
  Vec3 origin = node()->position();
  for (int i = 0; i < count; ++i) {
    float a = (directionDegrees + r.Range(-spreadDegrees / 2, spreadDegrees / 2)) * kDegToRad;
    float speed = r.Range(speedMin, speedMax);
    Particle p;
    p.position = origin;
    p.velocity = {std::cos(a) * speed, std::sin(a) * speed, 0};
    p.life = r.Range(lifeMin, lifeMax);
    p.size = r.Range(sizeMin, sizeMax);
    // The integer Range excludes its upper end, so size() is a valid bound.
    p.color = colors.empty() ? Color{1, 1, 1, 1} : colors[static_cast<std::size_t>(r.Range(0, static_cast<int>(colors.size())))];
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() {
  float dt = world()->time().deltaTime;
  if (emitting_) {
    elapsed_ += dt;
    if (ratePerSecond > 0) {
      // carry_ keeps the fraction of a particle between frames: at 30 per second and 0.02 s frames
      // it goes 0.6, then 1.2, which emits one and keeps 0.2.
      carry_ += ratePerSecond * dt;
      int n = static_cast<int>(carry_);
      carry_ -= static_cast<float>(n);
      Emit(n);
    }
    if (elapsed_ >= duration) emitting_ = false;
  }
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  // A system that was never played also counts as done, so one with destroyWhenDone needs Play
  // before its first Update.
  if (destroyWhenDone && !isPlaying()) world()->Destroy(node());
}

}  // namespace engine
