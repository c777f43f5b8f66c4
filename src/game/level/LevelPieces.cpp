#include "game/level/LevelPieces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::pieces {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kBigRadius = 2.0f;  // construction's big ball
constexpr float kSearchSlack = 0.1f;  // how far the pose search may miss the least worst distance

int K(Kind k) { return static_cast<int>(k); }

float SegmentDistance(const Segment& s, float x, float y) {
  const float dx = s.bx - s.ax, dy = s.by - s.ay, len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((x - s.ax) * dx + (y - s.ay) * dy) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(x - (s.ax + t * dx), y - (s.ay + t * dy));
}

float WallDistance(const Shape& s, float x, float y) {
  float best = kInf;
  for (const Segment& w : s.walls) best = std::min(best, SegmentDistance(w, x, y));
  return best;
}

// The wall distance read from the field; exact outside it.
float FieldDistance(const Shape& s, float x, float y) {
  const float fx = (x - s.fieldX) / kFieldStep, fy = (y - s.fieldY) / kFieldStep;
  if (!(fx >= 0 && fy >= 0 && fx < static_cast<float>(s.fieldColumns - 1) && fy < static_cast<float>(s.fieldRows - 1)))
    return WallDistance(s, x, y);
  const int i = static_cast<int>(fx), j = static_cast<int>(fy);
  const float u = fx - static_cast<float>(i), v = fy - static_cast<float>(j);
  const float* row = s.field.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(s.fieldColumns) +
                     static_cast<std::size_t>(i);
  const float* next = row + s.fieldColumns;
  return (1 - v) * ((1 - u) * row[0] + u * row[1]) + v * ((1 - u) * next[0] + u * next[1]);
}

// Distance from (x, y) to the nearest piece of `kind` in `s` (for walls: to its
// segments, from the field when `exact` is false).
float Nearest(const Shape& s, Kind kind, float x, float y, bool exact) {
  if (kind == Kind::Wall) return exact ? WallDistance(s, x, y) : FieldDistance(s, x, y);
  const int k = K(kind);
  float best2 = kInf;  // squared, one root at the end
  for (int i = s.first[k], end = s.first[k] + s.counts[k]; i < end; ++i) {
    const Piece& p = s.pieces[static_cast<std::size_t>(i)];
    best2 = std::min(best2, (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y));
  }
  return std::sqrt(best2);
}

// a mirrored (or not) and shifted onto b.
struct Pose {
  bool mirrored = false;
  float sx = 0, sy = 0;
};

struct Score {
  float worst = 0;    // largest nearest distance (above the cutoff: stopped early)
  int matched = 0;    // pieces within the tolerance
  float clipped = 0;  // sum of nearest distances, each clipped: a smooth stand-in for `matched`
};

// Every piece of a laid on b and every piece of b laid back on a. It stops at
// the first piece further than `cutoff`, or once the clipped sum reaches
// `sumCutoff` (the sums are then only known to be past it).
Score Evaluate(const Shape& a, const Shape& b, Pose pose, float tolerance, float cutoff, float sumCutoff,
               bool walls = true, bool exact = false) {
  Score s;
  const float clip = 2 * tolerance;
  auto take = [&](float d) {
    s.worst = std::max(s.worst, d);
    s.matched += d <= tolerance ? 1 : 0;
    s.clipped += std::min(d, clip);
    return d <= cutoff && s.clipped < sumCutoff;
  };
  const auto upTo = [&](const Shape& shape) {
    return shape.pieces.size() - (walls ? 0 : static_cast<std::size_t>(shape.counts[K(Kind::Wall)]));
  };
  for (std::size_t i = 0, end = upTo(a); i < end; ++i) {
    const Piece& p = a.pieces[i];
    const float x = (pose.mirrored ? -p.x : p.x) + pose.sx, y = p.y + pose.sy;
    if (!take(Nearest(b, p.kind, x, y, exact))) return s;
  }
  // b's pieces taken back into a's frame: distances are the same.
  for (std::size_t i = 0, end = upTo(b); i < end; ++i) {
    const Piece& p = b.pieces[i];
    const float x = p.x - pose.sx, y = p.y - pose.sy;
    if (!take(Nearest(a, p.kind, pose.mirrored ? -x : x, y, exact))) return s;
  }
  return s;
}

struct Box {
  float low[2] = {kInf, kInf}, high[2] = {-kInf, -kInf};
  bool empty() const { return low[0] > high[0]; }
  float cx() const { return (low[0] + high[0]) / 2; }
  float cy() const { return (low[1] + high[1]) / 2; }
};

