#pragma once
// The UI font (DejaVu Sans, regular and bold), read once into memory and
// opened per pixel size. Looked for in <asset root>/fonts/ first, then in the
// system font folder. Without a font file text is skipped (logged once).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace frontend {

class Fonts {
 public:
  /// The process-wide font set (fonts live until exit).
  static Fonts& Shared();
  ~Fonts();

  /// Uses these files instead of the search (empty string: search again).
  void SetFontFiles(std::string regular, std::string bold);
  /// A face for drawing at pixelSize (light hinting, kerning); nullptr when no font can be read.
  TTF_Font* Get(bool bold, int pixelSize);
  /// An unhinted face at kMetricSize pixels for measuring widths that scale linearly.
  TTF_Font* Metric(bool bold);
  /// Whether a font file was found.
  bool available();

  static constexpr int kMetricSize = 64;
  static constexpr std::size_t kMaxOpen = 32;

 private:
  Fonts() = default;
  void Load();
  void CloseAll();
  TTF_Font* Open(bool bold, int pixelSize, bool hinted);

  struct Face {
    TTF_Font* font;
    std::uint64_t lastUse;
  };
  bool loaded_ = false;
  std::string regularFile_, boldFile_;
  std::vector<unsigned char> regular_, bold_;
  std::map<std::uint32_t, Face> faces_;
  TTF_Font* metric_[2] = {nullptr, nullptr};
  std::uint64_t useCounter_ = 0;
};

}  // namespace frontend
