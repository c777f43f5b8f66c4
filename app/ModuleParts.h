#pragma once
// What the drovix command's optional modules hand back. On the desktop the
// SDL front end, the mixer and the libcurl client are shared modules beside
// the executable, each exporting one extern "C" function that returns its
// table; they are built with the executable, so the tables need no version.
// The browser build links the same entry points in.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
class TextMetrics;
class AudioDevice;
}  // namespace engine
namespace platform {
class ImageDecoder;
class HttpClient;
}  // namespace platform

namespace app {

struct WindowPlay {
  std::string renderer = "auto";  // auto, software or gpu
  float seconds = 0;              // real seconds before closing; 0: until the player closes it
  std::string screenshot;         // PNG of the last frame; empty: none
  std::string probe;              // JSON file of what the window shows, for tools; empty: none
  /// Runs once the window is open, before the game is built (sound, adverts).
  std::function<void()> opened;
};

struct FrontendParts {
  /// Plays the game in a window until it closes. False, with *error, when no
  /// window opens (nothing has run then).
  bool (*playInWindow)(const WindowPlay& play, std::string* error);
  /// frontend::RenderWorldToPng: the live world as a window of width × height shows it.
  bool (*renderWorldToPng)(engine::World& world, int width, int height, const std::string& path, std::string* error);
  /// Text widths from the UI font.
  std::shared_ptr<engine::TextMetrics> (*textMetrics)();
  /// SDL2_image's check of downloaded pictures.
  std::unique_ptr<platform::ImageDecoder> (*imageDecoder)();
  /// Paints icon `name` ("app": the app's icon) square at `size` pixels into a
  /// PNG: 0 written, 2 no such icon at that size, 1 the file could not be written.
  int (*paintIconToPng)(const std::string& name, int size, const std::string& path, std::string* error);
  /// Draws download sprites from the icon cache under dataDir.
  void (*drawDownloadsFrom)(const std::string& dataDir);
};

struct AudioParts {
  /// SDL2_mixer's device (it falls back to counting time where no device opens).
  std::shared_ptr<engine::AudioDevice> (*open)();
};

struct NetParts {
  /// libcurl's client.
  std::unique_ptr<platform::HttpClient> (*client)();
};

}  // namespace app

extern "C" {
const app::FrontendParts* drovix_frontend_parts();
const app::AudioParts* drovix_audio_parts();
const app::NetParts* drovix_net_parts();
}
