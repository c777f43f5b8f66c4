/*
 * Groups the levels into families and writes the whole set's figures as Markdown. Families joins
 * levels that are close in shape and share a winning pattern, and FormatReport takes such family
 * numbers, the facts and the clone pairs from a SetSummary. All of them are tied together by
 * position: index i means the same level in the facts, the shapes, the family list and the pairs.
 * The tables work on groups of pointers into the facts, which must therefore stay in place while
 * the text is built.
 */
#include "SetReport.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <numeric>
#include <sstream>

namespace levelgen {
namespace {

namespace pc = game::pieces;

// Finds the representative of i's set, the entry that is its own parent. On the way each visited
// entry is pointed at its grandparent, which shortens the path for later calls.
int Root(std::vector<int>& parent, int i) {
  while (parent[static_cast<std::size_t>(i)] != i) i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
  return i;
}

std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", 100 * share);
  return text;
}

std::string Fixed(double v, int places = 2) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", places, v);
  return text;
}

// Takes a copy because it sorts. An even count averages the two middle values, so 0, 0.25, 0.5, 1
// gives 0.375; an empty list gives 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Names only the first and last level, so the group has to be in order, as Groups keeps it from
// the facts.
std::string Range(const std::vector<const LevelFacts*>& group) {
  if (group.empty()) return "";
  std::string s = group.front()->name();
  return s.append("–").append(group.back()->name());
}

// Groups of `size` consecutive levels of one kind (the last may be short).
std::vector<std::vector<const LevelFacts*>> Groups(const std::vector<LevelFacts>& facts, bool challenge, int size) {
  std::vector<std::vector<const LevelFacts*>> out;
  for (const auto& f : facts) {
    if (f.challenge != challenge) continue;
    // Opens a new group at the first match and whenever the last one is full: 250 levels in groups
    // of 100 become 100, 100 and 50. No group is ever left empty, which the divisions and front()
    // calls on them count on.
    if (out.empty() || static_cast<int>(out.back().size()) == size) out.emplace_back();
    out.back().push_back(&f);
  }
  return out;
}

// A pattern in words: "3 pins, 1 left in; pulls: bomb, coloured".
std::string PatternWords(const LevelFacts& f) {
  std::ostringstream s;
  s << f.pins << (f.pins == 1 ? " pin" : " pins");
  if (const int left = f.pins - f.winningPulls; left > 0) s << ", " << left << " left in";
  s << "; pulls set moving:";
  for (std::size_t i = 0; i < f.releases.size(); ++i) s << (i ? ", " : " ") << f.releases[i];
  return s.str();
}

}  // namespace

// Merges clone pairs into sets, so levels can share a family through a chain without being close
// to each other. The winning pattern is still the same across a family, since each link requires
// equality.
std::vector<int> Families(const std::vector<LevelFacts>& facts, const std::vector<pc::Shape>& shapes, float tolerance) {
  const int n = static_cast<int>(facts.size());
  std::vector<int> parent(static_cast<std::size_t>(n));
  std::iota(parent.begin(), parent.end(), 0);
  const pc::Report r = pc::FindClones(shapes, tolerance, 0);
  for (const pc::Pair& p : r.clones) {
    if (WinningPattern(facts[static_cast<std::size_t>(p.a)]) != WinningPattern(facts[static_cast<std::size_t>(p.b)]))
      continue;
    const int a = Root(parent, p.a), b = Root(parent, p.b);
    // The smaller index becomes the root, so a family's root is its earliest level. When both are
    // already in one set this changes nothing.
    parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
  }
  std::vector<int> family(static_cast<std::size_t>(n));
  std::map<int, int> number;
  for (int i = 0; i < n; ++i) {
    const int root = Root(parent, i);
    // Numbers families from 0 in order of first appearance; emplace leaves a root already seen
    // with its number. Five levels with pairs (0, 3) and (3, 4) give 0, 1, 2, 0, 0.
    const auto it = number.emplace(root, static_cast<int>(number.size())).first;
    family[static_cast<std::size_t>(i)] = it->second;
  }
  return family;
}

