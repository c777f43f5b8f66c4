// The tracker turns each step's touching contacts (any order, several per
// pair) into one event per pair, in pair order, naming the deepest contact.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/ContactTracker.h"

namespace {

using namespace engine::physics;
using detail::Touch;

Touch touch(std::uint32_t a, std::uint32_t b, float distance) {
  return {.a = {a, 1}, .b = {b, 1}, .distance = distance, .point = {distance, 0, 0}};
}

// "type a-b@x" per event, x being the reported point's x (the depth it came with).
std::string describe(const std::vector<PhysicsEvent>& events) {
  std::string out;
  for (const PhysicsEvent& e : events) {
    static const char* names[] = {"enter", "stay", "exit", "tenter", "texit"};
    out += std::string(names[static_cast<int>(e.type)]) + " " + std::to_string(e.a.index) + "-" +
           std::to_string(e.b.index) + "@" + std::to_string(static_cast<int>(e.point.x * 100)) + " ";
  }
  return out;
}

struct Steps {
  const char* name;
  std::vector<std::vector<Touch>> steps;
  std::string last;  // events of the last step
};

TEST(ContactTracker, OneEventPerPairInPairOrderWithTheDeepestPoint) {
  const std::vector<Steps> cases = {
      {"deepest of three manifolds", {{touch(1, 2, -0.01f), touch(1, 2, -0.05f), touch(1, 2, -0.02f)}}, "enter 1-2@-5 "},
      {"arrival order is not pair order",
       {{touch(3, 4, -0.01f), touch(1, 2, -0.02f), touch(1, 5, -0.03f)}},
       "enter 1-2@-2 enter 1-5@-3 enter 3-4@-1 "},
      {"the same pairs arriving in another order",
       {{touch(3, 4, -0.01f), touch(1, 2, -0.02f)}, {touch(1, 2, -0.04f), touch(3, 4, -0.03f)}},
       "stay 1-2@-4 stay 3-4@-3 "},
      {"as many touches, other pairs",
       {{touch(1, 2, -0.01f), touch(3, 4, -0.02f)}, {touch(1, 2, -0.01f), touch(5, 6, -0.02f)}},
       "stay 1-2@-1 exit 3-4@0 enter 5-6@-2 "},
      {"the deepest changes manifold between steps",
       {{touch(1, 2, -0.05f), touch(1, 2, -0.01f)}, {touch(1, 2, -0.01f), touch(1, 2, -0.06f)}},
       "stay 1-2@-6 "},
  };
  for (const Steps& c : cases) {
    detail::ContactTracker tracker;
    std::vector<PhysicsEvent> events;
    for (const auto& step : c.steps) {
      events.clear();
      std::vector<Touch> touching = step;
      tracker.update(touching, events);
      EXPECT_TRUE(touching.empty()) << c.name;
    }
    EXPECT_EQ(describe(events), c.last) << c.name;
  }
}

}  // namespace