Box KindBox(const Shape& s, int k, bool mirrored) {
  Box b;
  if (s.counts[k] == 0) return b;
  b.low[0] = mirrored ? -s.high[k][0] : s.low[k][0];
  b.high[0] = mirrored ? -s.low[k][0] : s.high[k][0];
  b.low[1] = s.low[k][1];
  b.high[1] = s.high[k][1];
  return b;
}

Box PieceBox(const Shape& s, bool mirrored) {  // every kind but the walls
  Box u;
  for (int k = 0; k < kKinds; ++k) {
    if (k == K(Kind::Wall)) continue;
    const Box b = KindBox(s, k, mirrored);
    if (b.empty()) continue;
    for (int axis = 0; axis < 2; ++axis) {
      u.low[axis] = std::min(u.low[axis], b.low[axis]);
      u.high[axis] = std::max(u.high[axis], b.high[axis]);
    }
  }
  return u;
}

// Shifts worth starting from: the boxes of all pieces, of each kind and of the walls aligned.
std::vector<Pose> Starts(const Shape& a, const Shape& b, bool mirrored) {
  std::vector<Pose> starts;
  auto align = [&](const Box& x, const Box& y) {
    if (!x.empty() && !y.empty()) starts.push_back({mirrored, y.cx() - x.cx(), y.cy() - x.cy()});
  };
  align(PieceBox(a, mirrored), PieceBox(b, false));
  for (int k = 0; k < kKinds; ++k) align(KindBox(a, k, mirrored), KindBox(b, k, false));
  if (starts.empty()) starts.push_back({mirrored, 0, 0});
  return starts;
}

// Pattern search from `pose`: moves of one step in eight directions while one
// improves `better`, then halves the step.
template <class Value, class Better>
Pose Descend(Pose pose, Value value, Better better, float firstStep = 0.5f) {
  auto best = value(pose);
  constexpr float kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (float step = firstStep; step >= 0.015f; step /= 2) {
    for (int rounds = 0; rounds < 16; ++rounds) {
      bool moved = false;
      for (const auto& d : kDirs) {
        const Pose next{pose.mirrored, pose.sx + d[0] * step, pose.sy + d[1] * step};
        const auto v = value(next);
        if (better(v, best)) {
          best = v;
          pose = next;
          moved = true;
          break;
        }
      }
      if (!moved) break;
    }
  }
  return pose;
}

// The least worst distance of the pieces other than walls, over every pose
// (searched, so it may come out a little high). The walls only add pieces, so
// no pose brings every piece closer: a bound on Compare's worst that is
// cheap, as the walls are most of the pieces.
float FitWithoutWalls(const Shape& a, const Shape& b) {
  float fit = kInf;
  for (bool mirrored : {false, true}) {
    float best = kInf;
    Pose start{};
    for (const Pose& p : Starts(a, b, mirrored)) {
      const float w = Evaluate(a, b, p, 1, best, kInf, false).worst;
      if (w < best) {
        best = w;
        start = p;
      }
    }
    if (best == kInf) continue;
    Descend(
        start, [&](const Pose& p) { return Evaluate(a, b, p, 1, best, kInf, false).worst; },
        [&](float v, float old) {
          if (!(v < old)) return false;
          best = v;
          return true;
        });
    fit = std::min(fit, best);
  }
  return fit;
}

}  // namespace

