// Textures behind a cover: a covered frame out of drawing time leaves new
// textures for later (and does not finish a warm-draw ticket); one with time
// makes them all and finishes it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "TestScene.h"
#include "frontend/Renderer.h"

namespace {

// Draws small worlds through a frontend::Renderer into an in-memory SDL surface, so no window is
// needed, and reads the result from the renderer's stats and the world's warm-draw ticket. The
// parameterised test takes a BakeCase row for its first frame, then lifts the limits and expects
// the second frame to finish the work. The two plain tests cover a warm-up that cannot catch up
// and a draw with neither cover nor ticket.
struct BakeCase {
  const char* name;
  bool covered;
  double budgetSeconds;
  bool expectMade, expectLeft, expectTicketDone;
};
// GoogleTest finds this by argument lookup and prints the row's name in failures instead of its
// raw bytes.
void PrintTo(const BakeCase& c, std::ostream* os) { *os << c.name; }

class WarmBake : public ::testing::TestWithParam<BakeCase> {};

TEST_P(WarmBake, CoveredFramesSpreadTheirTextures) {
  const BakeCase& c = GetParam();
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(sdl, nullptr);
  {
    engine::World world;
    world.screen() = {270, 480};
    fetest::AddCamera(world, {0.2f, 0.3f, 0.5f, 1});
    // Green runs 0, 0.2, 0.4, 0.6 and x runs -4, -1.5, 1, 3.5, so all four discs lie inside the
    // camera's 18-unit width.
    for (int i = 0; i < 4; ++i)
      fetest::AddShape(world, engine::ShapeKind::Disc, engine::ShapeStyle::Ball, {1, 0.2f * i, 0.2f, 1},
                       {-4.0f + 2.5f * i, 0, 0}, {1.5f, 1.5f, 1.5f});
    frontend::Renderer renderer(sdl);
    renderer.warmBakeSeconds = c.budgetSeconds;
    // Optional, so that the cover can end between the two frames while the world and renderer live
    // on.
    std::optional<engine::CoveredDrawing> cover;
    if (c.covered) cover.emplace();
    world.SetRender([&] { renderer.Draw(world); });
    const std::uint64_t ticket = world.RequestWarmDraw();
    world.Tick(0.02f);
    EXPECT_EQ(renderer.stats().uploads > 0, c.expectMade);
    EXPECT_EQ(renderer.stats().deferred > 0, c.expectLeft);
    EXPECT_EQ(world.WarmDrawDone(ticket), c.expectTicketDone);
    // Uncovered and with time, the next frame draws everything left.
    cover.reset();
    renderer.warmBakeSeconds = 10;
    world.Tick(0.02f);
    // The count is per frame: rows that left textures waiting above must read zero here.
    EXPECT_EQ(renderer.stats().deferred, 0);
    EXPECT_TRUE(world.WarmDrawDone(ticket));
    // The callback holds a reference to renderer, which is destroyed before world, so it is
    // dropped first.
    world.SetRender({});
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

// In the last row nothing is covered, yet the pending ticket alone keeps the zero budget in force.
INSTANTIATE_TEST_SUITE_P(Frames, WarmBake,
                         ::testing::Values(BakeCase{"CoveredOutOfTime", true, 0, false, true, false},
                                           BakeCase{"CoveredWithTime", true, 10, true, false, true},
                                           BakeCase{"UncoveredOutOfTimeStillWarming", false, 0, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WarmBake, AShapeTurningEveryFrameEndsTheWarmUpAfterItsLastFrame) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  {
    engine::World world;
    world.screen() = {270, 480};
    fetest::AddCamera(world, {0.2f, 0.3f, 0.5f, 1});
    auto* wall = fetest::AddShape(world, engine::ShapeKind::Box, engine::ShapeStyle::Wall, {1, 1, 1, 1}, {0, 0, 0},
                                  {6, 0.5f, 1});
    frontend::Renderer renderer(sdl);
    renderer.warmBakeSeconds = 0;  // every new texture waits
    world.SetRender([&] { renderer.Draw(world); });
    const std::uint64_t ticket = world.RequestWarmDraw();
    int frames = 0;
    // The bound of 100 turns a ticket that never completes into a failed count below rather than a
    // hang.
    while (!world.WarmDrawDone(ticket) && frames < 100) {
      // Angles go 0, 3, 6 degrees and so on, so each frame needs a texture not yet made.
      wall->node()->SetLocalEulerAngles({0, 0, 3.0f * static_cast<float>(frames)});
      world.Tick(0.02f);
      ++frames;
      // This holds on the last frame too, so the ticket ends by frame count, not because the
      // textures were finished.
      EXPECT_GT(renderer.stats().deferred, 0);
    }
    EXPECT_EQ(frames, frontend::Renderer::kMaxWarmFrames);
    world.SetRender({});
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

TEST(WarmBake, NothingCoveredNorWantedBakesWhateverTheBudget) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 270, 480, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  {
    engine::World world;
    world.screen() = {270, 480};
    fetest::AddCamera(world, {0.2f, 0.3f, 0.5f, 1});
    fetest::AddShape(world, engine::ShapeKind::Disc, engine::ShapeStyle::Ball, {1, 0.2f, 0.2f, 1}, {0, 0, 0},
                     {1.5f, 1.5f, 1.5f});
    frontend::Renderer renderer(sdl);
    renderer.warmBakeSeconds = 0;
    // Drawn directly, with no ticket requested, so the zero budget must not hold anything back.
    renderer.Draw(world);
    EXPECT_GT(renderer.stats().uploads, 0);
    EXPECT_EQ(renderer.stats().deferred, 0);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surface);
}

}  // namespace
