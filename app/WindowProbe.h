#pragma once
// For tools that drive the desktop window from outside (tests/window/walk.py):
// what the window shows, written to a JSON file whenever it changes, with
// where every pressable button and pin handle is drawn in window pixels.
#include <string>

namespace engine {
class World;
}
namespace frontend {
class DesktopShell;
}

namespace app {

class WindowProbe {
 public:
  explicit WindowProbe(std::string path) : path_(std::move(path)) {}
  /// Writes the state when it differs from the last written (a temporary
  /// file renamed over the old, so a reader never sees half of one).
  void Update(engine::World& world, const frontend::DesktopShell& shell);

 private:
  std::string path_;
  std::string last_;
};

}  // namespace app
