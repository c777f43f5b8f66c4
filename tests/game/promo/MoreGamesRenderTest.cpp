// What the player sees: the popup drawn by the front end shows each icon's
// real pixels, read from the cache through SDL2_image.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <fstream>

#include "PromoTestSupport.h"
#include "engine/TextAssets.h"
#include "engine/ui/RectTransform.h"
#include "frontend/Offscreen.h"
#include "frontend/SdlImageDecoder.h"
#include "frontend/SpriteStore.h"
#include "game/flow/GeneralDataManager.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

// Draws the game world to an image and checks pixel colours, so that decoding, sprite keys, layout
// and clipping are tested together. Icons are written straight into the cache folder before the
// popup opens, and the HTTP client is an offline one, so what is drawn has to come from disk. The
// usual path is PutIcon, save the feed, boot, open, wait with IconsShown, then read one colour per
// row with IconColours. The decoder tests at the end need no world and call the decoder directly
// with pictures made in memory or on disk.
constexpr int kW = 540, kH = 960;

// A PNG (or JPEG) of one flat colour, encoded by SDL2_image.
std::string FlatPicture(SDL_Color c, bool jpeg, const fs::path& scratch) {
  // The fixed side of 32 pixels is what the decoder test later expects as width and height.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, 255));
  // Calls with the same format overwrite the same file. That is harmless because callers get the
  // bytes, not the path.
  const fs::path file = scratch / (jpeg ? "flat.jpg" : "flat.png");
  if (jpeg) {
    // Quality 95 still changes colours a little, which is why JPEG colours are compared with a
    // wider tolerance than PNG ones.
    IMG_SaveJPG(s, file.c_str(), 95);
  } else {
    IMG_SavePNG(s, file.c_str());
  }
  SDL_FreeSurface(s);
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Finds the pixel by pitch, since a row in memory may be padded beyond its pixels: at 3 bytes per
// pixel, (2, 1) lies at pitch + 6. Copying just BytesPerPixel bytes avoids reading past the last
// pixel, and the zeroed value fills the rest. Alpha is left at 0. The caller must keep x and y
// inside the surface.
SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
  Uint32 v = 0;
  std::memcpy(&v, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  SDL_Color c{};
  SDL_GetRGB(v, s->format, &c.r, &c.g, &c.b);
  return c;
}

// Puts SDL decoding and the disk cache under the popup in place of the base fixture's image
// service, and leaves the rest of the boot to the base.
class MoreGamesRenderTest : public promotest::PromoFixture {
 protected:
  void SetUp() override {
    // The base goes first, because the lines below build on its data folder and on the services
    // already installed.
    PromoFixture::SetUp();
    engine::SetAssetRoot(DROVIX_TEST_ASSETS);
    // The real decoder and the sprite keys of the cache, as the app wires them.
    cache = platform::MakeDiskImageCache(dataDir.string(), offline, sdlDecoder);
    // Starts from the services in place and swaps two of them, so the others stay as they were.
    platform::Services s = platform::Get();
    s.http = &offline;
    s.images = cache.get();
    platform::Install(s);
    frontend::SetDefaultSpriteResolver(frontend::DownloadSpriteResolver(dataDir.string()));
  }
  // The default resolver is not owned by the fixture. It is cleared before the base cleans up, so
  // no later test resolves sprites against this test's data folder.
  void TearDown() override {
    frontend::SetDefaultSpriteResolver(nullptr);
    PromoFixture::TearDown();
  }
  // Stores the file under the name the cache looks for, with a leading dot: alpha.png goes to
  // .RuDuvoz/.alpha.png. The temporary stream closes at the end of the statement, so the bytes are
  // on disk on return. Call it before the popup asks for its icons.
  void PutIcon(const std::string& name, const std::string& bytes) {
    fs::create_directories(dataDir / ".RuDuvoz");
    std::ofstream(dataDir / ".RuDuvoz" / ("." + name), std::ios::binary) << bytes;
  }
  // Renders the open popup and returns the colour at the centre of each row's icon.
  std::vector<SDL_Color> IconColours() {
    const fs::path png = scratch / "shot.png";
    std::string error;
    EXPECT_TRUE(frontend::RenderWorldToPng(world(), kW, kH, png.string(), &error)) << error;
    SDL_Surface* shot = IMG_Load(png.c_str());
    std::vector<SDL_Color> out;
    // An unreadable picture gives an empty list, which the callers' check on the size then
    // reports.
    if (!shot) return out;
    Node* popup = GameManager::ActivePopUpObj.get();
    auto* view = popup->GetComponent<MoreGamesAndAdViewController>();
    // Goes in child order and skips hidden rows, so colours[k] belongs to the k-th shown entry.
    for (Node* row : view->contentObj->children()) {
      if (!row->activeSelf()) continue;
      auto* item = row->GetComponent<MoreGamesAndViewItemController>();
      engine::Rect r = item->gameIcon->node()->GetComponent<engine::RectTransform>()->CanvasRect();
      engine::Vec2 c = r.Center();
      // Rows scrolled off the picture read its nearest edge.
      const int x = std::clamp(static_cast<int>(c.x * kW / engine::kCanvasWidth), 0, kW - 1);
      // Canvas y grows upwards but image rows count from the top, so y is flipped: half-way up the
      // canvas gives 960 - 1 - 480 = 479.
      const int y = std::clamp(kH - 1 - static_cast<int>(c.y * kH / engine::kCanvasHeight), 0, kH - 1);
      out.push_back(PixelAt(shot, x, y));
    }
    SDL_FreeSurface(shot);
    return out;
  }
  using Node = engine::Node;
  // Cached icons are checked on the cache's thread: frames until n rows show one.
  bool IconsShown(int n) {
    return FramesUntil([&] {
      Node* popup = GameManager::ActivePopUpObj.get();
      if (!popup) return false;
      int shown = 0;
      for (Node* row : popup->GetComponent<MoreGamesAndAdViewController>()->contentObj->children()) {
        auto* item = row->GetComponent<MoreGamesAndViewItemController>();
        if (row->activeSelf() && item && !item->gameIcon->sprite.empty()) ++shown;
      }
      return shown >= n;
    });
  }

  platform::OfflineHttpClient offline;
  frontend::SdlImageDecoder sdlDecoder;
};

TEST_F(MoreGamesRenderTest, CachedIconsAreDrawnWithTheirOwnPixels) {
  // Two clearly different colours, so icons swapped between rows would fail the test.
  PutIcon("alpha.png", FlatPicture({230, 20, 200, 255}, false, scratch));
  PutIcon("beta.png", FlatPicture({20, 200, 60, 255}, true, scratch));  // a JPEG under any name
  PutIcon("gamma.png", "not a picture at all");
  MoreGameAdManager::SetSavedMoreGamesAdData(promotest::Feed(IconBase(), {"alpha", "beta", "gamma"}));
  store->SetString(keys::MoreGameOpenDate, "01/01/2020");
  BootAndSettle();
  GameManager::Inst()->Show_Popup(Popups::MoreGames, true);
  Frames(25);
  // Two and not three, because the third file is no picture and its row keeps an empty sprite.
  ASSERT_TRUE(IconsShown(2));
  Frames(2);  // the third, which does not decode, has had its turn too

  auto colours = IconColours();
  // The row with the bad file is still listed; it lacks just its icon.
  ASSERT_EQ(colours.size(), 3u);
  EXPECT_NEAR(colours[0].r, 230, 2);
  EXPECT_NEAR(colours[0].g, 20, 2);
  EXPECT_NEAR(colours[0].b, 200, 2);
  EXPECT_NEAR(colours[1].r, 20, 6);  // JPEG is lossy
  EXPECT_NEAR(colours[1].g, 200, 6);
  EXPECT_NEAR(colours[1].b, 60, 6);
  // The file that does not decode is not drawn: the row keeps its grey placeholder.
  EXPECT_EQ(colours[2].r, colours[2].g);
  EXPECT_EQ(colours[2].g, colours[2].b);
}

TEST_F(MoreGamesRenderTest, RowsBeyondTheViewportAreNotDrawn) {
  // One colour for the ten icons lets a single test tell "icon drawn" from "anything else".
  const std::string magenta = FlatPicture({230, 20, 200, 255}, false, scratch);
  std::vector<std::string> names;
  for (int i = 0; i < 10; ++i) {
    names.push_back(std::string("m").append(std::to_string(i)));
    PutIcon(names.back() + ".png", magenta);
  }
  MoreGameAdManager::SetSavedMoreGamesAdData(promotest::Feed(IconBase(), names));
  store->SetString(keys::MoreGameOpenDate, "01/01/2020");
  BootAndSettle();
  GameManager::Inst()->Show_Popup(Popups::MoreGames, true);
  Frames(30);
  // Waits until the rows out of view have their sprites too. Otherwise their missing pixels might
  // only mean that the icon had not arrived.
  ASSERT_TRUE(IconsShown(10));
  auto colours = IconColours();
  ASSERT_EQ(colours.size(), 10u);
  auto isIcon = [](SDL_Color c) { return std::abs(c.r - 230) <= 2 && std::abs(c.g - 20) <= 2 && std::abs(c.b - 200) <= 2; };
  // Two columns in three visible rows make indexes 0 to 5. Index 6 starts the fourth row, where
  // the viewport must cut the icon off.
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(isIcon(colours[static_cast<std::size_t>(k)])) << k;   // three rows fit
  for (int k = 6; k < 10; ++k) EXPECT_FALSE(isIcon(colours[static_cast<std::size_t>(k)])) << k;  // clipped away
}

TEST(SdlImageDecoderTest, OnlyPngAndJpegThatDecodeArePictures) {
  // mkdtemp writes the final name into this array, so it must be writable, and the path is read
  // from it after the call.
  char pattern[] = "/tmp/drovix-decoder-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const std::string png = FlatPicture({1, 2, 3, 255}, false, dir);
  const std::string jpeg = FlatPicture({1, 2, 3, 255}, true, dir);
  // A well-formed BMP: it has to be refused for its format, not for being damaged.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_SaveBMP(s, (dir / "x.bmp").c_str());
  SDL_FreeSurface(s);
  std::ifstream in(dir / "x.bmp", std::ios::binary);
  const std::string bmp{std::istreambuf_iterator<char>(in), {}};

  struct Case {
    const char* name;
    std::string bytes;
    bool picture;
  };
  // The truncated PNG keeps an intact start and loses its second half, so recognising the header
  // is not enough to pass; the pixels must decode.
  const Case cases[] = {
      {"png", png, true},           {"jpeg", jpeg, true},
      {"bmp", bmp, false},          {"empty", "", false},
      {"text", "<html>", false},    {"truncated png", png.substr(0, png.size() / 2), false},
  };
  frontend::SdlImageDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = decoder.Decode(c.bytes);
    EXPECT_EQ(info.has_value(), c.picture);
    if (info) {
      EXPECT_EQ(info->width, 32);
      EXPECT_EQ(info->height, 32);
    }
  }
  fs::remove_all(dir);
}