Shape Describe(const ReadData& d) {
  Shape s;
  std::vector<Piece> walls;
  auto add = [&](Kind kind, float x, float y) { (kind == Kind::Wall ? walls : s.pieces).push_back({kind, x, y}); };
  for (const auto& line : d.Border) {
    const auto& pts = line.Points;
    if (pts.size() == 1) {
      s.walls.push_back({pts[0].x, pts[0].y, pts[0].x, pts[0].y});
      add(Kind::Wall, pts[0].x, pts[0].y);
    }
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      const Segment seg{pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y};
      s.walls.push_back(seg);
      const float len = std::hypot(seg.bx - seg.ax, seg.by - seg.ay);
      const int n = std::max(1, static_cast<int>(std::ceil(len / kWallStep)));
      // Each segment gives its start and the points along it; the line's last point closes it.
      for (int j = 0; j < n; ++j) {
        const float t = static_cast<float>(j) / static_cast<float>(n);
        add(Kind::Wall, seg.ax + t * (seg.bx - seg.ax), seg.ay + t * (seg.by - seg.ay));
      }
      if (i + 2 == pts.size()) add(Kind::Wall, seg.bx, seg.by);
    }
  }
  for (const auto& st : d.Sticks)
    for (const auto& p : st.Points) add(Kind::PinEnd, p.x, p.y);
  for (const auto& b : d.Balls) add(b.Radius >= kBigRadius ? Kind::BigBall : Kind::Ball, b.Position.x, b.Position.y);
  for (const auto& b : d.Bombs) add(Kind::Bomb, b.Position.x, b.Position.y);
  for (const auto& sp : d.Spikes) {
    const float hx = 0.9f * sp.Bounds.x, hy = 0.9f * sp.Bounds.y;  // a block 1.8 x Bounds
    for (float ox : {-hx, hx})
      for (float oy : {-hy, hy}) add(Kind::SpikeCorner, sp.Position.x + ox, sp.Position.y + oy);
  }
  add(Kind::Basket, d.Basket.x, d.Basket.y);
  std::stable_sort(s.pieces.begin(), s.pieces.end(), [](const Piece& x, const Piece& y) { return x.kind < y.kind; });
  s.pieces.insert(s.pieces.end(), walls.begin(), walls.end());
  for (int k = 0; k < kKinds; ++k) {
    s.low[k][0] = s.low[k][1] = kInf;
    s.high[k][0] = s.high[k][1] = -kInf;
  }
  for (std::size_t i = s.pieces.size(); i-- > 0;) {
    const Piece& p = s.pieces[i];
    const int k = K(p.kind);
    ++s.counts[k];
    s.first[k] = static_cast<int>(i);
    s.low[k][0] = std::min(s.low[k][0], p.x);
    s.low[k][1] = std::min(s.low[k][1], p.y);
    s.high[k][0] = std::max(s.high[k][0], p.x);
    s.high[k][1] = std::max(s.high[k][1], p.y);
  }
  const int w = K(Kind::Wall);
  if (s.counts[w] > 0) {
    constexpr float kMargin = 3;  // past it the search reads exact distances
    s.fieldX = s.low[w][0] - kMargin;
    s.fieldY = s.low[w][1] - kMargin;
    s.fieldColumns = static_cast<int>(std::ceil((s.high[w][0] - s.low[w][0] + 2 * kMargin) / kFieldStep)) + 1;
    s.fieldRows = static_cast<int>(std::ceil((s.high[w][1] - s.low[w][1] + 2 * kMargin) / kFieldStep)) + 1;
    s.field.resize(static_cast<std::size_t>(s.fieldColumns) * static_cast<std::size_t>(s.fieldRows));
    for (int j = 0; j < s.fieldRows; ++j)
      for (int i = 0; i < s.fieldColumns; ++i)
        s.field[static_cast<std::size_t>(j) * static_cast<std::size_t>(s.fieldColumns) + static_cast<std::size_t>(i)] =
            WallDistance(s, s.fieldX + static_cast<float>(i) * kFieldStep, s.fieldY + static_cast<float>(j) * kFieldStep);
  }
  return s;
}

float FitLowerBound(const Shape& a, const Shape& b) {
  float bound = 0;
  for (int k = 0; k < kKinds; ++k) {
    if ((a.counts[k] == 0) != (b.counts[k] == 0)) return kInf;
    if (a.counts[k] == 0) continue;
    for (int axis = 0; axis < 2; ++axis) {
      const float wa = a.high[k][axis] - a.low[k][axis], wb = b.high[k][axis] - b.low[k][axis];
      bound = std::max(bound, std::fabs(wa - wb) / 2);
    }
  }
  return bound;
}

