// The disk image cache against a real server: cache hits, failures, and names
// from outside text that must never write outside the cache folder.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>
#include <sys/stat.h>

#include "../support/FakePictures.h"
#include "../support/HttpTestServer.h"
#include "TestSupport.h"
#include "platform/ImageCache.h"
#include "platform/ImageHeader.h"

namespace {

namespace fs = std::filesystem;
using platform::CachedImage;
using platform::CacheFileName;
using platform::ImageLoadRequest;

using testsupport::FakePng;

// A JPEG's start: SOI, an APP0 segment, then a baseline frame header for w x h.
std::string FakeJpeg(int w, int h) {
  // The length is passed because the bytes contain NULs; without it the string would end after the
  // fourth byte. SOI takes 2 bytes, the APP0 marker 2 and its segment 16 (0x10), which makes 20.
  std::string b("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
  b += std::string("\xFF\xC0\x00\x11\x08", 5);
  // A JPEG frame header stores the height before the width, each as two bytes with the high one
  // first: 480 becomes 01 E0.
  b += static_cast<char>(h >> 8);
  b += static_cast<char>(h & 0xff);
  b += static_cast<char>(w >> 8);
  b += static_cast<char>(w & 0xff);
  // Fills the segment up to its declared 17 bytes (0x11): 2 for the length, 1 for the precision, 4
  // for the size and these 10.
  b += std::string(10, '\x01');
  return b;
}

// Gives an empty string when the file cannot be opened, so comparing with a picture's bytes also
// fails for a missing file.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every file below root, as paths relative to it.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (!e.is_directory()) out.insert(fs::relative(e.path(), root).string());
  return out;
}

// Gives each test its own temporary folder, server and cache. Load drives one request to its end
// on the test's thread, while gets and decoder.calls tell whether the answer came from the network
// or the disk and how often it was decoded.
class ImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two failing names are checked first, then the served map. Any other name gets an 8 x 8
    // PNG whose body is that name, so a test can ask for a new name without setup and recognise
    // the stored bytes as that download.
    server.server().Get(R"(/icons/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      ++gets;
      const std::string name = req.matches[1];
      if (name == "broken.png") {
        res.set_content("<html>not a picture</html>", "text/html");
      } else if (name == "gone.png") {
        res.status = 404;
      } else if (auto it = served.find(name); it != served.end()) {
        res.set_content(it->second, "image/png");
      } else {
        res.set_content(FakePng(8, 8, name), "image/png");
      }
    });
    // The data folder sits one level below the temporary folder, so a write that climbs out of it
    // still lands where a test can list it.
    root = tmp.path() / "data";
    fs::create_directories(root);
    cache = platform::MakeDiskImageCache(root.string(), *http, decoder);
  }

  // Turns the callback interface into a plain call by pumping until the callback has run. An empty
  // result means the load was reported as failed; a callback that does not come in time fails the
  // expectation as well.
  std::optional<CachedImage> Load(const std::string& url, const std::string& folder, const std::string& file,
                                  platform::CacheMode mode = platform::CacheMode::UseCacheElseDownload) {
    ImageLoadRequest req;
    req.url = url;
    req.folder = folder;
    req.file = file;
    req.mode = mode;
    bool done = false;
    std::optional<CachedImage> got;
    cache->Load(req, [&](std::optional<CachedImage> image) {
      got = std::move(image);
      done = true;
    });
    EXPECT_TRUE(PumpUntil([&] { return done; }));
    return got;
  }
  // The frame's asset step: finished transfers, then finished checks.
  bool PumpUntil(const std::function<bool()>& done) {
    return testsupport::PumpUntil(*http, [&] {
      // Runs before done() is asked, so a result handed over in this round ends the wait in the
      // same round.
      cache->Pump();
      return done();
    });
  }
  std::string Icon(const std::string& name) const { return server.Origin() + "/icons/" + name; }

  platform::test::TempDir tmp;
  fs::path root;
  testsupport::HttpTestServer server;
  std::unique_ptr<platform::HttpClient> http = platform::MakeCurlHttpClient();
  testsupport::RecordingDecoder decoder;
  // Declared after http and decoder, which it is built from, so it is destroyed before them.
  std::unique_ptr<platform::ImageCache> cache;
  // Counts each request that reaches the icon route, failed answers included. Atomic because the
  // handler does not run in the test's own code path.
  std::atomic<int> gets{0};
  std::map<std::string, std::string> served;  // name -> bytes; set before the first request
};

