#pragma once
// Small scenes and helpers shared by the front-end tests.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Visual.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "platform/Log.h"

namespace fetest {

/// A camera at the origin seeing 18 × 32 world units, with the given background.
inline engine::Camera* AddCamera(engine::World& w, engine::Color background) {
  engine::Node* n = w.CreateNode("Main Camera");
  n->SetPosition({0, 0, -10});
  auto* cam = n->AddComponent<engine::Camera>();
  cam->orthographicSize = 16;
  cam->backgroundColor = background;
  return cam;
}

inline engine::ShapeRenderer* AddShape(engine::World& w, engine::ShapeKind kind, engine::ShapeStyle style, engine::Color color,
                                       engine::Vec3 position, engine::Vec3 scale) {
  engine::Node* n = w.CreateNode("shape");
  n->SetPosition(position);
  n->SetLocalScale(scale);
  auto* s = n->AddComponent<engine::ShapeRenderer>();
  s->kind = kind;
  s->style = style;
  s->color = color;
  return s;
}

/// A stretched canvas root.
inline engine::Node* AddCanvas(engine::World& w, int order = 0) {
  engine::Node* c = w.CreateNode("Canvas");
  c->AddComponent<engine::Canvas>()->sortingOrder = order;
  c->AddComponent<engine::RectTransform>()->Stretch();
  return c;
}

inline engine::Node* AddWidget(engine::World& w, engine::Node* parent, engine::Vec2 pos, engine::Vec2 size) {
  engine::Node* n = w.CreateNode("widget", parent);
  n->AddComponent<engine::RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
  return n;
}

/// A file path in a fresh per-test folder.
inline std::string TempFile(const std::string& name) {
  auto dir = std::filesystem::temp_directory_path() / ("drovix-frontend-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

/// The pixel at (x, y) from the top-left of a loaded image.
inline SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Color c{0, 0, 0, 0};
  if (!rgba) return c;
  const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
  c = {p[0], p[1], p[2], p[3]};
  SDL_FreeSurface(rgba);
  return c;
}

inline Uint8 To8(float v) { return static_cast<Uint8>(v * 255.0f + 0.5f); }

/// Captures FRONTEND log lines while alive.
class LogCapture {
 public:
  LogCapture() {
    previous_ = platform::SetLogSink([this](platform::LogLevel, std::string_view sub, std::string_view msg) {
      if (sub == "FRONTEND") lines.emplace_back(msg);
    });
  }
  ~LogCapture() { platform::SetLogSink(previous_); }
  std::vector<std::string> lines;

 private:
  platform::LogSink previous_;
};

}  // namespace fetest