Match Compare(const Shape& a, const Shape& b, float tolerance) {
  const int total = static_cast<int>(a.pieces.size() + b.pieces.size());
  Match m;
  if (total == 0) {
    m.share = 1;
    return m;
  }
  // The pose that lays most of the design closely: the least sum of distances,
  // each clipped, so a piece that moved (a pin two units down) weighs no more
  // than a miss and does not drag the rest of the design half way after it.
  auto sum = [&](const Pose& p, float cutoff) { return Evaluate(a, b, p, tolerance, kInf, cutoff).clipped; };
  Pose best{};
  float bestSum = kInf;
  Pose bestOf[2]{};
  float sumOf[2] = {kInf, kInf};
  for (bool mirrored : {false, true}) {
    const int side = mirrored ? 1 : 0;
    for (const Pose& p : Starts(a, b, mirrored)) {
      const float v = sum(p, sumOf[side]);
      if (v < sumOf[side]) {
        sumOf[side] = v;
        bestOf[side] = p;
      }
    }
  }
  for (int side = 0; side < 2; ++side) {
    float cutoff = sumOf[side];
    const Pose p = Descend(
        bestOf[side], [&](const Pose& q) { return sum(q, cutoff); },
        [&](float v, float old) {
          if (!(v < old)) return false;
          cutoff = v;  // the next tries can stop as soon as they are worse
          return true;
        });
    if (cutoff < bestSum) {
      bestSum = cutoff;
      best = p;
    }
  }
  // The field is within about a tenth of a unit: where that can decide
  // whether every piece is matched, a last short search on exact distances.
  const Score rough = Evaluate(a, b, best, tolerance, kInf, kInf, true, true);
  if (rough.worst > tolerance && rough.worst < tolerance + kSearchSlack * 2) {
    float exactSum = rough.clipped;
    best = Descend(
        best, [&](const Pose& q) { return Evaluate(a, b, q, tolerance, kInf, exactSum, true, true).clipped; },
        [&](float v, float old) {
          if (!(v < old)) return false;
          exactSum = v;
          return true;
        },
        0.0625f);
  }
  const Score s = Evaluate(a, b, best, tolerance, kInf, kInf, true, true);
  m.share = static_cast<float>(s.matched) / static_cast<float>(total);
  m.shift = {best.sx, best.sy};
  m.mirrored = best.mirrored;
  m.worst = s.worst;
  return m;
}

Match Compare(const ReadData& a, const ReadData& b, float tolerance) { return Compare(Describe(a), Describe(b), tolerance); }

Report FindClones(const std::vector<Shape>& shapes, float tolerance, std::size_t keep) {
  struct Candidate {
    float bound;
    int a, b;
  };
  std::vector<Candidate> candidates;
  const int n = static_cast<int>(shapes.size());
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const float bound = FitLowerBound(shapes[static_cast<std::size_t>(i)], shapes[static_cast<std::size_t>(j)]);
      if (bound < kInf) candidates.push_back({bound, i, j});
    }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& x, const Candidate& y) {
    return x.bound != y.bound ? x.bound < y.bound : (x.a != y.a ? x.a < y.a : x.b < y.b);
  });
  Report r;
  std::vector<Pair> compared;
  auto byFit = [](const Pair& x, const Pair& y) {
    return x.match.worst != y.match.worst ? x.match.worst < y.match.worst : (x.a != y.a ? x.a < y.a : x.b < y.b);
  };
  float kth = keep > 0 ? kInf : -kInf;  // the keep-th smallest worst distance so far
  std::vector<float> fits;
  for (const Candidate& c : candidates) {
    // Sorted by bound: once it passes both the tolerance and the keep-th worst, nothing later can enter either list.
    if (c.bound > tolerance && c.bound > kth) break;
    // A search can overshoot the least worst distance a little, so this second
    // bound only rules out pairs well past both marks.
    const float rough = FitWithoutWalls(shapes[static_cast<std::size_t>(c.a)], shapes[static_cast<std::size_t>(c.b)]);
    if (rough > tolerance + kSearchSlack && rough > kth + kSearchSlack) continue;
    const Pair p{c.a, c.b, Compare(shapes[static_cast<std::size_t>(c.a)], shapes[static_cast<std::size_t>(c.b)], tolerance)};
    compared.push_back(p);
    if (keep > 0) {
      fits.push_back(p.match.worst);
      if (fits.size() >= keep) {
        std::nth_element(fits.begin(), fits.begin() + static_cast<std::ptrdiff_t>(keep - 1), fits.end());
        kth = fits[keep - 1];
        fits.resize(keep);
      }
    }
  }
  r.compared = compared.size();
  std::sort(compared.begin(), compared.end(), byFit);
  std::vector<bool> inClone(shapes.size(), false);
  for (const Pair& p : compared) {
    if (p.match.share < 1) continue;
    r.clones.push_back(p);
    inClone[static_cast<std::size_t>(p.a)] = inClone[static_cast<std::size_t>(p.b)] = true;
  }
  r.levelsWithClone = static_cast<int>(std::count(inClone.begin(), inClone.end(), true));
  r.closest.assign(compared.begin(), compared.begin() + static_cast<std::ptrdiff_t>(std::min(keep, compared.size())));
  return r;
}

}  // namespace game::pieces