TEST_F(ImageCacheTest, AnIconIsServedOnceThenTakenFromTheCache) {
  auto first = Load(Icon("alpha.png"), ".RuDuvoz", ".alpha.png");
  ASSERT_TRUE(first);
  EXPECT_EQ(gets, 1);
  EXPECT_EQ(first->path, (root / ".RuDuvoz" / ".alpha.png").string());
  // The key is made of folder and file, not of the URL.
  EXPECT_EQ(first->spriteKey, "download:.RuDuvoz/.alpha.png");
  EXPECT_EQ(first->info.width, 8);
  EXPECT_EQ(Slurp(first->path), FakePng(8, 8, "alpha.png"));

  // The default mode finds the file and sends no request, so the count stays at 1. AlwaysDownload
  // below ignores the same file and raises it to 2.
  auto second = Load(Icon("alpha.png"), ".RuDuvoz", ".alpha.png");
  ASSERT_TRUE(second);
  EXPECT_EQ(gets, 1);
  EXPECT_EQ(second->path, first->path);

  auto again = Load(Icon("alpha.png"), ".RuDuvoz", ".alpha.png", platform::CacheMode::AlwaysDownload);
  ASSERT_TRUE(again);
  EXPECT_EQ(gets, 2);
}

// The renderer loads a kept file on the main thread: a large picture is kept
// as its shrunk copy, and one kept whole by an older version is shrunk when read.
TEST_F(ImageCacheTest, LargePicturesAreKeptShrunk) {
  // Set before the first Load, as the handler reads the map without a lock. The longer side is
  // brought down to 512 and the shape kept: 4096 x 2048 becomes 512 x 256.
  served["huge.png"] = FakePng(4096, 2048, "huge");
  auto got = Load(Icon("huge.png"), ".f", ".huge.png");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->info.width, platform::kKeptImageSide);
  EXPECT_EQ(got->info.height, platform::kKeptImageSide / 2);
  EXPECT_EQ(Slurp(got->path), FakePng(512, 256, "shrunk"));

  const fs::path old = root / ".f" / ".old.png";
  { std::ofstream(old, std::ios::binary) << FakePng(2048, 2048, "old"); }
  // This URL would answer with an 8 x 8 picture, so a width of kKeptImageSide can only come from
  // the planted file. That file is also rewritten on disk in its shrunk form.
  auto cached = Load(Icon("never-asked.png"), ".f", ".old.png");
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->info.width, platform::kKeptImageSide);
  EXPECT_EQ(Slurp(old), FakePng(512, 512, "shrunk"));
  EXPECT_EQ(gets, 1);  // the cached one was not fetched again
}

// Three ways to fail: a successful answer that holds HTML, a 404, and a connection to a port where
// no test server listens. Each must report no image, and the first two are also checked to leave
// no file behind.
TEST_F(ImageCacheTest, WhatIsNotAPictureIsNeitherReportedNorKept) {
  for (const char* name : {"broken.png", "gone.png"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Load(Icon(name), ".RuDuvoz", std::string(".") + name));
    EXPECT_FALSE(fs::exists(root / ".RuDuvoz" / (std::string(".") + name)));
  }
  EXPECT_FALSE(Load("http://127.0.0.1:1/none.png", ".RuDuvoz", ".none.png"));
}

TEST_F(ImageCacheTest, ACachedFileThatNoLongerDecodesIsFetchedAgain) {
  ASSERT_TRUE(Load(Icon("beta.png"), ".RuDuvoz", ".beta.png"));
  // The temporary stream closes at the end of this statement, so the garbage is on disk before the
  // next Load reads it.
  std::ofstream(root / ".RuDuvoz" / ".beta.png", std::ios::binary | std::ios::trunc) << "garbage";
  ASSERT_TRUE(Load(Icon("beta.png"), ".RuDuvoz", ".beta.png"));
  EXPECT_EQ(gets, 2);
  EXPECT_EQ(Slurp(root / ".RuDuvoz" / ".beta.png"), FakePng(8, 8, "beta.png"));
}

TEST_F(ImageCacheTest, RetriesAreCountedAndThenGiveUp) {
  // Built by hand because the Load helper does not set retries. Two retries follow the first
  // attempt, which gives 3 requests, and the callback runs only with the final failure. got starts
  // as true so that false must have come from the callback.
  ImageLoadRequest req;
  req.url = Icon("gone.png");
  req.folder = ".RuDuvoz";
  req.file = ".gone.png";
  req.retries = 2;
  bool done = false, got = true;
  cache->Load(req, [&](std::optional<CachedImage> image) {
    got = image.has_value();
    done = true;
  });
  ASSERT_TRUE(PumpUntil([&] { return done; }));
  EXPECT_FALSE(got);
  EXPECT_EQ(gets, 3);
}

