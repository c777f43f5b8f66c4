#pragma once
// The platform services that need the window: the clipboard share and a quit
// that closes the window. Installed over the app's services while it lives.
#include "frontend/ClipboardShare.h"
#include "frontend/DesktopShell.h"
#include "platform/Services.h"

namespace app {

class WindowServices {
 public:
  /// The shell must outlive this object.
  explicit WindowServices(frontend::DesktopShell& shell);
  WindowServices(const WindowServices&) = delete;
  WindowServices& operator=(const WindowServices&) = delete;

 private:
  static platform::Services With(frontend::DesktopShell& shell, platform::Share* share);
  frontend::ClipboardShare share_;
  platform::ScopedServices scope_;
};

}  // namespace app
