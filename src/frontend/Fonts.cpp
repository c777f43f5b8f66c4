/*
 * Finds the regular and bold font files, keeps their bytes in memory and opens faces from those
 * bytes on request. Get and Metric both go through available(), which triggers the one-time Load.
 * SDL_RWFromConstMem does not copy, so every open face reads straight from regular_ or bold_;
 * those vectors may change only after CloseAll, the order SetFontFiles follows.
 */
#include "frontend/Fonts.h"

#include <SDL_ttf.h>

#include "engine/TextAssets.h"
#include "platform/FileRead.h"
#include "frontend/WarnOnce.h"

namespace frontend {

namespace {
constexpr const char* kSystemDir = "/usr/share/fonts/truetype/dejavu/";

// DejaVu's faces are under 1 MiB; 32 MiB leaves room for any real font.
constexpr std::size_t kMaxFontBytes = 32u << 20;

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
  const auto bytes = platform::ReadFileBounded(path, kMaxFontBytes);
  if (!bytes) return false;
  out.assign(bytes->begin(), bytes->end());
  return !out.empty();
}

bool FindAndRead(const std::string& chosen, const char* name, std::vector<unsigned char>& out, std::string& used) {
  std::vector<std::string> candidates;
  if (!chosen.empty())
    candidates.push_back(chosen);
  else
    candidates = {engine::AssetRoot() + "/fonts/" + name, std::string(kSystemDir) + name};
  // The first readable candidate wins. If none is, used names the first one, so the warning points
  // at the preferred place; the list always holds at least one entry.
  for (const auto& c : candidates)
    if (ReadFile(c, out)) {
      used = c;
      return true;
    }
  used = candidates.front();
  return false;
}
}  // namespace

Fonts& Fonts::Shared() {
  static Fonts fonts;
  return fonts;
}

Fonts::~Fonts() { CloseAll(); }

void Fonts::CloseAll() {
  for (auto& [key, face] : faces_) TTF_CloseFont(face.font);
  faces_.clear();
  for (auto*& m : metric_) {
    if (m) TTF_CloseFont(m);
    m = nullptr;
  }
}

void Fonts::SetFontFiles(std::string regular, std::string bold) {
  CloseAll();
  regularFile_ = std::move(regular);
  boldFile_ = std::move(bold);
  regular_.clear();
  bold_.clear();
  loaded_ = false;
}

void Fonts::Load() {
  if (loaded_) return;
  // Set before the attempt, so a failed search is not repeated on each call; only SetFontFiles
  // allows another.
  loaded_ = true;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    WarnOnce("ttf-init", std::string("text disabled, SDL_ttf: ") + TTF_GetError());
    return;
  }
  std::string used;
  if (!FindAndRead(regularFile_, "DejaVuSans.ttf", regular_, used)) {
    WarnOnce("font:" + used, "font missing: " + used + " (text is not drawn)");
    return;
  }
  if (!FindAndRead(boldFile_, "DejaVuSans-Bold.ttf", bold_, used)) {
    WarnOnce("font:" + used, "font missing: " + used + " (bold text uses the regular face)");
    bold_.clear();
  }
}

bool Fonts::available() {
  Load();
  return !regular_.empty();
}

TTF_Font* Fonts::Open(bool bold, int pixelSize, bool hinted) {
  const auto& bytes = bold && !bold_.empty() ? bold_ : regular_;
  if (bytes.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  // The 1 hands rw over to SDL_ttf, which closes it with the font and also when opening fails.
  TTF_Font* f = TTF_OpenFontRW(rw, 1, pixelSize);
  if (!f) {
    WarnOnce("font-open", std::string("cannot open font: ") + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontHinting(f, hinted ? TTF_HINTING_LIGHT : TTF_HINTING_NONE);
  TTF_SetFontKerning(f, 1);
  return f;
}

TTF_Font* Fonts::Get(bool bold, int pixelSize) {
  if (!available() || pixelSize <= 0) return nullptr;
  // Bit 16 marks bold and the low 16 bits hold the size: bold at 24 gives 65536 + 24 = 65560. The
  // clamp keeps a huge size out of the bold bit.
  std::uint32_t key = (bold ? 1u << 16 : 0u) | static_cast<std::uint32_t>(std::min(pixelSize, 0xFFFF));
  auto it = faces_.find(key);
  if (it != faces_.end()) {
    it->second.lastUse = ++useCounter_;
    return it->second.font;
  }
  // At the limit the least recently used face is closed, so a pointer from an earlier Get can go
  // stale after later calls.
  if (faces_.size() >= kMaxOpen) {
    auto oldest = faces_.begin();
    for (auto i = faces_.begin(); i != faces_.end(); ++i)
      if (i->second.lastUse < oldest->second.lastUse) oldest = i;
    TTF_CloseFont(oldest->second.font);
    faces_.erase(oldest);
  }
  TTF_Font* f = Open(bold, pixelSize, true);
  if (f) faces_[key] = {f, ++useCounter_};
  return f;
}

TTF_Font* Fonts::Metric(bool bold) {
  if (!available()) return nullptr;
  // Kept outside faces_, so eviction never closes it.
  TTF_Font*& m = metric_[bold ? 1 : 0];
  if (!m) m = Open(bold, kMetricSize, false);
  return m;
}

}  // namespace frontend
