/*
 * Feeds hand-made SDL events to the pointer mapper and checks the game events that come out. Mouse
 * positions arrive in window points and finger positions as fractions of the window; both are
 * turned into window pixels and then into area pixels with y upward. The mapper keeps state
 * between calls: a press inside the area starts a hold, and moves and releases count only during
 * it and only from the pointer that began it. The order of Map calls within a test therefore
 * matters. The last test passes mapped events on to engine::Input and dispatches them.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "frontend/PointerMapper.h"

using engine::PointerAction;
using frontend::MappedEvent;

namespace {

// SDL_Event is a union, so the position has to be written to the member that belongs to the type:
// motion for moves, button for presses and releases.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
  }
  return e;
}

// SDL gives finger positions as fractions from 0 to 1, with y downward, and not as points.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.fingerId = id;
  return e;
}

SDL_Event Key(SDL_Scancode code, int repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.repeat = static_cast<Uint8>(repeat);
  return e;
}

class PointerMapperTest : public ::testing::Test {
 protected:
  // A HiDPI wide window: 960 × 540 points, 1920 × 1080 pixels; area x 656..1264.
  void SetUp() override { mapper.SetWindow(960, 540, 1920, 1080); }
  // The ASSERT leaves only this helper, so a wrong kind skips the position checks here while the
  // calling test goes on.
  void ExpectPointer(const MappedEvent& m, PointerAction action, float x, float y) {
    ASSERT_EQ(m.kind, MappedEvent::Kind::Pointer);
    EXPECT_EQ(m.action, action);
    EXPECT_FLOAT_EQ(m.position.x, x);
    EXPECT_FLOAT_EQ(m.position.y, y);
  }
  frontend::PointerMapper mapper;
};

TEST_F(PointerMapperTest, MousePointsBecomeAreaPixels) {
  // Point (480, 270) is pixel (960, 540): the area's centre.
  ExpectPointer(mapper.Map(Mouse(SDL_MOUSEBUTTONDOWN, 480, 270)), PointerAction::Down, 304, 540);
  EXPECT_TRUE(mapper.held());
  // Point (400, 0) is pixel (800, 0): x is 800 − 656 = 144, and the window's top edge is the
  // area's highest y, 1080.
  ExpectPointer(mapper.Map(Mouse(SDL_MOUSEMOTION, 400, 0)), PointerAction::Move, 144, 1080);
  ExpectPointer(mapper.Map(Mouse(SDL_MOUSEBUTTONUP, 400, 0)), PointerAction::Up, 144, 1080);
  EXPECT_FALSE(mapper.held());
}

TEST_F(PointerMapperTest, PressInABarIsIgnoredAndMovesWithoutPressAreToo) {
  // Point 10 is pixel 20, left of the area's 656. The ignored press starts no hold, so the later
  // move and release are dropped even though they lie inside the area.
  EXPECT_EQ(mapper.Map(Mouse(SDL_MOUSEBUTTONDOWN, 10, 270)).kind, MappedEvent::Kind::None);
  EXPECT_FALSE(mapper.held());
  EXPECT_EQ(mapper.Map(Mouse(SDL_MOUSEMOTION, 480, 270)).kind, MappedEvent::Kind::None);
  EXPECT_EQ(mapper.Map(Mouse(SDL_MOUSEBUTTONUP, 480, 270)).kind, MappedEvent::Kind::None);
}

TEST_F(PointerMapperTest, DragLeavingTheAreaFollowsItsEdge) {
  mapper.Map(Mouse(SDL_MOUSEBUTTONDOWN, 480, 270));
  ExpectPointer(mapper.Map(Mouse(SDL_MOUSEMOTION, 0, 270)), PointerAction::Move, 0, 540);
  // Point (959, 539) is pixel (1918, 1078). Its x is pinned to the area's width, 608, and its y
  // becomes 1080 − 1078 = 2. A release outside still has to arrive, or the game would think the
  // pointer is down.
  ExpectPointer(mapper.Map(Mouse(SDL_MOUSEBUTTONUP, 959, 539)), PointerAction::Up, 608, 2);
}

TEST_F(PointerMapperTest, FingersUseWindowFractionsAndOnlyTheFirstCounts) {
  ExpectPointer(mapper.Map(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 7)), PointerAction::Down, 304, 540);
  // Finger 8 and the mouse press inside the area but can't take over while finger 7 holds, and
  // lifting finger 8 must not end that hold.
  EXPECT_EQ(mapper.Map(Finger(SDL_FINGERDOWN, 0.45f, 0.2f, 8)).kind, MappedEvent::Kind::None);
  EXPECT_EQ(mapper.Map(Finger(SDL_FINGERMOTION, 0.45f, 0.2f, 8)).kind, MappedEvent::Kind::None);
  EXPECT_EQ(mapper.Map(Mouse(SDL_MOUSEBUTTONDOWN, 480, 270)).kind, MappedEvent::Kind::None);
  // A fraction of 0.25 is pixel row 270, which is 1080 − 270 = 810 from the bottom.
  ExpectPointer(mapper.Map(Finger(SDL_FINGERMOTION, 0.5f, 0.25f, 7)), PointerAction::Move, 304, 810);
  EXPECT_EQ(mapper.Map(Finger(SDL_FINGERUP, 0.5f, 0.25f, 8)).kind, MappedEvent::Kind::None);
  ExpectPointer(mapper.Map(Finger(SDL_FINGERUP, 0.5f, 0.25f, 7)), PointerAction::Up, 304, 810);
}

TEST_F(PointerMapperTest, MouseEventsMadeFromTouchesAreIgnored) {
  // SDL can send a mouse event for a touch, marked with this id. Taking it as well would count one
  // touch twice.
  EXPECT_EQ(mapper.Map(Mouse(SDL_MOUSEBUTTONDOWN, 480, 270, SDL_TOUCH_MOUSEID)).kind, MappedEvent::Kind::None);
  EXPECT_FALSE(mapper.held());
}

TEST_F(PointerMapperTest, ReleaseLetsGoAtTheLastPosition) {
  // With nothing held there is nothing to let go, so no event comes back.
  EXPECT_FALSE(mapper.Release().has_value());
  mapper.Map(Mouse(SDL_MOUSEBUTTONDOWN, 480, 270));
  mapper.Map(Mouse(SDL_MOUSEMOTION, 500, 200));
  auto up = mapper.Release();
  ASSERT_TRUE(up);
  // The position is that of the last move: point (500, 200) is pixel (1000, 400), which gives 344
  // and 680.
  ExpectPointer(*up, PointerAction::Up, 344, 680);
  EXPECT_FALSE(mapper.held());
}

TEST_F(PointerMapperTest, EscapeAndPhoneBackAreTheBackKeyOnce) {
  EXPECT_EQ(mapper.Map(Key(SDL_SCANCODE_ESCAPE)).kind, MappedEvent::Kind::Back);
  EXPECT_EQ(mapper.Map(Key(SDL_SCANCODE_AC_BACK)).kind, MappedEvent::Kind::Back);
  // A held key repeats its down event; only the first one may count, or one long press would go
  // back several times.
  EXPECT_EQ(mapper.Map(Key(SDL_SCANCODE_ESCAPE, 1)).kind, MappedEvent::Kind::None);
  EXPECT_EQ(mapper.Map(Key(SDL_SCANCODE_SPACE)).kind, MappedEvent::Kind::None);
}

TEST_F(PointerMapperTest, ClosingTheWindowIsQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(mapper.Map(quit).kind, MappedEvent::Kind::Quit);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  EXPECT_EQ(mapper.Map(close).kind, MappedEvent::Kind::Quit);
}

TEST_F(PointerMapperTest, AppliedEventsReachTheWorldInput) {
  engine::Input input;
  bool reached = false;
  // The picker runs when the input is dispatched and sees the position in area pixels. It returns
  // null, so nothing is hit, yet the pointer still counts as held afterwards.
  input.AddPicker(0, [&](engine::Vec2 p) {
    reached = p.x == 304 && p.y == 540;
    return nullptr;
  });
  frontend::ApplyToInput(mapper.Map(Mouse(SDL_MOUSEBUTTONDOWN, 480, 270)), input);
  frontend::ApplyToInput(mapper.Map(Key(SDL_SCANCODE_ESCAPE)), input);
  engine::World world;
  input.Dispatch(world);
  EXPECT_TRUE(reached);
  EXPECT_TRUE(input.pointerHeld());
  EXPECT_TRUE(input.BackKeyDown());
}

}  // namespace
