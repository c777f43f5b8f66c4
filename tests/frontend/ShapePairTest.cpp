// A baked shape and its drop shadow share one texture (so the GPU draws them
// together); each copy must still give exactly its own image.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "frontend/DrawKit.h"
#include "frontend/ShapeArt.h"

namespace {

using frontend::art::ArtKind;

// turn goes unchanged to Art, Shadow and BakeSurface. The cached parts can only match the
// reference bake if all three get the same kind, size and turn.
struct PairCase {
  ArtKind kind;
  int w, h;
  float turn;
};

class ShapePairTest : public ::testing::TestWithParam<PairCase> {
 protected:
  void SetUp() override {
    target = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    shapes = std::make_unique<frontend::ArtCache>(sdl);
    texts = std::make_unique<frontend::TextureCache>(sdl);
    kit = {sdl, shapes.get(), texts.get(), nullptr, 256, 256};
  }
  void TearDown() override {
    // SDL_DestroyRenderer also frees the renderer's textures, so the caches holding pointers to
    // them go first. The renderer draws into target, which is why the surface is freed last.
    shapes.reset();
    texts.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
  }
  // The image a cached part holds, copied unblended onto a cleared target.
  std::vector<Uint32> Copy(const frontend::CachedTexture& t) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    // Blend mode, colour mod and alpha mod are state of the texture, and a shape and its shadow
    // share one. Setting them before each copy keeps an earlier draw from tinting the result, and
    // BLENDMODE_NONE carries the alpha over unchanged.
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, 255);
    SDL_Rect dst{0, 0, t.w, t.h};
    SDL_RenderCopy(sdl, t.texture, &t.src, &dst);
    std::vector<Uint32> out(static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h));
    // The pitch of t.w * 4 packs the rows without gaps, the same layout Pixels builds, so the two
    // vectors compare directly.
    EXPECT_EQ(SDL_RenderReadPixels(sdl, &dst, SDL_PIXELFORMAT_ARGB8888, out.data(), t.w * 4), 0);
    return out;
  }
  static std::vector<Uint32> Pixels(SDL_Surface* s) {
    std::vector<Uint32> out;
    for (int y = 0; y < s->h; ++y) {
      // The pitch counts bytes and may exceed four times the width, so the row address is worked
      // out in bytes and only s->w pixels are taken from it.
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch);
      out.insert(out.end(), row, row + s->w);
    }
    return out;
  }

  SDL_Surface* target = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<frontend::ArtCache> shapes;
  std::unique_ptr<frontend::TextureCache> texts;
  frontend::DrawKit kit;
};

TEST_P(ShapePairTest, ShapeAndShadowShareATextureAndCopyAsTheirOwnImages) {
  const PairCase& c = GetParam();
  constexpr engine::Color kColor{0.9f, 0.3f, 0.2f, 1};
  const frontend::CachedTexture* body = kit.Art(c.kind, kColor, c.w, c.h, c.turn);
  const frontend::CachedTexture* shadow = kit.Shadow(c.kind, kColor, c.w, c.h, c.turn);
  ASSERT_NE(body, nullptr);
  ASSERT_NE(shadow, nullptr);
  EXPECT_EQ(body->texture, shadow->texture);
  SDL_Rect overlap;
  EXPECT_FALSE(SDL_IntersectRect(&body->src, &shadow->src, &overlap));

  // The reference colour goes through 8 bits and back. The green 0.3 is 76.5 / 255, which no byte
  // holds exactly, and the comparison below allows no rounding difference.
  SDL_Color sdlColor = frontend::ToSdl(kColor);
  SDL_Surface* bake = frontend::art::BakeSurface(
      c.kind, {sdlColor.r / 255.0f, sdlColor.g / 255.0f, sdlColor.b / 255.0f, sdlColor.a / 255.0f}, c.w, c.h, c.turn);
  ASSERT_NE(bake, nullptr);
  EXPECT_EQ(body->w, bake->w);
  EXPECT_EQ(body->h, bake->h);
  const std::vector<Uint32> expected = Pixels(bake);
  SDL_FreeSurface(bake);
  EXPECT_EQ(Copy(*body), expected);
  std::vector<Uint32> shade = expected;
  // A shadow pixel is black, with the shape's alpha scaled by kShadowAlpha and rounded down. Alpha
  // 255 gives exactly kShadowAlpha, and alpha 0 stays 0.
  for (Uint32& p : shade) p = ((p >> 24) * frontend::DrawKit::kShadowAlpha / 255) << 24;
  EXPECT_EQ(Copy(*shadow), shade);
  // Asked again, both come from the cache: one texture made.
  EXPECT_EQ(kit.Art(c.kind, kColor, c.w, c.h, c.turn), body);
  EXPECT_EQ(kit.Shadow(c.kind, kColor, c.w, c.h, c.turn), shadow);
  EXPECT_EQ(shapes->uploads(), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ShapePairTest,
                         ::testing::Values(PairCase{ArtKind::Ball, 30, 30, 0}, PairCase{ArtKind::Slab, 120, 14, 0},
                                           PairCase{ArtKind::Rod, 80, 10, 32.5f}, PairCase{ArtKind::Knob, 24, 24, 0}));

TEST(ShapePair, ShapesWithoutShadowsKeepATextureOfTheirOwn) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(sdl, nullptr);
  {
    // The inner block ends the cache's life before the renderer is destroyed.
    frontend::ArtCache shapes(sdl);
    frontend::DrawKit kit{sdl, &shapes, nullptr, nullptr, 64, 64};
    const frontend::CachedTexture* dot = kit.Art(ArtKind::Dot, {1, 1, 1, 1}, 12, 12);
    ASSERT_NE(dot, nullptr);
    int w = 0, h = 0;
    // A texture exactly as large as the dot has no room for a second image beside it.
    SDL_QueryTexture(dot->texture, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, dot->w);
    EXPECT_EQ(h, dot->h);
    EXPECT_EQ(kit.Shadow(ArtKind::Dot, {1, 1, 1, 1}, 12, 12), nullptr);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
}

}  // namespace
