// sfxgen: synthesises the game's sound clips, or checks clips already written.
//   sfxgen OUTDIR          write <id>.wav for every clip into OUTDIR
//   sfxgen --check DIR     read every clip back and verify it; exit 1 on any problem
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "check.h"
#include "clips.h"
#include "wav.h"

namespace fs = std::filesystem;

namespace {

// The whole set is committed; keep the repository small.
constexpr std::uintmax_t kSetBudgetBytes = 2'500'000;

std::string PathFor(const fs::path& dir, std::string_view id) { return (dir / (std::string(id) + ".wav")).string(); }

// Clips are written one after another and the first failed write ends the run, so files already
// written stay in the directory.
int Generate(const fs::path& dir) {
  // The error_code overload reports failure through ec instead of throwing, and a directory that
  // already exists leaves ec clear, so repeated runs into the same place work.
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  for (const auto& info : sfxgen::AllClips()) {
    const sfxgen::Buffer clip = sfxgen::RenderClip(info);
    const std::string path = PathFor(dir, info.id);
    if (!sfxgen::WriteWav(path, clip, info.rate)) {
      std::fprintf(stderr, "sfxgen: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%-12s %7.3f s  %5d Hz  %s\n", std::string(info.id).c_str(),
                static_cast<double>(clip.size()) / info.rate, info.rate, path.c_str());
  }
  return 0;
}

// A bad clip doesn't stop the loop, so one run reports every problem. Each clip adds at most one
// to failures however many problems it has, and an exceeded size budget adds one more.
int Check(const fs::path& dir) {
  int failures = 0;
  std::uintmax_t bytes = 0;
  for (const auto& info : sfxgen::AllClips()) {
    const std::string path = PathFor(dir, info.id);
    std::string error;
    const auto wav = sfxgen::ReadWav(path, error);
    std::vector<std::string> problems;
    if (!wav) {
      problems.push_back(error);
    } else {
      problems = sfxgen::CheckClip(info, *wav);
      // Only clips that could be read count towards the budget. This overload of file_size throws
      // on error, which main turns into exit code 1.
      bytes += fs::file_size(path);
    }
    const std::string id(info.id);
    if (problems.empty() && wav) {
      float peak = 0;
      for (float s : wav->samples) peak = std::max(peak, std::abs(s));
      // Decibels are taken relative to a full scale of 1.0, so a peak of 0.89 prints as about -1.0
      // dBFS.
      std::printf("ok   %-12s %7.3f s  peak %.3f (%.1f dBFS)\n", id.c_str(),
                  static_cast<double>(wav->samples.size()) / wav->rate, static_cast<double>(peak),
                  20 * std::log10(static_cast<double>(peak)));
    }
    for (const auto& p : problems) std::printf("FAIL %-12s %s\n", id.c_str(), p.c_str());
    failures += problems.empty() ? 0 : 1;
  }
  if (bytes > kSetBudgetBytes) {
    std::printf("FAIL set is %ju bytes, budget %ju\n", bytes, kSetBudgetBytes);
    ++failures;
  }
  std::printf("%d clips, %ju bytes, %d failed\n", static_cast<int>(sfxgen::AllClips().size()), bytes, failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // A lone "--check" is excluded here so that it falls through to the usage text and exit code 2
    // instead of becoming an output directory.
    if (argc == 2 && std::string_view(argv[1]) != "--check") return Generate(argv[1]);
    if (argc == 3 && std::string_view(argv[1]) == "--check") return Check(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sfxgen: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: sfxgen OUTDIR | sfxgen --check DIR\n");
  return 2;
}