// A large picture is kept as a copy no larger than the kept side, in shape
// and colour; one that fits is left as it is.
TEST(SdlImageDecoderTest, ShrinksLargePicturesInShape) {
  struct Case {
    int w, h;
    bool shrunk;
    int keptW, keptH;
  };
  frontend::SdlImageDecoder decoder;
  // The longer side comes down to 512 and the other follows in proportion: 1024 * 512 / 2048 =
  // 256, and 300 * 512 / 900 = 170.67, cut to 170. A side of exactly 512 already fits, so no copy
  // is made.
  for (const Case& c : {Case{2048, 1024, true, 512, 256}, Case{300, 900, true, 170, 512}, Case{512, 512, false, 0, 0}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 230, 20, 200, 255));
    // A memory stream cannot grow, so the buffer is sized for the raw pixels plus 4096 bytes of
    // overhead; a flat colour compresses to far less.
    std::string png(static_cast<std::size_t>(c.w) * c.h * 4 + 4096, '\0');
    SDL_RWops* rw = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    // The last argument of 0 keeps the stream open after saving, because its position is needed
    // next.
    ASSERT_EQ(IMG_SavePNG_RW(s, rw, 0), 0);
    // The write position is the length of the PNG. Cutting the buffer there drops the unused zero
    // bytes, and it must happen before the stream is closed.
    png.resize(static_cast<std::size_t>(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    auto small = decoder.Shrink(png, platform::kKeptImageSide);
    ASSERT_EQ(small.has_value(), c.shrunk);
    // The picture that fits ends here: an empty result means the original is kept, so there is no
    // copy to examine.
    if (!small) continue;
    auto info = decoder.Decode(*small);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->width, c.keptW);
    EXPECT_EQ(info->height, c.keptH);
    // Loads the copy with SDL2_image itself to get at its pixels, which Decode's result is not
    // used for here. The 1 makes the loader close the stream.
    SDL_Surface* back = IMG_Load_RW(SDL_RWFromConstMem(small->data(), static_cast<int>(small->size())), 1);
    ASSERT_NE(back, nullptr);
    const SDL_Color mid = PixelAt(back, back->w / 2, back->h / 2);
    EXPECT_NEAR(mid.r, 230, 2);
    EXPECT_NEAR(mid.b, 200, 2);
    SDL_FreeSurface(back);
  }
}

}  // namespace
