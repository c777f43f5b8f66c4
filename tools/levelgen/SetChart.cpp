/*
 * Draws the set's levels as one PNG of stacked panels: pins per basic level, the percentage of
 * full orders won, and, when there are challenges, their won share together with their budgets.
 * DrawSetChart splits the facts into plain lists of values, and a Panel turns a position in such a
 * list and a value into pixels. In each panel the frame comes first, then the dots, then the mean
 * steps, so that later marks lie over earlier ones.
 */
#include "SetChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "PixelFont.h"
#include "PngWriter.h"

namespace levelgen {
namespace {

constexpr std::uint32_t kBackground = 0x22283E, kAxis = 0x8A90A8, kGrid = 0x343C58, kText = 0xDDE1EA;
constexpr std::uint32_t kDots = 0x7FA8E0, kMean = 0xF5C238, kBudget = 0x78DC8C;
constexpr int kWidth = 1200, kLeft = 80, kRight = 30, kPanelHeight = 200, kTitle = 28, kGap = 34;

// Takes one step per pixel along the longer axis, so the line has no gaps at any slope. Equal end
// points give zero steps and one mark, with t held at 0 to avoid dividing by zero.
void Line(Image& im, int x0, int y0, int x1, int y1, std::uint32_t c, int thick) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    const double t = steps ? static_cast<double>(i) / steps : 0;
    const int x = static_cast<int>(std::lround(x0 + t * (x1 - x0))), y = static_cast<int>(std::lround(y0 + t * (y1 - y0)));
    im.Fill(x - thick / 2, y - thick / 2, x + (thick - 1) / 2, y + (thick - 1) / 2, c);
  }
}

struct Panel {
  int top;         // pixel row of the plot's top
  double yMax;     // value at the top
  int count;       // x slots
  // Slot k is centred in its share of the width, so -0.5 is the plot's left edge and count - 0.5
  // its right. With 100 slots, slot 0 lies at 80 + round(5.45) = 85. A count of 0 has no ticks or
  // dots, so this division is not reached.
  int X(double slot) const { return kLeft + static_cast<int>(std::lround((slot + 0.5) / count * (kWidth - kLeft - kRight))); }
  int Y(double v) const { return top + kPanelHeight - static_cast<int>(std::lround(v / yMax * kPanelHeight)); }
};

// Frame, grid lines with their labels, the title above and x labels below.
void DrawFrame(Image& im, const Panel& p, const char* title, int yTicks, const std::function<std::string(double)>& label,
               const std::vector<std::pair<double, std::string>>& xLabels) {
  DrawText(im, kLeft, p.top - kTitle + 6, title, kText, 2);
  for (int k = 0; k <= yTicks; ++k) {
    const double v = p.yMax * k / yTicks;
    const int y = p.Y(v);
    im.Fill(kLeft, y, kWidth - kRight, y, k == 0 ? kAxis : kGrid);
    const std::string text = label(v);
    DrawText(im, kLeft - 8 - TextWidth(text, 2), y - 7, text, kAxis, 2);
  }
  // Drawn after the grid lines, which start in this same column and would otherwise cut through
  // the axis.
  im.Fill(kLeft, p.top, kLeft, p.top + kPanelHeight, kAxis);
  for (const auto& [slot, text] : xLabels) {
    const int x = p.X(slot);
    im.Fill(x, p.top + kPanelHeight, x, p.top + kPanelHeight + 4, kAxis);
    DrawText(im, x - TextWidth(text, 2) / 2, p.top + kPanelHeight + 8, text, kAxis, 2);
  }
}

void Dot(Image& im, int x, int y, std::uint32_t c) { im.Fill(x - 1, y - 1, x + 1, y + 1, c); }