TEST_F(ImageCacheTest, HostileNamesNeverWriteOutsideTheCacheFolder) {
  // Something outside the cache that a hostile name would aim at.
  const fs::path victim = tmp.path() / "victim.txt";
  std::ofstream(victim) << "keep me";
  fs::create_directories(root / ".RuDuvoz");
  const fs::path outside = tmp.path() / "outside.png";
  // The link's target does not exist, so a write that followed the link would create outside.png
  // and be noticed below.
  fs::create_symlink(outside, root / ".RuDuvoz" / ".linked.png");

  const std::string hostile[] = {
      "../../victim.txt",
      "../victim.txt",
      "/../../victim.txt",
      "..",
      ".",
      "",
      "a/b/c.png",
      "..\\..\\victim.txt",
      tmp.path().string() + "/victim.txt",
      std::string("nul\0../../victim.txt", 21),
      std::string(300, 'x') + ".png",
      std::string(5000, '/'),
      "line\nbreak.png",
      "%2e%2e%2fvictim.txt",
      "linked.png",
  };
  std::set<std::string> stored;
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name.substr(0, 60));
    // The dot in front changes what some entries test: "" becomes ".", "." becomes "..", and
    // "linked.png" hits the planted link.
    auto image = Load(Icon("x.png"), ".RuDuvoz", "." + name);
    ASSERT_TRUE(image);
    const fs::path p = image->path;
    EXPECT_EQ(p.parent_path(), root / ".RuDuvoz");
    // Names kept as they are have at most 128 characters and mapped ones at most 81, as
    // CacheFileNameTest checks, so 130 covers both.
    EXPECT_LE(p.filename().string().size(), 130u);
    stored.insert(p.filename().string());
  }
  // Hostile folder names stay one level below the root too.
  for (const std::string& folder : {std::string("../.."), std::string("/tmp"), std::string("a/../.."), std::string("")}) {
    SCOPED_TRACE(folder);
    auto image = Load(Icon("x.png"), folder, ".icon.png");
    ASSERT_TRUE(image);
    // Exactly one folder lies between the root and the file. Even an empty folder name must get a
    // folder of its own instead of putting the file in the root.
    EXPECT_EQ(fs::path(image->path).parent_path().parent_path(), root);
  }

  EXPECT_EQ(stored.size(), std::size(hostile));  // no two names share a file
  EXPECT_EQ(Slurp(victim), "keep me");
  EXPECT_FALSE(fs::exists(outside));  // the link was replaced, not followed
  EXPECT_FALSE(fs::is_symlink(root / ".RuDuvoz" / ".linked.png"));
  // Outside the data folder only what the test made itself.
  std::set<std::string> outsideFiles;
  for (const auto& e : fs::directory_iterator(tmp.path())) outsideFiles.insert(e.path().filename().string());
  EXPECT_EQ(outsideFiles, (std::set<std::string>{"data", "victim.txt"}));
}

TEST_F(ImageCacheTest, AFolderKeepsAtMostItsCapOfFiles) {
  // Replaces the cache from SetUp with one that keeps 2 files per folder. The third download
  // pushes out an earlier file and must not push out itself; which of the earlier two goes is left
  // open.
  cache = platform::MakeDiskImageCache(root.string(), *http, decoder, 2);
  for (const char* name : {"a.png", "b.png", "c.png"}) ASSERT_TRUE(Load(Icon(name), "icons", name));
  EXPECT_EQ(FilesUnder(root / "icons").size(), 2u);
  EXPECT_TRUE(fs::exists(root / "icons" / "c.png"));
}