// Builds the text in the order it will be read and returns it without writing a file. The family
// list needs one entry per fact, and the pair indices must lie within the facts.
std::string FormatReport(const SetSummary& s) {
  const auto& facts = s.facts;
  std::ostringstream md;
  const auto basicCount = std::count_if(facts.begin(), facts.end(), [](const LevelFacts& f) { return !f.challenge; });
  const auto hintWins = std::count_if(facts.begin(), facts.end(), [](const LevelFacts& f) { return f.hintWon; });
  md << "### The set in figures\n\n";
  md << basicCount << " basic and " << facts.size() - static_cast<std::size_t>(basicCount)
     << " challenge levels; the hint playback won in " << hintWins << " of " << facts.size()
     << ". Orders are played as the sweep's first run (seed 1, pulls 1 s apart, headless frames): every order that "
        "pulls all of a basic level's pins, or exactly a challenge's budget of pins, up to "
     << kReportOrderCap << " of them drawn evenly when there are more.\n\n";

  // Families.
  std::map<int, std::vector<const LevelFacts*>> members;
  for (std::size_t i = 0; i < facts.size(); ++i) members[s.family[i]].push_back(&facts[i]);
  std::vector<const std::vector<const LevelFacts*>*> bySize;
  // Holds pointers to the map's own vectors, so members must not change from here on.
  for (const auto& [id, m] : members) bySize.push_back(&m);
  // Stable, so families of equal size stay in the order of their numbers and the same input gives
  // the same table.
  std::stable_sort(bySize.begin(), bySize.end(), [](auto* a, auto* b) { return a->size() > b->size(); });
  int sizes[5] = {};  // 1, 2, 3-5, 6-10, more
  for (auto* m : bySize) {
    const std::size_t k = m->size();
    // Size 4, for example, falls in the third bucket, for 3 to 5.
    ++sizes[k == 1 ? 0 : k == 2 ? 1 : k <= 5 ? 2 : k <= 10 ? 3 : 4];
  }
  md << "**Families.** A family is levels of the same parts in the same arrangement that are won the same way: "
        "chains of pairs whose every piece lies within "
     << Fixed(kFamilyDistance, 0)
     << " units of a partner of its kind after a shift and mirror (`LevelPieces`), with the same winning pattern: "
        "pins, pins the solution leaves in, and what each winning pull sets moving (c coloured balls, g grey, "
        "B big, x bomb, - nothing by itself).\n\n";
  md << "| families | of 1 level | of 2 | of 3–5 | of 6–10 | of more | levels in families of 2 or more |\n";
  md << "|---|---|---|---|---|---|---|\n";
  std::size_t shared = 0;
  // Counts levels, not families: sizes 3, 2 and 1 add up to 5.
  for (auto* m : bySize) shared += m->size() > 1 ? m->size() : 0;
  md << "| " << bySize.size() << " | " << sizes[0] << " | " << sizes[1] << " | " << sizes[2] << " | " << sizes[3]
     << " | " << sizes[4] << " | " << shared << " of " << facts.size() << " |\n\n";
  md << "The largest:\n\n| levels | pattern | members |\n|---|---|---|\n";
  // The list is sorted by size, so the first family of one level ends the table; at most eight
  // rows are written.
  for (std::size_t k = 0; k < std::min<std::size_t>(8, bySize.size()) && bySize[k]->size() > 1; ++k) {
    const auto& m = *bySize[k];
    std::string names;
    for (std::size_t i = 0; i < m.size() && i < 12; ++i) names.append(i ? ", " : "").append(m[i]->name());
    if (m.size() > 12) names += ", …";
    // The first member's pattern can speak for the row because Families only joins levels with
    // equal patterns.
    md << "| " << m.size() << " | " << PatternWords(*m.front()) << " | " << names << " |\n";
  }
  md << "\n";

  // Mechanics and pins per hundred basic levels.
  md << "**Basic levels per hundred**: levels with each mechanic, with two pins, and won by a single pull.\n\n";
  md << "| levels | grey balls | bombs | spikes | big balls | 2 pins | single-pull wins |\n|---|---|---|---|---|---|---|\n";
  for (const auto& g : Groups(facts, false, 100)) {
    auto count = [&](auto pred) { return std::count_if(g.begin(), g.end(), [&](const LevelFacts* f) { return pred(*f); }); };
    md << "| " << Range(g) << " | " << count([](const LevelFacts& f) { return f.greyBalls > 0; }) << " | "
       << count([](const LevelFacts& f) { return f.bombs > 0; }) << " | "
       << count([](const LevelFacts& f) { return f.spikes > 0; }) << " | "
       << count([](const LevelFacts& f) { return f.bigBalls > 0; }) << " | "
       << count([](const LevelFacts& f) { return f.pins == 2; }) << " | "
       << count([](const LevelFacts& f) { return f.winningPulls == 1; }) << " |\n";
  }
  md << "\n";

  md << "**Pins and full pull orders per fifty basic levels**: the share of orders pulling every pin that win.\n\n";
  md << "| levels | pins (mean) | pins (fewest–most) | orders won (mean) | median | middle half | levels no full order wins |\n";
  md << "|---|---|---|---|---|---|---|\n";
  for (const auto& g : Groups(facts, false, 50)) {
    std::vector<double> shares;
    double pins = 0;
    // Starts above any real pin count, so the first level of the group replaces it.
    int fewest = 1 << 30, most = 0, none = 0;
    for (const LevelFacts* f : g) {
      shares.push_back(f->share());
      pins += f->pins;
      fewest = std::min(fewest, f->pins);
      most = std::max(most, f->pins);
      none += f->ordersWon == 0 ? 1 : 0;
    }
    std::vector<double> sorted = shares;
    std::sort(sorted.begin(), sorted.end());
    // Averages the levels' shares, so each level weighs the same however many orders were played
    // for it.
    const double mean = std::accumulate(shares.begin(), shares.end(), 0.0) / static_cast<double>(shares.size());
    // The middle half runs between the entries a quarter and three quarters of the way up the
    // sorted shares, without interpolation: 50 levels use indices 12 and 37. Both stay in range
    // even for a group of one.
    md << "| " << Range(g) << " | " << Fixed(pins / static_cast<double>(g.size())) << " | " << fewest << "–" << most
       << " | " << Percent(mean) << " | " << Percent(Median(shares)) << " | " << Percent(sorted[sorted.size() / 4])
       << " – " << Percent(sorted[sorted.size() * 3 / 4]) << " | " << none << " |\n";
  }
  md << "\n";

  // Cuts the challenges at k * size / 5, which spreads the remainder: 52 give groups of 10, 10,
  // 11, 10 and 11. With fewer than five some cuts coincide, and those empty parts are skipped, so
  // 3 challenges give three groups.
  const auto fifths = [&] {
    std::vector<std::vector<const LevelFacts*>> out;
    std::vector<const LevelFacts*> all;
    for (const auto& f : facts)
      if (f.challenge) all.push_back(&f);
    for (int k = 0; k < 5; ++k) {
      const std::size_t from = all.size() * static_cast<std::size_t>(k) / 5, to = all.size() * static_cast<std::size_t>(k + 1) / 5;
      if (to > from) out.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(from), all.begin() + static_cast<std::ptrdiff_t>(to));
    }
    return out;
  }();
  if (!fifths.empty()) {
    md << "**Challenges per fifth**: budgets (moves) and the share of orders of exactly the budget's length that win.\n\n";
    md << "| challenges | budget (mean) | budgets 2 / 3 / 4 / 5+ | pins (mean) | below their pins | orders won (mean) | median |\n";
    md << "|---|---|---|---|---|---|---|\n";
    for (const auto& g : fifths) {
      int b[4] = {}, below = 0;
      double budget = 0, pins = 0;
      std::vector<double> shares;
      for (const LevelFacts* f : g) {
        // Clamping keeps the index within 0 to 3; a budget of 7 is counted in the last column, 5+.
        ++b[std::clamp(f->budget, 2, 5) - 2];
        budget += f->budget;
        pins += f->pins;
        below += f->budget < f->pins ? 1 : 0;
        shares.push_back(f->share());
      }
      // A double, so that the means below are not cut to whole numbers.
      const double n = static_cast<double>(g.size());
      md << "| " << Range(g) << " | " << Fixed(budget / n) << " | " << b[0] << " / " << b[1] << " / " << b[2] << " / "
         << b[3] << " | " << Fixed(pins / n) << " | " << below << " | "
         << Percent(std::accumulate(shares.begin(), shares.end(), 0.0) / n) << " | " << Percent(Median(shares)) << " |\n";
    }
    md << "\n";
  }

  // Closest pairs.
  int kinds[3] = {};  // basic-basic, basic-challenge, challenge-challenge
  // Adds one for each challenge in the pair, so a mixed pair lands in kinds[1] whichever level
  // comes first.
  for (const auto& p : s.clones.clones)
    ++kinds[(facts[static_cast<std::size_t>(p.a)].challenge ? 1 : 0) + (facts[static_cast<std::size_t>(p.b)].challenge ? 1 : 0)];
  md << "**Closest pairs by pieces** over the whole set: " << s.clones.clones.size() << " pairs lie within "
     << Fixed(kCloneDistance, 0) << " unit piece by piece (" << kinds[0] << " basic with basic, " << kinds[1]
     << " basic with challenge, " << kinds[2] << " challenge with challenge), holding " << s.clones.levelsWithClone
     << " of " << facts.size() << " levels.\n\n";
  md << "| pair | worst distance | mirrored | shift |\n|---|---|---|---|\n";
  for (const auto& p : s.clones.closest)
    md << "| " << facts[static_cast<std::size_t>(p.a)].name() << " ~ " << facts[static_cast<std::size_t>(p.b)].name()
       << " | " << Fixed(p.match.worst) << " | " << (p.match.mirrored ? "yes" : "no") << " | ("
       << Fixed(p.match.shift.x) << ", " << Fixed(p.match.shift.y) << ") |\n";
  md << "\n";
  // Without a chart path the image line is left out. The path goes into the link unchanged, so it
  // must already be relative to the page.
  if (!s.chart.empty())
    md << "![Pins and the share of full pull orders that win per basic level, and challenges' budgets and "
          "shares](" << s.chart << ")\n\n";
  return md.str();
}

}  // namespace levelgen
