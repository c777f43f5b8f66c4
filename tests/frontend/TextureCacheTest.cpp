/*
 * Checks when cached textures are freed: after going unused for too long, or when the byte budget
 * is exceeded. BeginFrame moves time on, while Put and Find mark an entry as used in the current
 * frame. The tests set small limits and count frames by hand, so they know which entries must
 * remain.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "frontend/TextureCache.h"

namespace {

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_XRGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    cache = std::make_unique<frontend::TextureCache>(sdl);
  }
  void TearDown() override {
    cache.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  // A w × w texture: w * w * 4 bytes.
  const frontend::CachedTexture* Put(const std::string& key, int w) {
    return cache->Put(key, SDL_CreateRGBSurfaceWithFormat(0, w, w, 32, SDL_PIXELFORMAT_ARGB8888));
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<frontend::TextureCache> cache;
};

TEST_F(TextureCacheTest, KeepsWhatIsUsedAndFreesWhatIsNot) {
  cache->maxAge = 3;
  cache->interval = 1;
  ASSERT_NE(Put("kept", 4), nullptr);
  ASSERT_NE(Put("dropped", 4), nullptr);
  // Six frames go well past the maxAge of 3. The Find in each frame keeps one entry young while
  // the other ages out.
  for (int frame = 0; frame < 6; ++frame) {
    cache->BeginFrame();
    EXPECT_NE(cache->Find("kept"), nullptr);
  }
  EXPECT_EQ(cache->Find("dropped"), nullptr);
  EXPECT_EQ(cache->size(), 1u);
  EXPECT_EQ(cache->bytes(), 4u * 4 * 4);
}

TEST_F(TextureCacheTest, OverBudgetTheLeastRecentlyUsedGoFirst) {
  cache->maxBytes = 3 * 8 * 8 * 4;  // room for three 8 × 8 textures
  Put("a", 8);
  // A new frame between the Puts gives each entry a different last use, so the order of eviction
  // is definite.
  cache->BeginFrame();
  Put("b", 8);
  cache->BeginFrame();
  Put("c", 8);
  cache->BeginFrame();
  cache->Find("a");  // a is used again: b is now the oldest
  // Each texture takes 8 * 8 * 4 = 256 bytes. A fourth would make 1024 against a budget of 768, so
  // one has to go.
  Put("d", 8);
  EXPECT_EQ(cache->Find("b"), nullptr);
  EXPECT_NE(cache->Find("a"), nullptr);
  EXPECT_NE(cache->Find("c"), nullptr);
  EXPECT_NE(cache->Find("d"), nullptr);
  EXPECT_LE(cache->bytes(), cache->maxBytes);
}

TEST_F(TextureCacheTest, EntriesInUseThisFrameSurviveEvenOverBudget) {
  // The budget of 256 bytes holds one texture, yet both stay, because pointers handed out in this
  // frame may still be drawn from.
  cache->maxBytes = 8 * 8 * 4;
  const frontend::CachedTexture* a = Put("a", 8);
  const frontend::CachedTexture* b = Put("b", 8);  // same frame: both in use
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(cache->Find("a"), a);
  EXPECT_EQ(b->w, 8);
  EXPECT_EQ(cache->size(), 2u);
}

TEST_F(TextureCacheTest, ReplacingAKeyKeepsTheCountRight) {
  Put("k", 4);
  Put("k", 8);
  EXPECT_EQ(cache->size(), 1u);
  // The old 64 bytes must be taken off when the new 256 are added; otherwise the total would be
  // 320.
  EXPECT_EQ(cache->bytes(), 8u * 8 * 4);
  EXPECT_EQ(cache->Find("k")->w, 8);
  EXPECT_EQ(cache->Put("null", nullptr), nullptr);
}

}  // namespace