TEST_F(ImageCacheTest, APictureDeclaringTooManyPixelsIsRefusedBeforeDecoding) {
  // A few bytes that claim 20000 x 20000: decoding them would allocate 1.6 GB.
  served = {{"huge.png", FakePng(20000, 20000, std::string(64, 'x'))},
            {"wide.png", FakePng(4097, 8)},
            {"tall.png", FakePng(8, 4097)},
            {"huge.jpg", FakeJpeg(20000, 20000)},
            {"empty.png", FakePng(0, 8)},
            {"largest.png", FakePng(4096, 4096)},
            {"largest.jpg", FakeJpeg(4096, 4096)}};
  struct Case {
    const char* name;
    bool kept;
  };
  const Case cases[] = {{"huge.png", false}, {"wide.png", false}, {"tall.png", false}, {"huge.jpg", false},
                        {"empty.png", false}, {"largest.png", true}, {"largest.jpg", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, since the counter otherwise runs on and a refusal has to show exactly 0
    // decodes.
    decoder.calls = 0;
    auto image = Load(Icon(c.name), ".RuDuvoz", std::string(".") + c.name);
    EXPECT_EQ(image.has_value(), c.kept);
    // Refused from the header alone; a kept one is decoded (and its shrunk copy checked too).
    if (c.kept)
      EXPECT_GE(decoder.calls, 1);
    else
      EXPECT_EQ(decoder.calls, 0);
    EXPECT_EQ(fs::exists(root / ".RuDuvoz" / (std::string(".") + c.name)), c.kept);
  }
  // The same holds for a file already in the cache folder (left by an older version).
  fs::create_directories(root / ".RuDuvoz");
  std::ofstream(root / ".RuDuvoz" / ".old.png", std::ios::binary) << FakePng(20000, 20000);
  decoder.calls = 0;
  ASSERT_TRUE(Load(Icon("old.png"), ".RuDuvoz", ".old.png"));  // downloaded again instead
  // The one decode belongs to the new download; the planted file was turned down by its header
  // before reaching the decoder.
  EXPECT_EQ(decoder.calls, 1);
  EXPECT_EQ(Slurp(root / ".RuDuvoz" / ".old.png"), FakePng(8, 8, "old.png"));
}

TEST_F(ImageCacheTest, CachedFilesAreReadOnlyWhenPlainAndWithinTheCap) {
  // No Load has run yet to create the folder, and the files below are planted straight into it.
  fs::create_directories(root / ".RuDuvoz");
  // Over the 4 MiB cap: never read, fetched again.
  std::ofstream(root / ".RuDuvoz" / ".big.png", std::ios::binary) << FakePng(8, 8, std::string(std::size_t{5} << 20, 'x'));
  // A link to a picture elsewhere: not followed.
  std::ofstream(tmp.path() / "elsewhere.png", std::ios::binary) << FakePng(8, 8, "elsewhere");
  // Here the target exists and is a valid picture, so following the link would look like a cache
  // hit with no request.
  fs::create_symlink(tmp.path() / "elsewhere.png", root / ".RuDuvoz" / ".link.png");
  // A FIFO would block a plain open for ever.
  ASSERT_EQ(mkfifo((root / ".RuDuvoz" / ".fifo.png").c_str(), 0600), 0);
  for (const char* name : {"big.png", "link.png", "fifo.png"}) {
    SCOPED_TRACE(name);
    // Both counters start over for each name, so 1 and 1 mean one download and one decode, with
    // none spent on the planted entry.
    gets = 0;
    decoder.calls = 0;
    auto image = Load(Icon(name), ".RuDuvoz", std::string(".") + name);
    ASSERT_TRUE(image);
    EXPECT_EQ(gets, 1);
    EXPECT_EQ(decoder.calls, 1);  // only the download was decoded
    EXPECT_EQ(Slurp(image->path), FakePng(8, 8, name));
  }
  // The download took the link's place and did not write through it, so the target keeps its own
  // bytes.
  EXPECT_EQ(Slurp(tmp.path() / "elsewhere.png"), FakePng(8, 8, "elsewhere"));
}

TEST_F(ImageCacheTest, PicturesAreDecodedOffTheMainThreadAndHandedBackInPump) {
  ASSERT_TRUE(Load(Icon("a.png"), ".RuDuvoz", ".a.png"));  // downloaded
  ASSERT_TRUE(Load(Icon("a.png"), ".RuDuvoz", ".a.png"));  // from the cache
  const auto threads = decoder.threads();
  // One decode for the download and one for the cache hit: a kept file is decoded again when it is
  // read.
  ASSERT_EQ(threads.size(), 2u);
  for (const auto& id : threads) EXPECT_NE(id, std::this_thread::get_id());

  // A finished check is reported only from the cache's Pump, on this thread.
  bool done = false;
  std::thread::id reportedOn;
  ImageLoadRequest req;
  req.url = Icon("a.png");
  req.folder = ".RuDuvoz";
  req.file = ".a.png";
  cache->Load(req, [&](std::optional<CachedImage> image) {
    done = image.has_value();
    reportedOn = std::this_thread::get_id();
  });
  // Waits up to 200 x 5 ms = 1 s for the third decode without pumping, then a little longer so the
  // finished result has time to be queued. done must still be false, as only Pump may run the
  // callback.
  for (int i = 0; i < 200 && decoder.calls < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done);
  cache->Pump();
  EXPECT_TRUE(done);
  EXPECT_EQ(reportedOn, std::this_thread::get_id());
}

TEST(ImageHeaderTest, SizesComeFromTheHeaderAlone) {
  using platform::ImageHeader;
  const std::string jpeg = FakeJpeg(640, 480);
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::pair<int, int>> size;
  };
  // A PNG's size ends at byte 24: 8 for the signature, 4 for the chunk length, 4 for its type, 4
  // each for width and height. Cutting at 23 loses the last height byte. The JPEG cut at 22 keeps
  // only the frame header's marker. 0x80000000 is one more than a 32-bit int holds.
  const Case cases[] = {
      {"png", FakePng(300, 200), std::pair{300, 200}},
      {"png without a body", FakePng(20000, 20000).substr(0, 24), std::pair{20000, 20000}},
      {"png cut in its header", FakePng(300, 200).substr(0, 23), std::nullopt},
      {"png whose first chunk is not IHDR", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT", 16) + std::string(13, '\1'),
       std::nullopt},
      {"png of width 0", FakePng(0, 5), std::nullopt},
      {"png wider than int", FakePng(0x80000000u, 5), std::nullopt},
      {"jpeg after an APP0 segment", jpeg, std::pair{640, 480}},
      {"jpeg cut before its frame header", jpeg.substr(0, 22), std::nullopt},
      {"jpeg scan before a frame header", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), std::nullopt},
      {"jpeg segment running past the end", std::string("\xFF\xD8\xFF\xE1\xFF\xFF", 6), std::nullopt},
      {"html", "<html>portal</html>", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto header = platform::ReadImageHeader(c.bytes);
    // Stops here on a mismatch, because c.size is dereferenced below whenever a header was read.
    ASSERT_EQ(header.has_value(), c.size.has_value());
    if (header) {
      EXPECT_EQ(header->width, c.size->first);
      EXPECT_EQ(header->height, c.size->second);
    }
  }
  // Reading a size and accepting it are separate steps: 20000 x 20000 is read without complaint
  // above, while this check applies the limit of 4096 a side.
  EXPECT_TRUE(platform::AcceptableImageHeader(FakePng(4096, 4096)));
  EXPECT_FALSE(platform::AcceptableImageHeader(FakePng(4097, 1)));
  EXPECT_FALSE(platform::AcceptableImageHeader(FakeJpeg(1, 4097)));
}

