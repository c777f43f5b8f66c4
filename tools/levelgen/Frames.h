#pragma once
// The frame a level is built in: its walls (the first border polyline, whose
// box construction fits to the play area) and where the basket stands in it.
// Frames differ in shape so that the fitted levels, and their baskets, sit in
// different places on screen.
#include <string>
#include <vector>

namespace levelgen {

struct Draft;

enum class FrameKind {
  Classic,  // 15 x 21, basket bottom-centre
  Deep,     // the basket at the very bottom: sources may use the full height
  Raised,   // the basket a third of the way up, a drop zone below it
  Side,     // the basket off-centre, the funnel from the far wall
  Corner,   // the basket against one side wall
  Tower,    // narrow: 11 wide
  Room,     // wide and low: the ceiling 4 units down, so the level fits lower on screen
};

struct Frame {
  FrameKind kind = FrameKind::Classic;
  float halfWidth = 7.5f, top = 10.0f, bottom = -11.0f;
  float basketX = 0, basketY = -8.5f;
  float innerX() const;    // inner face of the side walls
  float innerTop() const;  // inner face of the ceiling
  /// Height of the classic funnel's rim over this basket (-3.5 in the classic frame).
  float funnelRim() const { return basketY + 5.0f; }
  /// How far the basket stands above the classic frame's (-8.5).
  float lift() const { return basketY + 8.5f; }
};

/// Every kind, in declaration order, and its name in reports and docs.
const std::vector<FrameKind>& FrameKinds();
const char* FrameName(FrameKind kind);

/// A frame of that kind; `side` (-1/+1) picks the wall an off-centre basket
/// stands by, `t` in 0..1 places it within the kind's range.
Frame MakeFrame(FrameKind kind, int side, float t);

/// Starts a draft in the frame: its polyline (two side walls and a ceiling,
/// open at the bottom) as walls[0], the basket where the frame puts it.
void AddFrame(Draft& d, const Frame& f);

/// For an archetype laid out in the classic frame: moves everything but the
/// frame by the frame's lift and swaps in its polyline. Marks the draft broken
/// when something then pokes through the ceiling or out of the side walls.
void PlaceInFrame(Draft& d, const Frame& f);

}  // namespace levelgen
