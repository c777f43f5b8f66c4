#pragma once
// The building blocks archetypes are made of, in level units: the frame, the
// funnel to the basket (with side chutes that lead out of the level), shafts
// and chambers closed by pins, ramps with gates, and ball packing.
#include <vector>

#include "Draft.h"
#include "Rng.h"

namespace levelgen {

/// The classic frame (Frames.h: AddFrame(d, frame) for the others).
void AddFrame(Draft& d);

/// Where a funnel side leaving the frame (or a chute) at startX should start so
/// that it keeps the slope it has over a centred basket: an off-centre basket
/// makes the far side longer, and balls would crawl along a flatter one.
float FunnelSideTop(const Draft& d, int side, float top, float startX);

struct FunnelShape {
  float leftTop = -3.5f, rightTop = -3.5f;  // height where each side leaves the frame (or the chute)
  float leftChute = 0, rightChute = 0;      // width of an open chute beside the frame wall (0: none)
  float neckHalf = kNeckHalf;                  // half the distance between the neck walls
};
/// Walls from the sides down to a short vertical neck over the basket mouth.
/// A chute side starts its wall that far from the frame, leaving a way out.
void AddFunnel(Draft& d, const FunnelShape& shape);

/// Two vertical walls (centre lines xl < xr) from top down to bottom.
void AddShaft(Draft& d, float xl, float xr, float top, float bottom);

/// A horizontal pin across xl..xr at y; the tip sits in the wall on the far
/// side, the handle reaches `reach` past the wall on handleSide (-1 left, +1 right).
int AddFloorPin(Draft& d, float xl, float xr, float y, int handleSide, float reach);

struct PackRequest {
  float x0 = 0, x1 = 0;  // inner sides of the space the balls fill
  float floor = 0;       // height of the surface they rest on
  int count = 0;
  float radius = 0.5f;
  std::vector<int> colours;  // cycled; empty: colour 0
  bool grey = false;
};
/// Balls in staggered rows from the floor up; returns how many rows it took.
int PackBalls(Draft& d, const PackRequest& request);

/// Height of the top surface of a horizontal pin at y.
inline float PinTop(float y) { return y + kPinHalf; }
/// Body radius of a ball of file Radius r.
inline float Body(float r) { return kBallBody * r; }
/// Rows needed for count balls of radius r in inner width w, and their height.
int RowsFor(float w, int count, float r);
float PileHeight(float w, int count, float r);
/// Largest ball count that the basket reliably takes for a file Radius.
int BasketCapacity(float radius);

}  // namespace levelgen
