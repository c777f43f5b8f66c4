#pragma once
// Plain records a level file reads into. The type and field names are the level
// format's member names, so they are part of the game's interface: do not rename.
// Every member has an initialiser, so designated initialisers may name any subset.
// Equality is member-wise (floats compared exactly), for tests and tools.
#include <cstdint>
#include <vector>

namespace game {

struct LVec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const LVec3&) const = default;
};

struct LVec2 {
  float x = 0, y = 0;
  bool operator==(const LVec2&) const = default;
};

struct ColorData {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const ColorData&) const = default;
};

// A polyline with an id: border outlines, pins (two points), rotators and hint steps.
struct point {
  std::vector<LVec3> Points{};
  int32_t Id = 0;
  bool operator==(const point&) const = default;
};

struct BallData {
  LVec3 Position{};
  float Radius = 0;
  ColorData Color{};
  bool Enabled = false;
  bool operator==(const BallData&) const = default;
};

struct BombData {
  LVec3 Position{};
  float Radius = 0;
  bool operator==(const BombData&) const = default;
};

struct Spike {
  LVec3 Position{};
  LVec3 Bounds{};
  bool operator==(const Spike&) const = default;
};

struct FinishData {
  LVec3 Position{};
  LVec3 Bounds{};
  ColorData Color{};
  bool operator==(const FinishData&) const = default;
};

struct ChallengeData {
  int32_t ChallengeType = 0;
  int32_t Value = 0;
  bool operator==(const ChallengeData&) const = default;
};

struct ReadData {
  std::vector<point> Border{}, Sticks{};
  std::vector<BallData> Balls{};
  std::vector<BombData> Bombs{};
  std::vector<point> Rotators{};
  std::vector<Spike> Spikes{};
  FinishData Finish{};
  LVec2 Basket{};
  std::vector<point> TutorialData{};
  ChallengeData ChallengeOption{};
  bool isLongLevel = false;
  LVec2 Bounds{};
  bool operator==(const ReadData&) const = default;
};

}  // namespace game