TEST(CacheFileNameTest, OrdinaryNamesAreKeptAndOthersMappedApart) {
  struct Case {
    std::string wanted;
    bool kept;
  };
  // A name with "~" is not kept although it is harmless as a file name: mapped names contain that
  // character, so a kept name can never equal a mapped one. "..." is kept because, unlike "." and
  // "..", it names no directory.
  const Case cases[] = {
      {".alpha.png", true}, {"game_icon-2.JPG", true}, {"...", true}, {std::string(128, 'a'), true},
      {std::string(129, 'a'), false}, {"", false}, {".", false}, {"..", false}, {"a/b", false},
      {"a\\b", false}, {std::string("a\0b", 3), false}, {"sp ace.png", false}, {"ü.png", false}, {"a~b", false},
  };
  std::set<std::string> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted.substr(0, 40));
    const std::string mapped = CacheFileName(c.wanted);
    if (c.kept) {
      EXPECT_EQ(mapped, c.wanted);
    } else {
      EXPECT_NE(mapped.find('~'), std::string::npos);
      EXPECT_LE(mapped.size(), 64u + 17u);
    }
    // The explicit length of 3 puts the NUL into the set of characters searched for.
    EXPECT_EQ(mapped.find_first_of(std::string("/\\\0", 3)), std::string::npos);
    EXPECT_NE(mapped, ".");
    EXPECT_NE(mapped, "..");
    EXPECT_FALSE(mapped.empty());
    EXPECT_TRUE(seen.insert(mapped).second);
  }
  // "a_b" is kept as it is, so merely replacing the slash with an underscore would make two names
  // share a file. The last check needs the mapping to repeat, or a stored file would not be found
  // again.
  EXPECT_NE(CacheFileName("a/b"), CacheFileName("a_b"));
  EXPECT_NE(CacheFileName("a/b"), CacheFileName("a:b"));
  EXPECT_EQ(CacheFileName("a/b"), CacheFileName("a/b"));
}

}  // namespace