// Means over consecutive groups of `size`, drawn as steps.
void Means(Image& im, const Panel& p, const std::vector<double>& values, int size, std::uint32_t c) {
  // The last group may be short and is divided by its real length. Half-slot ends make
  // neighbouring steps meet: slots 0 to 49 span -0.5 to 49.5. The size must be positive or the
  // loop would not advance.
  for (std::size_t from = 0; from < values.size(); from += static_cast<std::size_t>(size)) {
    const std::size_t to = std::min(values.size(), from + static_cast<std::size_t>(size));
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += values[i];
    const int y = p.Y(sum / static_cast<double>(to - from));
    Line(im, p.X(static_cast<double>(from) - 0.5), y, p.X(static_cast<double>(to) - 0.5), y, c, 3);
  }
}

}  // namespace

bool DrawSetChart(const std::vector<LevelFacts>& facts, const std::string& pngPath) {
  std::vector<double> pins, shares, challengeShares, budgets;
  for (const auto& f : facts) {
    if (f.challenge) {
      challengeShares.push_back(100 * f.share());
      budgets.push_back(f.budget);
    } else {
      pins.push_back(f.pins);
      shares.push_back(100 * f.share());
    }
  }
  const int panels = challengeShares.empty() ? 2 : 3;
  const int height = panels * (kTitle + kPanelHeight + kGap) + 10;
  Image im(kWidth, height, kBackground);
  auto percent = [](double v) { return std::to_string(static_cast<int>(std::lround(v))) + "%"; };
  auto whole = [](double v) { return std::to_string(static_cast<int>(std::lround(v))); };
  std::vector<std::pair<double, std::string>> levelTicks;
  // Labels levels 1, 50, 100, 150 and so on: the first step is 49, the later ones 50. Level n sits
  // in slot n - 1.
  for (int n = 1; n <= static_cast<int>(pins.size()); n += n == 1 ? 49 : 50) levelTicks.push_back({n - 1, std::to_string(n)});

  const double mostPins = pins.empty() ? 1 : *std::max_element(pins.begin(), pins.end());
  int top = kTitle;
  // At least 1, because Y divides by yMax; being whole, it also gives one grid line per pin.
  const Panel a{top, std::max(1.0, std::ceil(mostPins)), static_cast<int>(pins.size())};
  DrawFrame(im, a, "PINS PER BASIC LEVEL (MEAN PER 50)", static_cast<int>(a.yMax), whole, levelTicks);
  for (std::size_t i = 0; i < pins.size(); ++i) Dot(im, a.X(static_cast<double>(i)), a.Y(pins[i]), kDots);
  Means(im, a, pins, 50, kMean);

  top += kPanelHeight + kGap + kTitle;
  const Panel b{top, 100, static_cast<int>(shares.size())};
  DrawFrame(im, b, "FULL PULL ORDERS THAT WIN, PER BASIC LEVEL (MEAN PER 50)", 4, percent, levelTicks);
  for (std::size_t i = 0; i < shares.size(); ++i) Dot(im, b.X(static_cast<double>(i)), b.Y(shares[i]), kDots);
  Means(im, b, shares, 50, kMean);

  if (panels == 3) {
    top += kPanelHeight + kGap + kTitle;
    const int n = static_cast<int>(challengeShares.size());
    std::vector<std::pair<double, std::string>> ticks;
    for (int k = 0; k < n; k += 26) {
      std::string tick(1, 'C');
      ticks.push_back({k, tick += std::to_string(k)});
    }
    const Panel c{top, 100, n};
    DrawFrame(im, c, "CHALLENGES: BUDGET-LENGTH ORDERS THAT WIN (MEAN PER FIFTH); BUDGET x 10 IN GREEN", 4, percent, ticks);
    for (int i = 0; i < n; ++i) {
      Dot(im, c.X(i), c.Y(challengeShares[static_cast<std::size_t>(i)]), kDots);
      // The factor 10 makes budgets readable on the percent axis: a budget of 4 is drawn at 40.
      Dot(im, c.X(i), c.Y(10 * budgets[static_cast<std::size_t>(i)]), kBudget);
    }
    // Rounds the group size up, so it is at least 1: 52 challenges give groups of 11, 11, 11, 11
    // and 8.
    Means(im, c, challengeShares, (n + 4) / 5, kMean);
  }
  return WritePng(pngPath, im.width, im.height, im.rgb);
}

}  // namespace levelgen
